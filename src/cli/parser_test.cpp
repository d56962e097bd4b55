/*
 * Drives match_command_line over the real cli_definition and checks what each command line yields.
 * It covers typed values, usage errors by their first line, help and version outcomes with their
 * stream and status, and full help texts. Parameterised suites pair argument words with
 * expectations and print the words as the case name. Other tests match several spellings of one
 * command line and compare the results, relying on Matches equality over the whole chain.
 */
#include "cli/parser.h"

#include <limits>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "base/words_printing.h"

namespace nuvracli {
namespace {

MatchResult match(std::vector<std::string_view> words) {
    // match_command_line treats the first word as the program path, so a fixed name is put in
    // front. Help and error texts then show "nuvracli".
    words.insert(words.begin(), "nuvracli");
    return match_command_line(cli_definition(), words);
}

// The matches of the deepest command reached.
const Matches& leaf(const Matches& top) {
    // Only the deepest level is followed, so a value checked through this must belong to the last
    // subcommand. Globals such as --json sit in the top Matches instead.
    const Matches* at = &top;
    while (at->subcommand_matches) at = at->subcommand_matches.get();
    return *at;
}

struct ValueCase {
    std::vector<std::string_view> args;
    std::string_view id;
    ArgValue expected;
};

// gtest prints each parameter with this overload, so a failing case is named by its words.
void PrintTo(const ValueCase& c, std::ostream* os) { testing_support::print_words(c.args, *os); }

class MatchedValue : public testing::TestWithParam<ValueCase> {};

TEST_P(MatchedValue, IsTakenAsTyped) {
    const ValueCase& c = GetParam();
    auto matches = match(c.args);
    // On failure the rendered error text is printed, which names the word that went wrong.
    ASSERT_TRUE(matches) << matches.error().text;
    // find is used rather than get, so the identifier is read without the type check that would
    // stop the process on a mismatch.
    const ArgValue* value = leaf(*matches).find(c.id);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(*value, c.expected);
}

// Example: --limit rejects "-100" as a separate word but takes it attached with '='. "box info +5"
// reads the number 5, while the text argument box_no keeps "+5". "-p -" works because a lone '-'
// counts as a value.
INSTANTIATE_TEST_SUITE_P(
    HyphensSignsAndForms, MatchedValue,
    testing::Values(
        // Only --box-id takes a following word that begins with "-".
        ValueCase{{"dmon", "get-value", "--box-id", "-5"}, "box_id", int64_t{-5}},
        ValueCase{{"dmon", "set-value", "--box-id", "-5", "--value", "1"}, "box_id", int64_t{-5}},
        ValueCase{{"history", "query", "--ids", "1", "--begin", "0", "--end", "1", "--limit=-100"}, "limit", -100},
        ValueCase{{"box", "delete", "--", "-7"}, "box_id", int64_t{-7}},
        ValueCase{{"box", "info", "+5"}, "box_id", int64_t{5}},
        ValueCase{{"box", "get", "+5"}, "box_no", std::string("+5")},
        ValueCase{{"group", "add", "g", "--parent", "9223372036854775807"}, "parent",
                  std::numeric_limits<int64_t>::max()},
        ValueCase{{"group", "add", "g", "--parent=-9223372036854775808"}, "parent",
                  std::numeric_limits<int64_t>::min()},
        ValueCase{{"dmon", "get-value", "--timeout", "2147483647"}, "timeout", std::numeric_limits<int32_t>::max()},
        ValueCase{{"dmon", "get-value", "--timeout=-2147483648"}, "timeout", std::numeric_limits<int32_t>::min()},
        ValueCase{{"config", "set", "--server", ""}, "server", std::string()},
        ValueCase{{"config", "set", "--server="}, "server", std::string()},
        ValueCase{{"config", "set", "--server=a=b"}, "server", std::string("a=b")},
        ValueCase{{"config", "set", "--login-mode", "user"}, "login_mode", std::string("user")},
        ValueCase{{"auth", "login", "-u", "ann"}, "username", std::string("ann")},
        ValueCase{{"auth", "login", "-uann"}, "username", std::string("ann")},
        ValueCase{{"auth", "login", "-u=ann"}, "username", std::string("ann")},
        ValueCase{{"auth", "login", "-p", "-"}, "password", std::string("-")},
        ValueCase{{"box", "list", "-a"}, "all", true},
        ValueCase{{"box", "list"}, "all", false},
        ValueCase{{"location", "1,2,x"}, "ids", std::string("1,2,x")},
        ValueCase{{"box", "memo", "3", "--", "--not-an-option"}, "content", std::string("--not-an-option")},
        ValueCase{{"box", "get", "\xe4\xb8\xad"}, "box_no", std::string("\xe4\xb8\xad")}));

struct RejectedCase {
    std::vector<std::string_view> args;
    std::string_view first_line;
};

void PrintTo(const RejectedCase& c, std::ostream* os) { testing_support::print_words(c.args, *os); }

class RejectedValue : public testing::TestWithParam<RejectedCase> {};

TEST_P(RejectedValue, IsAUsageError) {
    auto matches = match(GetParam().args);
    ASSERT_FALSE(matches);
    EXPECT_EQ(matches.error().exit_status, kUsageExitStatus);
    EXPECT_FALSE(matches.error().to_stdout);
    const std::string& text = matches.error().text;
    // Only the first line is compared, because the lines after it carry usage text that these
    // cases do not pin down.
    EXPECT_EQ(text.substr(0, text.find('\n')), GetParam().first_line);
}

// "--box-id --box-no X" fails on the number because --box-id accepts hyphen values and so swallows
// "--box-no". "-ux --username y" stores "x" from the cluster, which makes --username a second use.
INSTANTIATE_TEST_SUITE_P(
    IntegersAndText, RejectedValue,
    testing::Values(
        RejectedCase{{"dmon", "get-value", "--timeout", "2147483648"},
                     "error: invalid value '2147483648' for '--timeout <TIMEOUT>': "
                     "2147483648 is not in -2147483648..=2147483647"},
        RejectedCase{{"dmon", "get-value", "--timeout=-2147483649"},
                     "error: invalid value '-2147483649' for '--timeout <TIMEOUT>': "
                     "-2147483649 is not in -2147483648..=2147483647"},
        RejectedCase{{"group", "add", "g", "--parent", "9223372036854775808"},
                     "error: invalid value '9223372036854775808' for '--parent <PARENT>': "
                     "number too large to fit in target type"},
        RejectedCase{{"group", "add", "g", "--parent=-9223372036854775809"},
                     "error: invalid value '-9223372036854775809' for '--parent <PARENT>': "
                     "number too small to fit in target type"},
        RejectedCase{{"box", "info", ""},
                     "error: invalid value '' for '<BOX_ID>': cannot parse integer from empty string"},
        RejectedCase{{"box", "info", "1x"}, "error: invalid value '1x' for '<BOX_ID>': invalid digit found in string"},
        RejectedCase{{"box", "info", "+-1"},
                     "error: invalid value '+-1' for '<BOX_ID>': invalid digit found in string"},
        RejectedCase{{"box", "info", " 1"}, "error: invalid value ' 1' for '<BOX_ID>': invalid digit found in string"},
        RejectedCase{{"box", "info", "0x10"},
                     "error: invalid value '0x10' for '<BOX_ID>': invalid digit found in string"},
        RejectedCase{{"box", "info", "--", "-"},
                     "error: invalid value '-' for '<BOX_ID>': invalid digit found in string"},
        RejectedCase{{"dmon", "get-value", "--box-id", "--box-no", "X"},
                     "error: invalid value '--box-no' for '--box-id <BOX_ID>': invalid digit found in string"},
        RejectedCase{{"history", "query", "--ids", "1", "--begin", "0", "--end", "1", "--limit", "-100"},
                     "error: a value is required for '--limit <LIMIT>' but none was supplied"},
        RejectedCase{{"box", "get", "\xff"}, "error: invalid UTF-8 was detected in one or more arguments"},
        RejectedCase{{"config", "set", "--server", "\xc3\x28"},
                     "error: invalid UTF-8 was detected in one or more arguments"},
        // Neither an overlong form nor a surrogate half is valid UTF-8.
        RejectedCase{{"config", "set", "--server=\xc0\x80"},
                     "error: invalid UTF-8 was detected in one or more arguments"},
        RejectedCase{{"config", "set", "--server=\xed\xa0\x80"},
                     "error: invalid UTF-8 was detected in one or more arguments"},
        RejectedCase{{"box", "list", "--all=yes"},
                     "error: unexpected value 'yes' for '--all' found; no more were expected"},
        RejectedCase{{"config", "set", "--server", "a", "--server", "b"},
                     "error: the argument '--server <SERVER>' cannot be used multiple times"},
        RejectedCase{{"auth", "login", "-x"}, "error: unexpected argument '-x' found"},
        RejectedCase{{"auth", "login", "-ux", "--username", "y"},
                     "error: the argument '--username <USERNAME>' cannot be used multiple times"}));

// --json is stored in the top Matches wherever it stands, so all four placements give equal
// chains.
TEST(GlobalJson, GivesTheSameMatchesWherever) {
    const std::vector<std::vector<std::string_view>> placements = {
        {"--json", "box", "list", "-a"}, {"box", "--json", "list", "-a"}, {"box", "list", "--json", "-a"},
        {"box", "list", "-a", "--json"}};
    auto first = match(placements.front());
    ASSERT_TRUE(first);
    EXPECT_EQ(*first->find("json"), ArgValue{true});
    for (const auto& args : placements) {
        SCOPED_TRACE(testing::PrintToString(args));
        auto other = match(args);
        ASSERT_TRUE(other);
        EXPECT_TRUE(*other == *first);
    }
    // Without --json, fill_absent still puts false in the top slot, so find never returns nullptr
    // here, and the result compares unequal to the chain with true.
    auto without = match({"box", "list", "-a"});
    ASSERT_TRUE(without);
    EXPECT_EQ(*without->find("json"), ArgValue{false});
    EXPECT_FALSE(*without == *first);
}

// Slots follow definition order rather than the order given, so both spellings compare equal.
// --tz=UTC and --tz UTC fill the same slot.
TEST(GivenOrder, DoesNotChangeTheMatches) {
    auto one = match({"history", "query", "--ids", "1", "--begin", "0", "--end", "9", "--tz", "UTC"});
    auto other = match({"history", "query", "--tz=UTC", "--end", "9", "--begin", "0", "--ids", "1"});
    ASSERT_TRUE(one && other);
    EXPECT_TRUE(*one == *other);
}

struct OutcomeCase {
    std::vector<std::string_view> argv;  // the whole vector, program path included
    int exit_status;
    bool to_stdout;
    std::string_view starts_with;
};

void PrintTo(const OutcomeCase& c, std::ostream* os) { testing_support::print_words(c.argv, *os); }

class EarlyOutcome : public testing::TestWithParam<OutcomeCase> {};

TEST_P(EarlyOutcome, GoesToItsStreamWithItsStatus) {
    const OutcomeCase& c = GetParam();
    // The whole vector is passed here, program path included, so the program name and an empty
    // argv can both be tested.
    auto matches = match_command_line(cli_definition(), c.argv);
    ASSERT_FALSE(matches);
    EXPECT_EQ(matches.error().exit_status, c.exit_status);
    EXPECT_EQ(matches.error().to_stdout, c.to_stdout);
    EXPECT_TRUE(matches.error().text.starts_with(c.starts_with)) << matches.error().text;
}

// An empty argv skips the loop because next_ starts at 1, and the top command, having received
// nothing, shows its help with status 2. "box --json" is an error because that word reached box's
// level. -V and --version are rejected below the top command.
INSTANTIATE_TEST_SUITE_P(
    HelpVersionAndBareCommands, EarlyOutcome,
    testing::Values(
        OutcomeCase{{"nuvracli"}, 2, false, "Agent-native CLI for Nuvra IoT platform API\n\nUsage: nuvracli [OPTIONS]"},
        OutcomeCase{{"nuvracli", "dmon"}, 2, false, "Data monitoring point management\n\nUsage: nuvracli dmon"},
        // A global flag before the family counts for the top command, not for the family.
        OutcomeCase{{"nuvracli", "--json", "box"}, 2, false, "Nuvra device management\n"},
        OutcomeCase{{"nuvracli", "--json"}, 2, false,
                    "error: 'nuvracli' requires a subcommand but one was not provided"},
        OutcomeCase{{"nuvracli", "box", "--json"}, 2, false,
                    "error: 'nuvracli box' requires a subcommand but one was not provided\n"
                    "  [subcommands: list, get, add, rename, delete, info, memo, help]\n"},
        OutcomeCase{{"nuvracli", "-V"}, 0, true, "nuvracli 0.1.0\n"},
        OutcomeCase{{"nuvracli", "--version"}, 0, true, "nuvracli 0.1.0\n"},
        OutcomeCase{{"nuvracli", "box", "-V"}, 2, false, "error: unexpected argument '-V' found\n"},
        OutcomeCase{{"nuvracli", "box", "get", "--version"}, 2, false,
                    "error: unexpected argument '--version' found\n"},
        OutcomeCase{{"nuvracli", "--help"}, 0, true, "Agent-native CLI for Nuvra IoT platform API\n"},
        OutcomeCase{{"nuvracli", "help"}, 0, true, "Agent-native CLI for Nuvra IoT platform API\n"},
        OutcomeCase{{"nuvracli", "box", "list", "-ah"}, 0, true, "List Nuvra devices\n"},
        // Help wins over what is still missing, not over an error already found.
        OutcomeCase{{"nuvracli", "box", "add", "-h"}, 0, true, "Add a new Nuvra\n"},
        OutcomeCase{{"nuvracli", "box", "add", "--bad", "-h"}, 2, false, "error: unexpected argument '--bad' found"},
        OutcomeCase{{"nuvracli", "help", "nope"}, 2, false, "error: unrecognized subcommand 'nope'"},
        OutcomeCase{{"/opt/tools/nc-tool", "box", "get"}, 2, false,
                    "error: the following required arguments were not provided:\n  <BOX_NO>\n\n"
                    "Usage: nc-tool box get [OPTIONS] <BOX_NO>\n"},
        OutcomeCase{{}, 2, false, "Agent-native CLI for Nuvra IoT platform API\n\nUsage: nuvracli [OPTIONS]"}));

TEST(HelpSubcommand, ShowsTheHelpOfTheNamedCommand) {
    // Each spelling must reach the help of box list: the flag, help inside the family, help at the
    // top, and help with a flag among the names, which help_subcommand skips.
    const std::vector<std::vector<std::string_view>> ways = {
        {"box", "list", "--help"}, {"box", "help", "list"}, {"help", "box", "list"}, {"help", "box", "list", "--json"}};
    // The first way sets the expected text, so the test checks that all ways agree rather than
    // checking a fixed text.
    auto expected = match(ways.front());
    ASSERT_FALSE(expected);
    for (const auto& args : ways) {
        SCOPED_TRACE(testing::PrintToString(args));
        auto outcome = match(args);
        ASSERT_FALSE(outcome);
        // The text is compared whole, so every way must end on the same path; the help subcommand
        // pushes names onto the path just as entering a command does.
        EXPECT_EQ(outcome.error().text, expected.error().text);
        EXPECT_TRUE(outcome.error().to_stdout);
    }
}

TEST(HelpSubcommand, ShowsItsOwnHelpWhenNamed) {
    struct Case {
        std::vector<std::string_view> args;
        std::string_view command;
    };
    // The entry is named only where the current command needs a subcommand, so "box help help"
    // names box's entry and shows "nuvracli box" in its usage.
    const Case cases[] = {
        {{"help", "help"}, "nuvracli"},
        {{"help", "help", "--json"}, "nuvracli"},
        {{"box", "help", "help"}, "nuvracli box"},
        {{"help", "box", "help"}, "nuvracli box"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        auto outcome = match(c.args);
        ASSERT_FALSE(outcome);
        EXPECT_EQ(outcome.error().text, fmt::format("Print this message or the help of the given subcommand(s)\n"
                                                    "\n"
                                                    "Usage: {} help [COMMAND]...\n"
                                                    "\n"
                                                    "Arguments:\n"
                                                    "  [COMMAND]...  Print help for the subcommand(s)\n",
                                                    c.command));
        EXPECT_EQ(outcome.error().exit_status, 0);
        EXPECT_TRUE(outcome.error().to_stdout);
    }
    // The entry has no subcommands of its own.
    for (std::vector<std::string_view> args : {std::vector<std::string_view>{"help", "help", "box"},
                                               std::vector<std::string_view>{"help", "help", "help"}}) {
        // Once the entry is named no further name is looked up, so both "box" and a second "help"
        // are unrecognized.
        auto outcome = match(args);
        ASSERT_FALSE(outcome);
        EXPECT_EQ(outcome.error().exit_status, 2);
        EXPECT_TRUE(outcome.error().text.starts_with("error: unrecognized subcommand '" + std::string(args[2]) + "'"))
            << outcome.error().text;
    }
}

TEST(Help, LaysOutSectionsWithAlignedTextsAndDefaults) {
    // The full text is compared, so any change to column alignment, section order or the default
    // suffix fails here.
    auto help = match({"contact", "add", "--help"});
    ASSERT_FALSE(help);
    EXPECT_EQ(help.error().text,
              "Add a new contact\n"
              "\n"
              "Usage: nuvracli contact add [OPTIONS] <NAME>\n"
              "\n"
              "Arguments:\n"
              "  <NAME>  Contact name\n"
              "\n"
              "Options:\n"
              "      --email <EMAIL>              Email address\n"
              "      --phone <PHONE>              Phone number\n"
              "      --notice-type <NOTICE_TYPE>  Notice type: 0=none, 1=sms, 2=voice, 3=both [default: 0]\n"
              "      --json                       Output in JSON format (for AI agent consumption)\n"
              "  -h, --help                       Print help\n");
}

TEST(Help, ShowsShortLettersValueNamesAndRequiredOptionsInUsage) {
    auto login = match({"auth", "login", "-h"});
    ASSERT_FALSE(login);
    // Only the end of the text is pinned: the option section with its short letters, value names
    // and the help flag last.
    EXPECT_TRUE(login.error().text.ends_with(
        "Options:\n"
        "  -u, --username <USERNAME>            Tolvane username (for password grant)\n"
        "  -p, --password <PASSWORD>            Tolvane password (for password grant)\n"
        "      --server <SERVER>                Server URL\n"
        "      --client-id <CLIENT_ID>          Developer client ID (for developer mode)\n"
        "      --client-secret <CLIENT_SECRET>  Developer client secret (for developer mode)\n"
        "      --login-mode <MODE>              Login mode: \"developer\" (client_credentials) or \"user\" (password)\n"
        "      --json                           Output in JSON format (for AI agent consumption)\n"
        "  -h, --help                           Print help\n"))
        << login.error().text;
    auto remove = match({"dmon", "delete", "-h"});
    ASSERT_FALSE(remove);
    // The expected usage lines show required options before positionals, and an optional
    // positional with a default in brackets.
    EXPECT_NE(remove.error().text.find("Usage: nuvracli dmon delete [OPTIONS] --ids <IDS> <BOX_ID>\n"),
              std::string::npos);
    auto drivers = match({"device", "drivers", "-h"});
    ASSERT_FALSE(drivers);
    EXPECT_NE(drivers.error().text.find("Usage: nuvracli device drivers [OPTIONS] [BOX_TYPE]\n"), std::string::npos);
    // A default shows in the argument section as a trailing [default: 0] after the help text.
    EXPECT_NE(drivers.error().text.find("  [BOX_TYPE]  Box type: 0=Alder, 1=Birch, 2=Cedar, 3=Dogwood [default: 0]\n"),
              std::string::npos);
}

TEST(UsageErrorAfterMatching, ShowsTheUsageOfTheTopCommand) {
    std::vector<std::string_view> argv = {"/usr/bin/nuvracli", "box", "list"};
    // Only argv[0] counts here: "box list" is ignored, the usage shown is the top command's, and
    // "/usr/bin/nuvracli" shows as "nuvracli".
    UsageError error = usage_error(cli_definition(), argv, "a subcommand is required but one was not provided");
    EXPECT_EQ(error.text,
              "error: a subcommand is required but one was not provided\n\n"
              "Usage: nuvracli [OPTIONS] <COMMAND>\n\n"
              "For more information, try '--help'.\n");
    EXPECT_EQ(error.exit_status, 2);
    EXPECT_FALSE(error.to_stdout);
}

}  // namespace
}  // namespace nuvracli
