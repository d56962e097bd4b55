// The matcher's texts: help, usage lines, error messages and the version line, all from the tree.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/tree.h"

namespace nuvracli {

// A command as reached on the command line: the program's name and the commands from the top down.
struct CommandPath {
    std::string_view program;
    std::vector<const CommandSpec*> commands;  // the top command first, never empty

    const CommandSpec& current() const { return *commands.back(); }
};

// The options the current command accepts, in help order: its own, the global ones above it,
// then the help flag and, where the command has a version, the version flag.
std::vector<const ArgSpec*> options_in_scope(const CommandPath& path);

// "nuvracli box get": the program's name followed by the names of the commands below the top.
std::string command_name(const CommandPath& path);

// "nuvracli box get [OPTIONS] <BOX_NO>".
std::string render_usage(const CommandPath& path);

std::string render_help(const CommandPath& path);

// The help of the `help` entry that the command of `path` lists among its subcommands.
std::string render_help_entry_help(const CommandPath& path);

// "error: {message}", an optional tip, the usage line and the pointer to --help.
std::string render_error(const CommandPath& path, std::string_view message, std::string_view tip = {});

// "nuvracli 0.1.0".
std::string render_version(const CommandSpec& top);

}  // namespace nuvracli
