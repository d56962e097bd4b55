/*
 * Stores what matching found for one command level, and stops the process when code reads an
 * argument against its definition. Values live in slots indexed like the command's args, reached
 * either by identifier or by the ArgSpec's own address. choose hangs a fresh child Matches on this
 * one, and equality walks the whole chain of levels.
 */
#include "cli/matches.h"

#include <cstdlib>

#include <fmt/format.h>

#include "base/descriptor_write.h"

namespace nuvracli {

namespace {

std::string_view type_text(ValueType type) {
    switch (type) {
        case ValueType::Text: return "text";
        case ValueType::I64: return "a signed 64-bit integer";
        case ValueType::I32: return "a signed 32-bit integer";
        case ValueType::Flag: return "a flag";
    }
    return "unknown";
}

[[noreturn]] void stop_on_mismatch(std::string_view id, std::string_view description) {
    write_stderr(fmt::format("Mismatch between definition and access of `{}`. {}\n", id, description));
    // _Exit ends the process at once, without running destructors or atexit handlers, so the
    // message has to be written to stderr first.
    std::_Exit(kMismatchExitStatus);
}

}  // namespace

const ArgValue* Matches::find(std::string_view id) const {
    for (size_t index = 0; index < command->args.size(); ++index) {
        // The first argument with this identifier decides the result. nullptr means either that no
        // such argument exists or that its slot is empty.
        if (command->args[index].id == id) return values[index] ? &*values[index] : nullptr;
    }
    return nullptr;
}

std::optional<ArgValue>& Matches::slot(const ArgSpec& arg) {
    // The index is a pointer difference, so `arg` must be an element of command->args itself, not
    // a copy of one.
    return values[static_cast<size_t>(&arg - command->args.data())];
}

Matches& Matches::choose(const CommandSpec& sub) {
    subcommand = sub.name;
    subcommand_matches = std::make_unique<Matches>(sub);
    return *subcommand_matches;
}

void Matches::check_access(std::string_view id, ValueType wanted) const {
    for (const ArgSpec& arg : command->args) {
        if (arg.id != id) continue;
        if (arg.type == wanted) return;
        stop_on_mismatch(id, fmt::format("It is defined as {} but taken as {}.", type_text(arg.type),
                                         type_text(wanted)));
    }
    stop_on_mismatch(id, fmt::format("The command '{}' defines no argument of that identifier.", command->name));
}

bool operator==(const Matches& a, const Matches& b) {
    if (a.command != b.command || a.values != b.values || a.subcommand != b.subcommand) return false;
    if (!a.subcommand_matches || !b.subcommand_matches) return !a.subcommand_matches && !b.subcommand_matches;
    return *a.subcommand_matches == *b.subcommand_matches;
}

}  // namespace nuvracli
