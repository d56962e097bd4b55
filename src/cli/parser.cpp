/*
 * Matches an argument vector against the command tree word by word, building a chain of Matches or
 * a UsageError that carries help, version or an error text. Matcher holds a cursor into argv, the
 * path of commands entered and one Level per command. dispatch sends each word to the long or
 * short option handlers or to free_word, which enters subcommands and fills positionals. apply and
 * store_text turn text into typed values stored in the defining command's Matches. Once argv is
 * used up, finish checks required arguments and fills flags and defaults; help and version leave
 * through the error channel as soon as they are seen.
 */
#include "cli/parser.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "cli/help.h"
#include "json/decimal.h"
#include "base/utf8.h"

namespace nuvracli {

namespace {

using Step = std::expected<void, UsageError>;

// The integer value of an i64 or i32 argument, range-checked for its type.
std::expected<int64_t, std::string> parse_integer(ValueType type, std::string_view text) {
    // Both integer types are read as int64 first, and only then is an i32 value bounded. Example:
    // "2147483648" reads fine but exceeds the int32 maximum, giving "2147483648 is not in
    // -2147483648..=2147483647".
    auto number = json::parse_decimal_i64(text);
    if (!number) return std::unexpected(std::string(number.error()));
    using Limits = std::numeric_limits<int32_t>;
    if (type == ValueType::I32 && (*number < Limits::min() || *number > Limits::max())) {
        return std::unexpected(fmt::format("{} is not in {}..={}", *number, Limits::min(), Limits::max()));
    }
    return *number;
}

// A word that the matcher reads as an option rather than a value; "-" alone is a value.
bool looks_like_option(std::string_view word) { return word.size() > 1 && word.front() == '-'; }

std::string_view program_name(const CommandSpec& top, std::span<const std::string_view> argv) {
    if (argv.empty()) return top.name;
    std::string_view path = argv.front();
    // When the word has no '/', rfind gives npos and npos + 1 wraps to 0, so the whole word is
    // kept. "/opt/tools/nc-tool" gives "nc-tool", and a word ending in '/' falls back to the top
    // command's name.
    std::string_view name = path.substr(path.rfind('/') + 1);
    return name.empty() ? top.name : name;
}

std::string subcommand_list(const CommandSpec& command) {
    std::string list;
    for (const CommandSpec& sub : command.subcommands) list += fmt::format("{}, ", sub.name);
    // "help" is listed last because free_word accepts it at any level that needs a subcommand,
    // although it is not an entry of subcommands.
    return list + "help";
}

class Matcher {
public:
    // argv_ only views the caller's words, and levels_ stores the address of top_, so the Matcher
    // must stay where it was built. next_ starts at 1 to skip the program path.
    Matcher(const CommandSpec& top, std::span<const std::string_view> argv)
        : argv_(argv), path_{program_name(top, argv), {&top}}, top_(top) {
        levels_.push_back(Level{&top_});
    }

    MatchResult match() {
        while (next_ < argv_.size()) {
            auto word = take_word();
            if (!word) return std::unexpected(std::move(word.error()));
            if (auto step = dispatch(*word); !step) return std::unexpected(std::move(step.error()));
        }
        if (auto step = finish(); !step) return std::unexpected(std::move(step.error()));
        return std::move(top_);
    }

private:
    struct Level {
        Matches* matches;
        size_t positionals_taken = 0;
        bool received = false;  // any word at all given to this command
    };

    std::expected<std::string_view, UsageError> take_word() {
        // The cursor moves before the check. Every word is checked this way, including option
        // values and the names after help.
        std::string_view word = argv_[next_++];
        if (utf8_error(word)) return std::unexpected(error("invalid UTF-8 was detected in one or more arguments"));
        return word;
    }

    Step dispatch(std::string_view word) {
        // After "--" every word is free, even one starting with '-'. received is also set for "--"
        // itself, so a bare command followed by "--" answers with an error rather than its help.
        if (options_ended_) return free_word(word);
        levels_.back().received = true;
        if (word == "--") {
            options_ended_ = true;
            return {};
        }
        if (word.starts_with("--")) return long_option(word);
        if (looks_like_option(word)) return short_options(word);
        return free_word(word);
    }

    const ArgSpec* find_option(std::string_view word) const {
        for (const ArgSpec* arg : options_in_scope(path_)) {
            bool is_long = word.starts_with("--") && long_name(*arg) == word;
            // A short match looks only at the second character of a two-character word. The first
            // option in scope that matches wins.
            bool is_short = word.size() == 2 && arg->short_letter != '\0' && word[1] == arg->short_letter;
            if (is_long || is_short) return arg;
        }
        return nullptr;
    }

    Step long_option(std::string_view word) {
        std::optional<std::string_view> attached;
        // The split is at the first '=', so "--server=a=b" gives "a=b". "--server=" attaches an
        // empty value, which is not the same as no value.
        if (size_t equals = word.find('='); equals != std::string_view::npos) {
            attached = word.substr(equals + 1);
            word = word.substr(0, equals);
        }
        const ArgSpec* arg = find_option(word);
        if (arg == nullptr) return unknown_argument(word, word);
        return apply(*arg, attached);
    }

    // A cluster of short flags ("-ah") or one short option with its value ("-uname", "-u=name").
    Step short_options(std::string_view word) {
        for (size_t at = 1; at < word.size(); ++at) {
            bool ascii = static_cast<unsigned char>(word[at]) < 0x80;
            std::string letter = fmt::format("-{}", word[at]);
            const ArgSpec* arg = ascii ? find_option(letter) : nullptr;
            // A non-ASCII byte is reported with the whole word, since a single byte of a
            // multi-byte character is not valid text on its own.
            if (arg == nullptr) return unknown_argument(ascii ? std::string_view(letter) : word, word);
            // Flags are applied letter by letter, and the first letter that takes a value swallows
            // the rest of the word. Example: "-ux" stores "x" for username, so a later --username
            // counts as a second use.
            if (!arg->takes_value()) {
                if (auto step = apply(*arg, std::nullopt); !step) return step;
                continue;
            }
            std::string_view rest = word.substr(at + 1);
            if (rest.starts_with('=')) return apply(*arg, rest.substr(1));
            return apply(*arg, rest.empty() ? std::nullopt : std::optional(rest));
        }
        return {};
    }

    Step apply(const ArgSpec& arg, std::optional<std::string_view> attached) {
        if (!arg.takes_value()) {
            if (attached) {
                return fail(fmt::format("unexpected value '{}' for '{}' found; no more were expected", *attached,
                                        display_name(arg)));
            }
            // help_flag and version_flag are recognised by address and end matching at once. An
            // error found earlier still wins, but arguments that are still missing do not, so "box
            // add -h" shows help.
            if (&arg == &help_flag()) return std::unexpected(UsageError{render_help(path_), 0, true});
            if (&arg == &version_flag()) {
                return std::unexpected(UsageError{render_version(*path_.commands.front()), 0, true});
            }
            return store(arg, ArgValue{true});
        }
        if (attached) return store_text(arg, *attached);
        std::string missing = fmt::format("a value is required for '{}' but none was supplied", display_name(arg));
        if (next_ >= argv_.size()) return fail(missing);
        // A following word that looks like an option is taken only when the argument allows hyphen
        // values. So "--limit -100" fails, while "--limit=-100" passes.
        if (looks_like_option(argv_[next_]) && !arg.hyphen_values) {
            return fail(missing, fmt::format("to pass '{0}' as a value, use '{1}={0}'", argv_[next_], long_name(arg)));
        }
        auto value = take_word();
        if (!value) return std::unexpected(std::move(value.error()));
        return store_text(arg, *value);
    }

    Step store_text(const ArgSpec& arg, std::string_view text) {
        if (arg.type == ValueType::Text) return store(arg, ArgValue{std::string(text)});
        auto number = parse_integer(arg.type, text);
        if (!number) return fail(fmt::format("invalid value '{}' for '{}': {}", text, display_name(arg), number.error()));
        if (arg.type == ValueType::I64) return store(arg, ArgValue{*number});
        return store(arg, ArgValue{static_cast<int32_t>(*number)});
    }

    Step store(const ArgSpec& arg, ArgValue value) {
        std::optional<ArgValue>& slot = owner_of(arg).slot(arg);
        // A second use is refused whether it came as a long option, a short option or a cluster.
        if (slot) return fail(fmt::format("the argument '{}' cannot be used multiple times", display_name(arg)));
        slot = std::move(value);
        return {};
    }

    // The matches of the command that defines the argument; the top one holds the globals.
    Matches& owner_of(const ArgSpec& arg) {
        // Levels are searched from the deepest down to 1, and level 0 is never checked. Any
        // argument not owned by an entered subcommand, such as the global --json wherever it
        // stands, therefore lands in top_.
        for (size_t level = levels_.size(); level-- > 1;) {
            std::span<const ArgSpec> own = levels_[level].matches->command->args;
            if (&arg >= own.data() && &arg < own.data() + own.size()) return *levels_[level].matches;
        }
        return top_;
    }

    Step free_word(std::string_view word) {
        const CommandSpec& command = path_.current();
        Level& level = levels_.back();
        level.received = true;
        // Subcommand names are tried before positionals, and only while options have not ended.
        // After "--" a word can only fill a positional.
        if (!options_ended_ && command.needs_subcommand()) {
            if (word == "help") return help_subcommand();
            if (const CommandSpec* sub = find_subcommand(command, word)) return enter(*sub);
        }
        if (const ArgSpec* slot = positional(command, level.positionals_taken)) {
            ++level.positionals_taken;
            return store_text(*slot, word);
        }
        if (!options_ended_ && command.needs_subcommand()) {
            return fail(fmt::format("unrecognized subcommand '{}'", word));
        }
        return fail(fmt::format("unexpected argument '{}' found", word));
    }

    static const ArgSpec* positional(const CommandSpec& command, size_t index) {
        for (const ArgSpec& arg : command.args) {
            // The post-decrement counts down across positional arguments only, so index 0 means
            // the first positional in definition order.
            if (arg.positional && index-- == 0) return &arg;
        }
        return nullptr;
    }

    Step enter(const CommandSpec& sub) {
        // The child Matches is owned by its parent's unique_ptr, so the Level's pointer stays
        // valid even when levels_ reallocates.
        levels_.push_back(Level{&levels_.back().matches->choose(sub)});
        path_.commands.push_back(&sub);
        return {};
    }

    // "help [COMMAND]...": the help of the named command, on standard output. Flags such as
    // --json may stand among the names and change nothing.
    Step help_subcommand() {
        // The rest of argv is consumed here. A flag without a value is skipped, while an option
        // that takes a value is reported as unknown rather than taking the next word.
        bool names_help_entry = false;
        while (next_ < argv_.size()) {
            auto word = take_word();
            if (!word) return std::unexpected(std::move(word.error()));
            if (looks_like_option(*word)) {
                const ArgSpec* arg = find_option(*word);
                if (arg != nullptr && !arg->takes_value()) continue;
                return unknown_argument(*word, *word);
            }
            // The help entry itself has no subcommands, so nothing may follow its name.
            if (*word == "help" && !names_help_entry && path_.current().needs_subcommand()) {
                names_help_entry = true;
                continue;
            }
            const CommandSpec* sub = names_help_entry ? nullptr : find_subcommand(path_.current(), *word);
            if (sub == nullptr) return fail(fmt::format("unrecognized subcommand '{}'", *word));
            path_.commands.push_back(sub);
        }
        std::string text = names_help_entry ? render_help_entry_help(path_) : render_help(path_);
        return std::unexpected(UsageError{std::move(text), 0, true});
    }

    Step finish() {
        const CommandSpec& command = path_.current();
        if (command.needs_subcommand()) {
            // A command that needs a subcommand but got no word at its own level shows its help,
            // with status 2 on stderr. Thus "nuvracli --json box" shows box's help, while
            // "nuvracli --json" is an error.
            if (!levels_.back().received) {
                return std::unexpected(UsageError{render_help(path_), kUsageExitStatus, false});
            }
            return fail(fmt::format("'{}' requires a subcommand but one was not provided\n  [subcommands: {}]",
                                    command_name(path_), subcommand_list(command)));
        }
        std::string missing;
        // Missing arguments are gathered from every level first, so a single message lists them
        // all.
        for (const Level& level : levels_) {
            for (const ArgSpec& arg : level.matches->command->args) {
                if (arg.presence == Presence::Required && !level.matches->slot(arg)) {
                    missing += "\n  " + display_name(arg);
                }
            }
        }
        if (!missing.empty()) return fail("the following required arguments were not provided:" + missing);
        for (const Level& level : levels_) {
            if (auto step = fill_absent(*level.matches); !step) return step;
        }
        return {};
    }

    Step fill_absent(Matches& matches) {
        for (const ArgSpec& arg : matches.command->args) {
            std::optional<ArgValue>& slot = matches.slot(arg);
            if (slot) continue;
            // A flag that was not given becomes false. A default is parsed through store_text, so
            // an unreadable default surfaces as a usage error. Other value-taking arguments stay
            // empty.
            if (!arg.takes_value()) {
                slot.emplace(std::in_place_type<bool>, false);
            } else if (arg.presence == Presence::Default) {
                if (auto step = store_text(arg, arg.default_text); !step) return step;
            }
        }
        return {};
    }

    // The tip names "--" only where a positional could still take the word.
    Step unknown_argument(std::string_view shown, std::string_view word) {
        std::string message = fmt::format("unexpected argument '{}' found", shown);
        if (positional(path_.current(), levels_.back().positionals_taken) == nullptr) return fail(message);
        return fail(message, fmt::format("to pass '{0}' as a value, use '-- {0}'", word));
    }

    UsageError error(std::string_view message, std::string_view tip = {}) const {
        // The rendered error shows the usage of the path entered so far, always with status 2 on
        // stderr.
        return UsageError{render_error(path_, message, tip), kUsageExitStatus, false};
    }

    Step fail(std::string_view message, std::string_view tip = {}) const {
        return std::unexpected(error(message, tip));
    }

    std::span<const std::string_view> argv_;
    size_t next_ = 1;
    bool options_ended_ = false;
    CommandPath path_;
    Matches top_;
    std::vector<Level> levels_;
};

}  // namespace

MatchResult match_command_line(const CommandSpec& top, std::span<const std::string_view> argv) {
    return Matcher(top, argv).match();
}

// Only argv[0] is used here, to find the program name; the usage shown is always the top
// command's.
UsageError usage_error(const CommandSpec& top, std::span<const std::string_view> argv, std::string_view message) {
    CommandPath path{program_name(top, argv), {&top}};
    return UsageError{render_error(path, message), kUsageExitStatus, false};
}

}  // namespace nuvracli
