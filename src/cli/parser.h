// The generic command-line matcher: argv against the tree, into Matches or a usage outcome.
#pragma once

#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "cli/matches.h"
#include "cli/tree.h"

namespace nuvracli {

inline constexpr int kUsageExitStatus = 2;

// What ends a run at the matching step: help and version (stdout, status 0) or a usage error
// (stderr, status 2; the help of a bare command that needs a subcommand is one too).
struct UsageError {
    std::string text;
    int exit_status;
    bool to_stdout;
};

using MatchResult = std::expected<Matches, UsageError>;

// `argv` is the whole argument vector; the file name of argv[0] names the program in usage lines.
// After success every flag holds true or false, every default is filled in and every required
// argument is present.
MatchResult match_command_line(const CommandSpec& top, std::span<const std::string_view> argv);

// A failure found after matching, shown like a usage error with the usage of the top command.
UsageError usage_error(const CommandSpec& top, std::span<const std::string_view> argv, std::string_view message);

}  // namespace nuvracli
