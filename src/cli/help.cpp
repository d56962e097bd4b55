/*
 * Builds the matcher's help, usage, error and version texts from the command tree. A CommandPath
 * holds the commands from the top down. render_help writes the about line and the usage line from
 * render_usage, then appends the Commands, Arguments and Options sections through append_section.
 * append_section pads the left column to the widest entry. options_in_scope decides which options
 * appear and in what order, and option_rows lists them in that order.
 */
#include "cli/help.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

namespace nuvracli {

namespace {

constexpr std::string_view kHelpCommandAbout = "Print this message or the help of the given subcommand(s)";
constexpr std::string_view kHelpCommandArgument = "[COMMAND]...";
constexpr std::string_view kHelpCommandArgumentHelp = "Print help for the subcommand(s)";

using Rows = std::vector<std::pair<std::string, std::string>>;

// An empty section is left out entirely, title included. For example, with left entries "ab" and
// "abcde" the width is 5, so "ab" is padded with three spaces before the two-space gap.
void append_section(std::string& out, std::string_view title, const Rows& rows) {
    if (rows.empty()) return;
    size_t width = 0;
    for (const auto& row : rows) width = std::max(width, row.first.size());
    out += fmt::format("\n{}:\n", title);
    for (const auto& [left, right] : rows) out += fmt::format("  {:<{}}  {}\n", left, width, right);
}

std::string help_with_default(const ArgSpec& arg) {
    // Only arguments with a default get the suffix. For example, help "Timeout" with default text
    // "30" becomes "Timeout [default: 30]".
    if (arg.presence != Presence::Default) return std::string(arg.help);
    return fmt::format("{} [default: {}]", arg.help, arg.default_text);
}

std::string positional_usage(const ArgSpec& arg) {
    // A required positional shows its display name. An optional one shows its value name in square
    // brackets.
    return arg.presence == Presence::Required ? display_name(arg) : "[" + value_name(arg) + "]";
}

std::string option_left_column(const ArgSpec& arg) {
    // Four spaces match the width of "-x, ", so long names line up whether or not a short letter
    // exists.
    std::string shorts = arg.short_letter == '\0' ? "    " : fmt::format("-{}, ", arg.short_letter);
    return shorts + display_name(arg);
}

Rows command_rows(const CommandSpec& command) {
    Rows rows;
    // Only a command that needs a subcommand lists them. The help entry is always added last.
    if (!command.needs_subcommand()) return rows;
    for (const CommandSpec& sub : command.subcommands) rows.emplace_back(sub.name, sub.about);
    rows.emplace_back("help", kHelpCommandAbout);
    return rows;
}

Rows argument_rows(const CommandSpec& command) {
    Rows rows;
    for (const ArgSpec& arg : command.args) {
        if (arg.positional) rows.emplace_back(positional_usage(arg), help_with_default(arg));
    }
    return rows;
}

Rows option_rows(const CommandPath& path) {
    Rows rows;
    for (const ArgSpec* arg : options_in_scope(path)) {
        rows.emplace_back(option_left_column(*arg), help_with_default(*arg));
    }
    return rows;
}

}  // namespace

std::vector<const ArgSpec*> options_in_scope(const CommandPath& path) {
    std::vector<const ArgSpec*> options;
    for (const ArgSpec& arg : path.current().args) {
        if (!arg.positional) options.push_back(&arg);
    }
    // The bound level + 1 < size leaves out the current command. Its global options were already
    // added by the first loop as non-positional ones, so they are not listed twice.
    for (size_t level = 0; level + 1 < path.commands.size(); ++level) {
        for (const ArgSpec& arg : path.commands[level]->args) {
            if (arg.global) options.push_back(&arg);
        }
    }
    options.push_back(&help_flag());
    // The version flag is offered only where the current command has a version.
    if (!path.current().version.empty()) options.push_back(&version_flag());
    return options;
}

std::string command_name(const CommandPath& path) {
    std::string name(path.program);
    // Level 0 is skipped because the program's name stands in for the top command's name.
    for (size_t level = 1; level < path.commands.size(); ++level) {
        name += ' ';
        name += path.commands[level]->name;
    }
    return name;
}

std::string render_usage(const CommandPath& path) {
    const CommandSpec& command = path.current();
    std::string usage = command_name(path) + " [OPTIONS]";
    // Required options are listed first, then positionals in declaration order. Optional options
    // are covered by [OPTIONS] alone.
    for (const ArgSpec& arg : command.args) {
        if (!arg.positional && arg.presence == Presence::Required) usage += " " + display_name(arg);
    }
    for (const ArgSpec& arg : command.args) {
        if (arg.positional) usage += " " + positional_usage(arg);
    }
    if (command.needs_subcommand()) usage += " <COMMAND>";
    return usage;
}

std::string render_help(const CommandPath& path) {
    const CommandSpec& command = path.current();
    // The about text always comes first, followed by a blank line, even when it is empty.
    std::string help = fmt::format("{}\n\nUsage: {}\n", command.about, render_usage(path));
    append_section(help, "Commands", command_rows(command));
    append_section(help, "Arguments", argument_rows(command));
    append_section(help, "Options", option_rows(path));
    return help;
}

std::string render_help_entry_help(const CommandPath& path) {
    // For example, a path to "box" yields "Usage: nuvracli box help [COMMAND]...".
    std::string help = fmt::format("{}\n\nUsage: {} help {}\n", kHelpCommandAbout, command_name(path),
                                   kHelpCommandArgument);
    append_section(help, "Arguments", {{std::string(kHelpCommandArgument), std::string(kHelpCommandArgumentHelp)}});
    return help;
}

std::string render_error(const CommandPath& path, std::string_view message, std::string_view tip) {
    std::string text = fmt::format("error: {}\n", message);
    // The tip block appears only when a tip is given. The usage line and the --help pointer always
    // follow.
    if (!tip.empty()) text += fmt::format("\n  tip: {}\n", tip);
    text += fmt::format("\nUsage: {}\n\nFor more information, try '--help'.\n", render_usage(path));
    return text;
}

// The version comes from the top command, whatever subcommand was reached.
std::string render_version(const CommandSpec& top) { return fmt::format("{} {}\n", top.name, top.version); }

}  // namespace nuvracli
