// The command-line tree as data: every command, its about text, arguments and subcommands.
// Help, usage, matching and the matcher's error texts are all derived from this one table.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace nuvracli {

// The alternatives of ArgValue (matches.h) come in this order.
enum class ValueType { Text, I64, I32, Flag };

// A flag is always present after matching (false when not given), whatever its presence.
enum class Presence { Optional, Required, Default };

struct ArgSpec {
    std::string_view id;  // snake_case; the long name and the value name derive from it
    ValueType type = ValueType::Text;
    std::string_view help;
    bool positional = false;  // numbered in the order of definition
    Presence presence = Presence::Optional;
    std::string_view default_text;  // parsed like a given value when absent
    char short_letter = '\0';
    std::string_view value_name_override;  // empty: the identifier upper-cased
    bool hyphen_values = false;  // the following word is its value even when it begins with "-"
    bool global = false;  // accepted and listed on every command below its own

    constexpr ArgSpec(std::string_view id, ValueType type, std::string_view help, bool positional, Presence presence)
        : id(id), type(type), help(help), positional(positional), presence(presence) {}

private:
    // Defined before the members that call it: clang 16 cannot evaluate a member template in a
    // constant expression whose definition comes after its caller's.
    template <class Change>
    constexpr ArgSpec with(Change change) const {
        ArgSpec copy = *this;
        change(copy);
        return copy;
    }

public:
    constexpr ArgSpec required() const { return with([](ArgSpec& a) { a.presence = Presence::Required; }); }
    constexpr ArgSpec defaults_to(std::string_view text) const {
        return with([text](ArgSpec& a) { a.presence = Presence::Default; a.default_text = text; });
    }
    constexpr ArgSpec short_name(char letter) const { return with([letter](ArgSpec& a) { a.short_letter = letter; }); }
    constexpr ArgSpec value_name(std::string_view name) const {
        return with([name](ArgSpec& a) { a.value_name_override = name; });
    }
    constexpr ArgSpec allow_hyphen_values() const { return with([](ArgSpec& a) { a.hyphen_values = true; }); }
    constexpr ArgSpec everywhere() const { return with([](ArgSpec& a) { a.global = true; }); }

    constexpr bool takes_value() const { return type != ValueType::Flag; }
};

constexpr ArgSpec option(std::string_view id, ValueType type, std::string_view help) {
    return ArgSpec(id, type, help, false, Presence::Optional);
}

constexpr ArgSpec flag(std::string_view id, std::string_view help) {
    return option(id, ValueType::Flag, help);
}

// Positionals are required unless they say otherwise.
constexpr ArgSpec positional(std::string_view id, ValueType type, std::string_view help) {
    return ArgSpec(id, type, help, true, Presence::Required);
}

struct CommandSpec {
    std::string_view name;
    std::string_view about;
    std::span<const ArgSpec> args;
    std::span<const CommandSpec> subcommands;  // not empty: a subcommand is required
    std::string_view version;  // the top command only

    constexpr CommandSpec(std::string_view name, std::string_view about, std::span<const ArgSpec> args = {},
                          std::span<const CommandSpec> subcommands = {}, std::string_view version = {})
        : name(name), about(about), args(args), subcommands(subcommands), version(version) {}

    constexpr bool needs_subcommand() const { return !subcommands.empty(); }
};

// The whole tree: the top command "nuvracli" with the global --json and the eleven commands.
const CommandSpec& cli_definition();

// The matcher's own flags: -h/--help on every command, -V/--version where a version is set.
const ArgSpec& help_flag();
const ArgSpec& version_flag();

const CommandSpec* find_subcommand(const CommandSpec& command, std::string_view name);

// "--box-id" for box_id.
std::string long_name(const ArgSpec& arg);

// "BOX_ID" for box_id, unless the table names it otherwise.
std::string value_name(const ArgSpec& arg);

// How the matcher names an argument in its messages: "--timeout <TIMEOUT>", "--all", "<BOX_NO>".
std::string display_name(const ArgSpec& arg);

}  // namespace nuvracli
