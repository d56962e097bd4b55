// What the matcher found on the command line: per command level, the values by argument
// identifier and the chosen subcommand. Typed access checks the definition first.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "cli/tree.h"

namespace nuvracli {

// One alternative per ValueType, in the same order.
using ArgValue = std::variant<std::string, int64_t, int32_t, bool>;

struct Matches {
    const CommandSpec* command;
    std::vector<std::optional<ArgValue>> values;  // one slot per argument of `command`, in its order
    std::string subcommand;  // empty when none was chosen
    std::unique_ptr<Matches> subcommand_matches;

    explicit Matches(const CommandSpec& spec) : command(&spec), values(spec.args.size()) {}

    const ArgValue* find(std::string_view id) const;

    // The slot of one of this command's own arguments.
    std::optional<ArgValue>& slot(const ArgSpec& arg);

    // Records `sub` as the chosen subcommand and returns its (empty) matches.
    Matches& choose(const CommandSpec& sub);

    // The value of `id`, or nullptr when it holds none. Asking for an identifier the command
    // does not define, or with a type other than its definition's, is a defect: the process stops.
    template <class T>
    const T* get(std::string_view id) const {
        check_access(id, type_of<T>());
        const ArgValue* value = find(id);
        return value == nullptr ? nullptr : std::get_if<T>(value);
    }

    friend bool operator==(const Matches& a, const Matches& b);

private:
    template <class T>
    static constexpr ValueType type_of() {
        if constexpr (std::is_same_v<T, std::string>) return ValueType::Text;
        else if constexpr (std::is_same_v<T, int64_t>) return ValueType::I64;
        else if constexpr (std::is_same_v<T, int32_t>) return ValueType::I32;
        else {
            static_assert(std::is_same_v<T, bool>);
            return ValueType::Flag;
        }
    }

    void check_access(std::string_view id, ValueType wanted) const;
};

// Process exit status of the definition/access mismatch stop (an internal software error).
inline constexpr int kMismatchExitStatus = 70;

}  // namespace nuvracli
