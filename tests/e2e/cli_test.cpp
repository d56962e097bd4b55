// The command line as the user meets it: streams, exit statuses and the matcher's texts.
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli/commands.h"
#include "cli/parser.h"
#include "cli/tree.h"
#include "e2e/harness.h"

namespace nuvracli::e2e {
namespace {

// Runs the command-line binary and checks what reaches the user before and after argument
// matching: which stream gets text, the exit status, and the exact or leading text of help,
// version and usage errors. CommandLineCase rows drive one parameterised test through run_cli,
// requiring the other stream to stay empty. Further tests cover the program name taken from
// argv[0], English matcher text under a Chinese locale, an untouched home directory on early
// exits, a failed help write, and --json placement. WholeTree walks cli_definition's commands,
// matches each leaf's required arguments in process, then drops each one in turn and expects the
// missing-argument report.
enum class Stream { Out, Err };
enum class Expect { Exact, StartsWith, Contains };

struct CommandLineCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    Stream stream;  // the other stream stays empty
    Expect how;
    std::string text;
};

// GoogleTest prints a failing parameter through PrintTo, so a failure shows the case's name
// instead of a dump of its members.
void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }

class CommandLine : public testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, PrintsOnItsStreamAndExitsWithItsStatus) {
    const CommandLineCase& c = GetParam();
    RunResult result = run_cli(c.args);
    EXPECT_EQ(result.status, c.status);
    // `shown` must hold the expected text and `silent` must be empty, so a message on the wrong
    // stream fails both checks.
    const std::string& shown = c.stream == Stream::Out ? result.out : result.err;
    const std::string& silent = c.stream == Stream::Out ? result.err : result.out;
    EXPECT_EQ(silent, "");
    switch (c.how) {
        case Expect::Exact: EXPECT_EQ(shown, c.text); break;
        // The full output is streamed with a failure because the prefix and substring checks
        // otherwise report only true or false.
        case Expect::StartsWith: EXPECT_TRUE(shown.starts_with(c.text)) << shown; break;
        case Expect::Contains: EXPECT_NE(shown.find(c.text), std::string::npos) << shown; break;
    }
}

// Shared by every case that reaches the top-level help, whether as a usage error on stderr or as
// requested help on stdout.
constexpr const char* kTopHelpStart =
    "Agent-native CLI for Nuvra IoT platform API\n\nUsage: nuvracli [OPTIONS] <COMMAND>\n\nCommands:\n"
    "  config    Manage configuration\n";
constexpr const char* kBoxHelpStart = "Nuvra device management\n\nUsage: nuvracli box [OPTIONS] <COMMAND>\n";

// Requested help and version exit 0 on stdout, and every matcher error exits 2 on stderr.
// 2147483648 is one past the 32-bit maximum and is reported with the range, while
// 9223372036854775808 is one past the 64-bit maximum and is reported as too large. A negative
// value needs "--" before a positional or "=" after an option. The lambda names each instance
// after its `name`.
INSTANTIATE_TEST_SUITE_P(
    MatcherOutcomes, CommandLine,
    testing::Values(
        // Bare commands that need a subcommand show their help as a usage error.
        CommandLineCase{"Nothing", {}, 2, Stream::Err, Expect::StartsWith, kTopHelpStart},
        CommandLineCase{"BareFamily", {"box"}, 2, Stream::Err, Expect::StartsWith, kBoxHelpStart},
        CommandLineCase{"BareDmon", {"dmon"}, 2, Stream::Err, Expect::StartsWith,
                        "Data monitoring point management\n\nUsage: nuvracli dmon [OPTIONS] <COMMAND>\n"},
        CommandLineCase{"OnlyJson", {"--json"}, 2, Stream::Err, Expect::StartsWith,
                        "error: 'nuvracli' requires a subcommand but one was not provided\n"
                        "  [subcommands: config, auth, box, group, dmon, history, alarm, contact, device, control, "
                        "location, help]\n\nUsage: nuvracli [OPTIONS] <COMMAND>\n"},
        // Help and version requests.
        CommandLineCase{"LongHelp", {"--help"}, 0, Stream::Out, Expect::StartsWith, kTopHelpStart},
        CommandLineCase{"HelpAlone", {"help"}, 0, Stream::Out, Expect::StartsWith, kTopHelpStart},
        CommandLineCase{"HelpWithJsonStaysText", {"--json", "--help"}, 0, Stream::Out, Expect::StartsWith,
                        kTopHelpStart},
        CommandLineCase{"HelpOfFamily", {"help", "box"}, 0, Stream::Out, Expect::StartsWith, kBoxHelpStart},
        CommandLineCase{"FamilyHelpOfSubcommand", {"box", "help", "list"}, 0, Stream::Out, Expect::Exact,
                        "List Nuvra devices\n\nUsage: nuvracli box list [OPTIONS]\n\nOptions:\n"
                        "  -a, --all   Show all devices (default: online only)\n"
                        "      --json  Output in JSON format (for AI agent consumption)\n"
                        "  -h, --help  Print help\n"},
        CommandLineCase{"DefaultInHelp", {"dmon", "get-value", "-h"}, 0, Stream::Out, Expect::Contains,
                        "      --timeout <TIMEOUT>        Timeout in milliseconds [default: 6000]\n"},
        CommandLineCase{"BoxTypeHelp", {"device", "drivers", "--help"}, 0, Stream::Out, Expect::Contains,
                        "  [BOX_TYPE]  Box type: 0=Alder, 1=Birch, 2=Cedar, 3=Dogwood [default: 0]\n"},
        CommandLineCase{"ShortVersion", {"-V"}, 0, Stream::Out, Expect::Exact, "nuvracli 0.1.0\n"},
        CommandLineCase{"LongVersion", {"--version"}, 0, Stream::Out, Expect::Exact, "nuvracli 0.1.0\n"},
        CommandLineCase{"NoVersionBelowTop", {"box", "-V"}, 2, Stream::Err, Expect::Exact,
                        "error: unexpected argument '-V' found\n\nUsage: nuvracli box [OPTIONS] <COMMAND>\n\n"
                        "For more information, try '--help'.\n"},
        // Usage errors stay plain text even in JSON mode.
        CommandLineCase{"MissingPositionalInJsonMode", {"--json", "box", "get"}, 2, Stream::Err, Expect::Exact,
                        "error: the following required arguments were not provided:\n  <BOX_NO>\n\n"
                        "Usage: nuvracli box get [OPTIONS] <BOX_NO>\n\nFor more information, try '--help'.\n"},
        CommandLineCase{"LocationIsALeaf", {"location"}, 2, Stream::Err, Expect::StartsWith,
                        "error: the following required arguments were not provided:\n  <IDS>\n\n"
                        "Usage: nuvracli location [OPTIONS] <IDS>\n"},
        CommandLineCase{"SecondPositionalMissing", {"box", "add", "SN"}, 2, Stream::Err, Expect::StartsWith,
                        "error: the following required arguments were not provided:\n  <PASSWORD>\n"},
        CommandLineCase{"AllRequiredMissing", {"history", "query"}, 2, Stream::Err, Expect::StartsWith,
                        "error: the following required arguments were not provided:\n"
                        "  --ids <IDS>\n  --begin <BEGIN>\n  --end <END>\n\n"
                        "Usage: nuvracli history query [OPTIONS] --ids <IDS> --begin <BEGIN> --end <END>\n"},
        CommandLineCase{"ExtraPositional", {"box", "add", "a", "b", "c"}, 2, Stream::Err, Expect::StartsWith,
                        "error: unexpected argument 'c' found\n\n"
                        "Usage: nuvracli box add [OPTIONS] <BOX_NO> <PASSWORD>\n"},
        CommandLineCase{"UnknownCommand", {"frobnicate"}, 2, Stream::Err, Expect::StartsWith,
                        "error: unrecognized subcommand 'frobnicate'\n\nUsage: nuvracli [OPTIONS] <COMMAND>\n"},
        CommandLineCase{"UnknownSubcommand", {"box", "frobnicate"}, 2, Stream::Err, Expect::StartsWith,
                        "error: unrecognized subcommand 'frobnicate'\n\nUsage: nuvracli box [OPTIONS] <COMMAND>\n"},
        CommandLineCase{"SubcommandNamesAreCaseSensitive", {"Box", "list"}, 2, Stream::Err, Expect::StartsWith,
                        "error: unrecognized subcommand 'Box'\n"},
        CommandLineCase{"UnknownOption", {"box", "list", "--foo"}, 2, Stream::Err, Expect::Exact,
                        "error: unexpected argument '--foo' found\n\nUsage: nuvracli box list [OPTIONS]\n\n"
                        "For more information, try '--help'.\n"},
        CommandLineCase{"NegativePositionalNeedsDashes", {"box", "delete", "-7"}, 2, Stream::Err, Expect::StartsWith,
                        "error: unexpected argument '-7' found\n\n  tip: to pass '-7' as a value, use '-- -7'\n\n"
                        "Usage: nuvracli box delete [OPTIONS] <BOX_ID>\n"},
        CommandLineCase{"NegativeValueNeedsEquals",
                        {"history", "query", "--ids", "1", "--begin", "0", "--end", "1", "--limit", "-100"}, 2,
                        Stream::Err, Expect::StartsWith,
                        "error: a value is required for '--limit <LIMIT>' but none was supplied\n\n"
                        "  tip: to pass '-100' as a value, use '--limit=-100'\n"},
        CommandLineCase{"MissingValueAtTheEnd", {"config", "set", "--server"}, 2, Stream::Err, Expect::StartsWith,
                        "error: a value is required for '--server <SERVER>' but none was supplied\n\n"
                        "Usage: nuvracli config set [OPTIONS]\n"},
        CommandLineCase{"BoxIdTakesTheNextOption", {"dmon", "get-value", "--box-id", "--box-no", "X"}, 2,
                        Stream::Err, Expect::StartsWith,
                        "error: invalid value '--box-no' for '--box-id <BOX_ID>': invalid digit found in string\n"},
        CommandLineCase{"TimeoutOutOfRange", {"dmon", "get-value", "--timeout", "2147483648"}, 2, Stream::Err,
                        Expect::StartsWith,
                        "error: invalid value '2147483648' for '--timeout <TIMEOUT>': "
                        "2147483648 is not in -2147483648..=2147483647\n"},
        CommandLineCase{"NoticeTypeOutOfRange", {"contact", "add", "Li", "--notice-type", "2147483648"}, 2,
                        Stream::Err, Expect::StartsWith,
                        "error: invalid value '2147483648' for '--notice-type <NOTICE_TYPE>': "
                        "2147483648 is not in -2147483648..=2147483647\n"},
        CommandLineCase{"ParentOutOfRange", {"group", "add", "g", "--parent", "9223372036854775808"}, 2, Stream::Err,
                        Expect::StartsWith,
                        "error: invalid value '9223372036854775808' for '--parent <PARENT>': "
                        "number too large to fit in target type\n"},
        CommandLineCase{"NotAnInteger", {"box", "info", "x"}, 2, Stream::Err, Expect::StartsWith,
                        "error: invalid value 'x' for '<BOX_ID>': invalid digit found in string\n"},
        CommandLineCase{"InvalidUtf8", {"box", "get", "\xff\xfe"}, 2, Stream::Err, Expect::StartsWith,
                        "error: invalid UTF-8 was detected in one or more arguments\n"}),
    [](const testing::TestParamInfo<CommandLineCase>& info) { return std::string(info.param.name); });

// Only the last path component of argv[0] becomes the program name in usage, so
// "/opt/somewhere/nc-tool" prints as nc-tool. HOME points at a fresh temporary directory.
TEST(StartUp, NamesTheProgramByTheFileNameItWasStartedAs) {
    TempHome home;
    RunResult result = run_process(cli_binary(), {"/opt/somewhere/nc-tool", "box", "get"},
                                   {{"HOME", home.path()}, {"PATH", "/usr/bin:/bin"}});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("\nUsage: nc-tool box get [OPTIONS] <BOX_NO>\n"), std::string::npos) << result.err;
}

// Both LANG and LANGUAGE are set to Chinese, yet matcher errors must stay English.
TEST(StartUp, MatcherTextsAreEnglishInAChineseLocale) {
    RunResult result = run_cli({"box", "get"}, {{"LANG", "zh_CN.UTF-8"}, {"LANGUAGE", "zh_CN"}});
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(result.err.starts_with("error: the following required arguments were not provided:\n")) << result.err;
}

class BeforeMatching : public CliTest {};

// Each of these argument lists ends before a command runs, so the temporary home must still be
// empty. That shows nothing is created or written there on help, version or a usage error.
TEST_F(BeforeMatching, NothingIsWrittenForHelpVersionOrUsageErrors) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{}, {"--help"}, {"-V"}, {"box", "get"}, {"config", "set", "--bad"}}) {
        SCOPED_TRACE(testing::PrintToString(args));
        RunResult result = run(args);
        EXPECT_THAT(result.status, testing::AnyOf(0, 2));  // help and version, or a usage error
        EXPECT_TRUE(std::filesystem::is_empty(home_.path()));
    }
}

TEST(StartUp, AFailedWriteOfTheHelpIsAFailureNotACrash) {
    // /dev/full rejects every write, so printing help fails. `exec` replaces the shell, making the
    // exit status the CLI's own, and the binary path reaches the script as $0.
    RunResult result = run_process("/bin/sh", {"sh", "-c", "exec \"$0\" --help > /dev/full", cli_binary()},
                                   {{"PATH", "/usr/bin:/bin"}});
    // A write failure is an ordinary failure with status 1 and a message on stderr, not status 2
    // and not a signal.
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("failed to write to standard output"), std::string::npos) << result.err;
}

// A command line that matched reaches the command, which succeeds, and --json anywhere selects
// the JSON forms.
class JsonAnywhere : public CliTest, public testing::WithParamInterface<std::vector<std::string>> {};

// The combined first character is checked because this test does not fix which stream the JSON
// form lands on.
TEST_P(JsonAnywhere, SelectsTheJsonForm) {
    RunResult result = run(GetParam());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ((result.out + result.err).substr(0, 1), "{") << result.out << result.err;
}

// --json is accepted before the family, between family and subcommand, and after the subcommand.
INSTANTIATE_TEST_SUITE_P(Placements, JsonAnywhere,
                         testing::Values(std::vector<std::string>{"--json", "config", "show"},
                                         std::vector<std::string>{"config", "--json", "show"},
                                         std::vector<std::string>{"config", "show", "--json"}));

class WithoutJson : public CliTest {};

// `config set` prints a status message, whose form differs by mode (`config show` prints
// pretty JSON in both).
TEST_F(WithoutJson, TheTextFormIsUsed) {
    // `config set` with no options still succeeds. The second check guards against the non-JSON
    // text being an error message.
    RunResult result = run({"config", "set"});
    EXPECT_EQ(result.status, 0);
    EXPECT_FALSE((result.out + result.err).starts_with("{")) << result.out << result.err;
    EXPECT_FALSE(result.err.starts_with("error:")) << result.err;
}

// Every subcommand of the tree: its required arguments alone are accepted, and a command line
// that leaves any one of them out is rejected, naming it.
struct Leaf {
    std::vector<std::string> path;
    const CommandSpec* spec;
};

// Walks two levels only. A top-level command that needs no subcommand (such as location) is itself
// a leaf, and every subcommand of any top-level command is a leaf under its two-word path.
std::vector<Leaf> every_leaf() {
    std::vector<Leaf> leaves;
    for (const CommandSpec& command : cli_definition().subcommands) {
        if (!command.needs_subcommand()) leaves.push_back({{std::string(command.name)}, &command});
        for (const CommandSpec& sub : command.subcommands) {
            leaves.push_back({{std::string(command.name), std::string(sub.name)}, &sub});
        }
    }
    return leaves;
}

// A value every argument type accepts, so that positionals may shift without a type error.
constexpr const char* kAnyValue = "1";

// The words of the required arguments, leaving out the one at `skipped` (none when out of range).
std::vector<std::string> required_words(const Leaf& leaf, size_t skipped) {
    // Options are emitted as their long name followed by a value, positionals as a bare value.
    // Passing args.size() as `skipped` keeps all of them. For example, skipping --begin in
    // `history query` yields "history query --ids 1 --end 1".
    std::vector<std::string> words = leaf.path;
    for (size_t i = 0; i < leaf.spec->args.size(); ++i) {
        const ArgSpec& arg = leaf.spec->args[i];
        if (arg.presence != Presence::Required || i == skipped) continue;
        if (!arg.positional) words.push_back(long_name(arg));
        words.push_back(kAnyValue);
    }
    return words;
}

// Leaving out a positional shifts the later ones forward, so the last one is reported.
std::string reported_missing(const CommandSpec& spec, const ArgSpec& left_out) {
    // An option is reported under its own name. For a positional, the remaining values fill the
    // earlier slots: for `box add <BOX_NO> <PASSWORD>`, dropping BOX_NO leaves "box add 1", so
    // <PASSWORD> is the one reported.
    if (!left_out.positional) return display_name(left_out);
    const ArgSpec* last = &left_out;
    for (const ArgSpec& arg : spec.args) {
        if (arg.positional && arg.presence == Presence::Required) last = &arg;
    }
    return display_name(*last);
}

TEST(WholeTree, RequiredArgumentsSufficeAndEachOneIsNeeded) {
    std::vector<Leaf> leaves = every_leaf();
    // Pins the number of leaves, so adding or removing a command forces this count, and the walk,
    // to be looked at again.
    ASSERT_EQ(leaves.size(), 46u);
    for (const Leaf& leaf : leaves) {
        SCOPED_TRACE(testing::PrintToString(leaf.path));
        std::vector<std::string> words = required_words(leaf, leaf.spec->args.size());
        // The matcher expects the program name first, and these views point into `words`, which
        // lives until the end of the iteration.
        std::vector<std::string_view> argv{"nuvracli"};
        argv.insert(argv.end(), words.begin(), words.end());
        auto matches = match_command_line(cli_definition(), argv);
        ASSERT_TRUE(matches) << matches.error().text;
        // Matching alone is not enough: the matches must also convert into a command, so a type or
        // required-value rule there would fail here too.
        auto cli = cli_from_matches(*matches);
        EXPECT_TRUE(cli) << cli.error().message;

        for (size_t i = 0; i < leaf.spec->args.size(); ++i) {
            const ArgSpec& arg = leaf.spec->args[i];
            if (arg.presence != Presence::Required) continue;
            SCOPED_TRACE(arg.id);
            // This half runs the real binary, checking the printed report and status rather than
            // the in-process result.
            RunResult result = run_cli(required_words(leaf, i));
            EXPECT_EQ(result.status, 2);
            EXPECT_TRUE(result.err.starts_with("error: the following required arguments were not provided:\n  " +
                                               reported_missing(*leaf.spec, arg) + "\n"))
                << result.err;
        }
    }
}

}  // namespace
}  // namespace nuvracli::e2e
