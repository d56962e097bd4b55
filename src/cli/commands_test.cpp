/*
 * Tests the conversion from matches to typed values. The parameterised cases run real words
 * through match_command_line and cli_from_matches, then compare whole Cli values, covering given
 * values, defaults, where flags sit and negative numbers. The other tests build Matches by hand
 * with choose and slot to reach states the matcher never produces: no subcommand, an unknown one,
 * or a missing field. A death test checks that reading a field as the wrong type ends the process
 * with kMismatchExitStatus.
 */
#include "cli/commands.h"

#include <vector>

#include <gtest/gtest.h>

#include "cli/matches.h"
#include "cli/parser.h"
#include "base/words_printing.h"

namespace nuvracli {
namespace {

Matches match(std::vector<std::string_view> words) {
    // Cases leave out the program name, which is added here as the first word.
    words.insert(words.begin(), "nuvracli");
    auto matches = match_command_line(cli_definition(), words);
    if (!matches) ADD_FAILURE() << matches.error().text;
    // On a match error the test is marked failed but goes on with empty matches, so the conversion
    // error is reported as well.
    return matches ? std::move(*matches) : Matches(cli_definition());
}

struct TypedCase {
    std::vector<std::string_view> args;
    Cli expected;
};

// Prints a case as its words, so a failing parameter is readable in the test output.
void PrintTo(const TypedCase& c, std::ostream* os) { testing_support::print_words(c.args, *os); }

class TypedCommand : public testing::TestWithParam<TypedCase> {};

TEST_P(TypedCommand, HoldsTheGivenAndDefaultValues) {
    auto cli = cli_from_matches(match(GetParam().args));
    ASSERT_TRUE(cli) << cli.error().message;
    EXPECT_EQ(*cli, GetParam().expected);
}

// Among the cases, --json is accepted before or after the subcommand with the same result, and a
// --limit=-100 form carries a negative value.
INSTANTIATE_TEST_SUITE_P(
    EveryFamily, TypedCommand,
    testing::Values(
        TypedCase{{"box", "list"}, {false, BoxCommands::List{.all = false}}},
        TypedCase{{"box", "list", "--all"}, {false, BoxCommands::List{.all = true}}},
        TypedCase{{"--json", "auth", "token"}, {true, AuthCommands::Token{}}},
        TypedCase{{"auth", "token", "--json"}, {true, AuthCommands::Token{}}},
        TypedCase{{"auth", "login", "-u", "ann", "--client-secret", "s"},
                  {false, AuthCommands::Login{.username = "ann", .client_secret = "s"}}},
        TypedCase{{"config", "set", "--server", ""}, {false, ConfigCommands::Set{.server = ""}}},
        TypedCase{{"config", "reset"}, {false, ConfigCommands::Reset{}}},
        TypedCase{{"box", "add", "SN1", "pw", "--group", "g"},
                  {false, BoxCommands::Add{.box_no = "SN1", .password = "pw", .group = "g"}}},
        TypedCase{{"box", "memo", "7", "note"}, {false, BoxCommands::Memo{.box_id = 7, .content = "note"}}},
        TypedCase{{"box", "delete", "--", "-7"}, {false, BoxCommands::Delete{.box_id = -7}}},
        TypedCase{{"group", "add", "g"}, {false, GroupCommands::Add{.name = "g"}}},
        TypedCase{{"group", "add", "g", "--parent", "3"}, {false, GroupCommands::Add{.name = "g", .parent = 3}}},
        TypedCase{{"history", "query", "--ids", "1,2", "--begin", "0", "--end", "10"},
                  {false, HistoryCommands::Query{.ids = "1,2", .begin = 0, .end = 10, .granularity = 0, .limit = -500,
                                                 .tr = 3, .tz = "Asia/Shanghai", .fill = 0}}},
        TypedCase{{"history", "query", "--ids", "1", "--begin", "5", "--end", "6", "--limit=-100", "--tz", "UTC"},
                  {false, HistoryCommands::Query{.ids = "1", .begin = 5, .end = 6, .limit = -100, .tz = "UTC"}}},
        TypedCase{{"dmon", "get-value"}, {false, DmonCommands::GetValue{.timeout = 6000}}},
        TypedCase{{"dmon", "get-value", "--box-no", "X"},
                  {false, DmonCommands::GetValue{.box_no = "X", .timeout = 6000}}},
        TypedCase{{"dmon", "get-value", "--box-id", "-5", "--names", "a,b", "--timeout", "10"},
                  {false, DmonCommands::GetValue{.box_id = -5, .names = "a,b", .timeout = 10}}},
        TypedCase{{"dmon", "set-value", "--id", "0012", "--value", "1"},
                  {false, DmonCommands::SetValue{.id = "0012", .value = "1"}}},
        TypedCase{{"alarm", "history", "4", "--begin", "1", "--end", "2"},
                  {false, AlarmCommands::History{.box_id = 4, .begin = 1, .end = 2}}},
        TypedCase{{"alarm", "delete-group", "4", "9"}, {false, AlarmCommands::DeleteGroup{.box_id = 4, .uid = 9}}},
        TypedCase{{"contact", "add", "Li"}, {false, ContactCommands::Add{.name = "Li", .notice_type = 0}}},
        TypedCase{{"contact", "update", "2", "--phone", "123"},
                  {false, ContactCommands::Update{.uid = 2, .phone = "123"}}},
        TypedCase{{"device", "drivers"}, {false, DeviceCommands::Drivers{.box_type = 0}}},
        TypedCase{{"device", "drivers", "3"}, {false, DeviceCommands::Drivers{.box_type = 3}}},
        TypedCase{{"control", "write", "--value", "1"}, {false, ControlCommands::Write{.value = "1"}}},
        TypedCase{{"control", "add", "{\"a\":1}"}, {false, ControlCommands::Add{.json_data = "{\"a\":1}"}}},
        TypedCase{{"location", "1,2,x"}, {false, LocationCommand{.ids = "1,2,x"}}}));

// Matches that the matcher itself never produces, to reach the guards of the conversion.
const CommandSpec& spec(std::string_view family, std::string_view sub = {}) {
    // Precondition: family, and sub when given, must name entries of cli_definition(); the result
    // is dereferenced unchecked.
    const CommandSpec* found = find_subcommand(cli_definition(), family);
    if (!sub.empty()) found = find_subcommand(*found, sub);
    return *found;
}

TEST(CommandsFromMatches, NeedsAChosenSubcommandAtEachLevel) {
    // A fresh Matches has no subcommand chosen, which hits the first guard in
    // FieldReader::subcommand.
    Matches top(cli_definition());
    EXPECT_EQ(commands_from_matches(top).error().message, "a subcommand is required but one was not provided");
    // choose returns the nested matches, so box is chosen here but nothing below it.
    top.choose(spec("box"));
    EXPECT_EQ(commands_from_matches(top).error().message, "a subcommand is required but one was not provided");
}

TEST(CommandsFromMatches, RejectsASubcommandItDoesNotKnow) {
    constexpr CommandSpec kStranger{"frobnicate", "not in the tree"};
    Matches top(cli_definition());
    // kStranger is a spec outside the tree, so the lookup in the top table finds no entry with its
    // name.
    top.choose(kStranger);
    EXPECT_EQ(commands_from_matches(top).error().message, "the subcommand 'frobnicate' wasn't recognized");
    Matches family(cli_definition());
    // Same at family level: dmon is known, but frobnicate is not in kDmonVariants.
    family.choose(spec("dmon")).choose(kStranger);
    EXPECT_EQ(commands_from_matches(family).error().message, "the subcommand 'frobnicate' wasn't recognized");
}

TEST(CommandsFromMatches, NamesTheFirstMissingFieldInFieldOrder) {
    Matches top(cli_definition());
    // box add with no arguments at all; box_no is reported because it is read before password.
    top.choose(spec("box")).choose(spec("box", "add"));
    EXPECT_EQ(commands_from_matches(top).error().message, "the following required argument was not provided: box_no");

    Matches defaulted(cli_definition());
    Matches& drivers = defaulted.choose(spec("device")).choose(spec("device", "drivers"));
    EXPECT_EQ(commands_from_matches(defaulted).error().message,
              "the following required argument was not provided: box_type");
    // Filling the first argument slot with an int32 of 2 is enough for the conversion to succeed.
    drivers.slot(drivers.command->args[0]) = ArgValue{int32_t{2}};
    EXPECT_EQ(commands_from_matches(defaulted), Commands{DeviceCommands::Drivers{.box_type = 2}});
}

TEST(CliFromMatches, TakesTheJsonFlagFirst) {
    Matches top(cli_definition());
    // Nothing is filled, so the first read, json, is the one that fails.
    EXPECT_EQ(cli_from_matches(top).error().message, "the following required argument was not provided: json");
}

using MismatchDeathTest = testing::Test;

TEST_F(MismatchDeathTest, StopsTheProcessOnATypeTheDefinitionDoesNotGive) {
    // A real match of box get, two levels below the top matches.
    Matches matches = match({"box", "get", "SN"});
    const Matches& get = *matches.subcommand_matches->subcommand_matches;
    // box_no is defined as text, so taking it as int64 ends the process with the message shown.
    EXPECT_EXIT(get.get<int64_t>("box_no"), testing::ExitedWithCode(kMismatchExitStatus),
                "Mismatch between definition and access of `box_no`\\. It is defined as text but taken as a signed "
                "64-bit integer\\.");
    // An id the definition does not have also ends the process with a mismatch message.
    EXPECT_EXIT(get.get<std::string>("serial"), testing::ExitedWithCode(kMismatchExitStatus),
                "Mismatch between definition and access of `serial`\\.");
}

}  // namespace
}  // namespace nuvracli
