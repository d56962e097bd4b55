/*
 * Holds the whole command-line tree as constexpr tables, plus the lookups and name spellings the
 * matcher uses. Shared ArgSpec values are built once and reused across commands. Each family's
 * argument arrays feed a CommandSpec array, and those arrays become the subcommands of kCommands.
 * kTop ties them under the program name with the global --json flag and the build version. The
 * box-type help text is assembled at compile time from the model names, and the name helpers turn
 * an ArgSpec's snake_case id into the spellings seen in help and errors.
 */
#include "cli/tree.h"

#include <array>
#include <cctype>

#include "api/box_models.h"
#include "build_config.h"

namespace nuvracli {

namespace {

using enum ValueType;

// "Box type: 0=Alder, 1=Birch, ..." for the first four codes, spelled from the model names.
constexpr std::string_view kBoxTypeHelpPrefix = "Box type: ";
constexpr size_t kBoxTypeHelpCodes = 4;
// Each code is written as the single character '0' + code, so more than ten codes would print
// characters past '9'; the second bound keeps every index into kBoxModelNames in range.
static_assert(kBoxTypeHelpCodes <= 10 && kBoxTypeHelpCodes <= kBoxModelNames.size());

// Counts the exact length of the text built below: the prefix, then for each code a two-character
// separator except before the first, two characters for the digit and "=", and the name. With the
// 10-character prefix and two names of 5 characters, that is 10 + (0+2+5) + (2+2+5) = 26.
constexpr size_t box_type_help_size() {
    size_t size = kBoxTypeHelpPrefix.size();
    for (size_t code = 0; code < kBoxTypeHelpCodes; ++code) {
        size += (code == 0 ? 0 : 2) + 2 + kBoxModelNames[code].size();
    }
    return size;
}

// Fills an array sized by box_type_help_size at compile time; both loops must add the same pieces
// in the same order, since put writes with no bound check and a mismatch would stop this being a
// constant expression or leave trailing zero characters.
constexpr auto kBoxTypeHelpChars = [] {
    std::array<char, box_type_help_size()> text{};
    size_t at = 0;
    auto put = [&](std::string_view part) {
        for (char c : part) text[at++] = c;
    };
    put(kBoxTypeHelpPrefix);
    for (size_t code = 0; code < kBoxTypeHelpCodes; ++code) {
        if (code != 0) put(", ");
        text[at++] = static_cast<char>('0' + code);
        put("=");
        put(kBoxModelNames[code]);
    }
    return text;
}();

// A view of the array with no terminating null; the array has static storage, so the view stays
// valid for the whole program.
constexpr std::string_view kBoxTypeHelp{kBoxTypeHelpChars.data(), kBoxTypeHelpChars.size()};

// Arguments that several subcommands share.
constexpr ArgSpec kServer = option("server", Text, "Server URL");
// Shown as <MODE> in help and messages instead of the upper-cased id <LOGIN_MODE>.
constexpr ArgSpec kLoginMode =
    option("login_mode", Text, "Login mode: \"developer\" (client_credentials) or \"user\" (password)")
        .value_name("MODE");
// Reused by many commands; as a positional it takes its number from where each argument list
// places it.
constexpr ArgSpec kBoxId = positional("box_id", I64, "Nuvra ID");
constexpr ArgSpec kBoxNo = positional("box_no", Text, "Nuvra serial number");
// The option form of box_no, offered beside an optional --box-id so either one can name the box.
constexpr ArgSpec kBoxNoAlternative = option("box_no", Text, "Nuvra serial number (alternative to box_id)");
constexpr ArgSpec kGroupId = positional("group_id", I64, "Group ID");
constexpr ArgSpec kContactUid = positional("uid", I64, "Contact UID");
// Options are optional by default, so required() is what makes these two mandatory.
constexpr ArgSpec kBegin = option("begin", I64, "Begin time (millisecond timestamp)").required();
constexpr ArgSpec kEnd = option("end", I64, "End time (millisecond timestamp)").required();
constexpr ArgSpec kValueToWrite = option("value", Text, "Value to write").required();

// One-element arrays give every command whose only argument is an ID a stable array for its span
// to point at.
constexpr ArgSpec kBoxIdOnly[] = {kBoxId};
constexpr ArgSpec kGroupIdOnly[] = {kGroupId};
constexpr ArgSpec kContactUidOnly[] = {kContactUid};

// config
constexpr ArgSpec kConfigSetArgs[] = {kServer, kLoginMode};
// Subcommands without an argument list get the empty span default.
constexpr CommandSpec kConfigCommands[] = {
    {"set", "Set configuration values", kConfigSetArgs},
    {"show", "Show current configuration"},
    {"reset", "Reset configuration to defaults"},
};

// auth
constexpr ArgSpec kAuthLoginArgs[] = {
    option("username", Text, "Tolvane username (for password grant)").short_name('u'),
    option("password", Text, "Tolvane password (for password grant)").short_name('p'),
    kServer,
    option("client_id", Text, "Developer client ID (for developer mode)"),
    option("client_secret", Text, "Developer client secret (for developer mode)"),
    kLoginMode,
};
// All of login's arguments are optional here, so the table alone does not tie username to password
// or client ID to secret.
constexpr CommandSpec kAuthCommands[] = {
    {"login", "Login and obtain access token", kAuthLoginArgs},
    {"token", "Show current cached token info"},
    {"logout", "Clear cached token"},
};

// box
constexpr ArgSpec kBoxListArgs[] = {flag("all", "Show all devices (default: online only)").short_name('a')};
constexpr ArgSpec kBoxGetArgs[] = {kBoxNo};
constexpr ArgSpec kBoxAddArgs[] = {
    kBoxNo,
    positional("password", Text, "Nuvra password"),
    option("alias", Text, "Alias name"),
    option("group", Text, "Group name"),
};
constexpr ArgSpec kBoxRenameArgs[] = {kBoxId, positional("alias", Text, "New alias")};
constexpr ArgSpec kBoxMemoArgs[] = {kBoxId, positional("content", Text, "Memo content")};
// Delete and info point their spans at the same kBoxIdOnly array that commands in other families
// also use.
constexpr CommandSpec kBoxCommands[] = {
    {"list", "List Nuvra devices", kBoxListArgs},
    {"get", "Get Nuvra by serial number", kBoxGetArgs},
    {"add", "Add a new Nuvra", kBoxAddArgs},
    {"rename", "Rename an Nuvra", kBoxRenameArgs},
    {"delete", "Delete an Nuvra", kBoxIdOnly},
    {"info", "Get Nuvra detailed info", kBoxIdOnly},
    {"memo", "Set Nuvra memo/note", kBoxMemoArgs},
};

// group
constexpr ArgSpec kGroupAddArgs[] = {
    positional("name", Text, "Group name"),
    option("parent", I64, "Parent group ID"),
};
constexpr ArgSpec kGroupRenameArgs[] = {kGroupId, positional("name", Text, "New name")};
constexpr CommandSpec kGroupCommands[] = {
    {"list", "List all groups"},
    {"add", "Add a new Nuvra group", kGroupAddArgs},
    {"rename", "Rename an Nuvra group", kGroupRenameArgs},
    {"delete", "Delete an Nuvra group", kGroupIdOnly},
};

// dmon
constexpr ArgSpec kDmonGetValueArgs[] = {
    option("box_id", I64, "Nuvra ID (use -- before negative IDs)").allow_hyphen_values(),
    kBoxNoAlternative,
    option("ids", Text, "Comma-separated monitoring point IDs"),
    option("names", Text, "Comma-separated monitoring point names"),
    option("groupnames", Text, "Comma-separated group names (used with --names for disambiguation)"),
    option("timeout", I32, "Timeout in milliseconds").defaults_to("6000"),
};
// Here box_id is an option rather than the shared positional, and neither it nor --box-no is
// required, so the table leaves the choice open; the same holds for --id and --name.
// allow_hyphen_values lets a word such as -5 be taken as the box ID.
constexpr ArgSpec kDmonSetValueArgs[] = {
    option("box_id", I64, "Nuvra ID").allow_hyphen_values(),
    kBoxNoAlternative,
    option("id", Text, "Monitoring point ID (alternative to --name)"),
    option("name", Text, "Monitoring point name (alternative to --id)"),
    option("groupname", Text, "Group name (used with --name for disambiguation)"),
    kValueToWrite,
};
// Unlike get-value, the box ID here is the required positional and --ids must be given.
constexpr ArgSpec kDmonDeleteArgs[] = {kBoxId, option("ids", Text, "Comma-separated monitoring point IDs").required()};
constexpr CommandSpec kDmonCommands[] = {
    {"list", "List monitoring points for a box", kBoxIdOnly},
    {"get-value", "Get monitoring point values", kDmonGetValueArgs},
    {"set-value", "Write a value to a monitoring point", kDmonSetValueArgs},
    {"groups", "List monitoring point groups", kBoxIdOnly},
    {"delete", "Delete monitoring points", kDmonDeleteArgs},
};

// history
constexpr ArgSpec kHistoryQueryArgs[] = {
    option("ids", Text, "Comma-separated channel IDs").required(),
    kBegin,
    kEnd,
    option("granularity", I32, "Granularity: 0=raw, 1=minute, 2=hour, 3=day").defaults_to("0"),
    option("limit", I32, "Max records (negative = latest N records)").defaults_to("-500"),
    option("tr", I32, "Time range type: 0=open-open, 1=open-close, 2=close-open, 3=close-close").defaults_to("3"),
    option("tz", Text, "Timezone string").defaults_to("Asia/Shanghai"),
    option("fill", I32, "Fill mode: 0=none").defaults_to("0"),
};
// Mirrors dmon delete: the box ID positional plus a required --ids.
constexpr ArgSpec kHistoryDeleteArgs[] = {kBoxId, option("ids", Text, "Comma-separated item IDs").required()};
constexpr CommandSpec kHistoryCommands[] = {
    {"query", "Query historical data", kHistoryQueryArgs},
    {"list", "List history record items for a box", kBoxIdOnly},
    {"delete", "Delete history record items", kHistoryDeleteArgs},
};

// alarm
constexpr ArgSpec kAlarmHistoryArgs[] = {kBoxId, kBegin, kEnd, option("limit", I32, "Max number of records")};
// The alarm's own UID is the positional here, not a box ID.
constexpr ArgSpec kAlarmConfirmArgs[] = {positional("uid", I64, "Alarm UID")};
constexpr ArgSpec kAlarmAddGroupArgs[] = {
    kBoxId,
    positional("name", Text, "Group name"),
    option("contacts", Text, "Comma-separated contact UIDs"),
};
constexpr ArgSpec kAlarmDeleteGroupArgs[] = {kBoxId, positional("uid", I64, "Group UID")};
// Same shape as the other delete commands that take comma-separated IDs: required --ids after the
// box ID.
constexpr ArgSpec kAlarmDeleteArgs[] = {kBoxId, option("ids", Text, "Comma-separated alarm item IDs").required()};
constexpr CommandSpec kAlarmCommands[] = {
    {"list", "List alarm items for a box", kBoxIdOnly},
    {"history", "Get alarm history", kAlarmHistoryArgs},
    {"confirm", "Confirm an alarm", kAlarmConfirmArgs},
    {"groups", "List alarm groups", kBoxIdOnly},
    {"add-group", "Add an alarm group", kAlarmAddGroupArgs},
    {"delete-group", "Delete an alarm group", kAlarmDeleteGroupArgs},
    {"delete", "Delete alarm items", kAlarmDeleteArgs},
};

// contact
constexpr ArgSpec kContactAddArgs[] = {
    positional("name", Text, "Contact name"),
    option("email", Text, "Email address"),
    option("phone", Text, "Phone number"),
    option("notice_type", I32, "Notice type: 0=none, 1=sms, 2=voice, 3=both").defaults_to("0"),
};
// Only the UID is required; each field option may be left out.
constexpr ArgSpec kContactUpdateArgs[] = {
    kContactUid,
    option("name", Text, "New name"),
    option("email", Text, "New email"),
    option("phone", Text, "New phone"),
};
constexpr CommandSpec kContactCommands[] = {
    {"list", "List all contacts"},
    {"get", "Get a contact by UID", kContactUidOnly},
    {"add", "Add a new contact", kContactAddArgs},
    {"update", "Update a contact", kContactUpdateArgs},
    {"delete", "Delete a contact", kContactUidOnly},
};

// device
constexpr ArgSpec kDeviceDriversArgs[] = {positional("box_type", I32, kBoxTypeHelp).defaults_to("0")};
constexpr ArgSpec kDeviceRegistersArgs[] = {positional("device_id", I64, "Device ID")};
// The drivers box_type is positional but has a default of "0", so defaults_to turns it from
// required to Default and it may be omitted; its help is the generated box-type text.
constexpr CommandSpec kDeviceCommands[] = {
    {"list", "List devices for a box", kBoxIdOnly},
    {"drivers", "List available drivers for a box type", kDeviceDriversArgs},
    {"registers", "Get register info for a device", kDeviceRegistersArgs},
};

// control
constexpr ArgSpec kControlAddArgs[] = {positional("json_data", Text, "JSON string with group definition")};
constexpr ArgSpec kControlDeleteArgs[] = {option("ids", Text, "Comma-separated group IDs").required()};
// uid and name are both optional here; only the value to write is required.
constexpr ArgSpec kControlWriteArgs[] = {
    option("uid", I64, "Group UID"),
    option("name", Text, "Group name (alternative to uid)"),
    kValueToWrite,
};
constexpr CommandSpec kControlCommands[] = {
    {"list", "List all control groups"},
    {"get", "Get a control group by ID", kGroupIdOnly},
    {"add", "Add a control group from JSON", kControlAddArgs},
    {"delete", "Delete control groups", kControlDeleteArgs},
    {"write", "Write value to a control group", kControlWriteArgs},
};

// location, a leaf
constexpr ArgSpec kLocationArgs[] = {positional("ids", Text, "Comma-separated Nuvra IDs")};

// The ten families pass an empty argument list and a subcommand table, so needs_subcommand is true
// for them; location passes only arguments and no subcommands, making it a leaf that runs
// directly.
constexpr CommandSpec kCommands[] = {
    {"config", "Manage configuration", {}, kConfigCommands},
    {"auth", "Authentication and token management", {}, kAuthCommands},
    {"box", "Nuvra device management", {}, kBoxCommands},
    {"group", "Nuvra group management", {}, kGroupCommands},
    {"dmon", "Data monitoring point management", {}, kDmonCommands},
    {"history", "Historical data management", {}, kHistoryCommands},
    {"alarm", "Alarm management", {}, kAlarmCommands},
    {"contact", "Alarm contact management", {}, kContactCommands},
    {"device", "Device and driver management", {}, kDeviceCommands},
    {"control", "Unified write group (control) management", {}, kControlCommands},
    {"location", "Get Nuvra geographic locations", kLocationArgs},
};

// everywhere() sets global, so --json is accepted and listed on every command under the top one.
constexpr ArgSpec kTopArgs[] = {
    flag("json", "Output in JSON format (for AI agent consumption)").everywhere(),
};

// Only the top command carries a version, taken from the build configuration.
constexpr CommandSpec kTop{"nuvracli", "Agent-native CLI for Nuvra IoT platform API", kTopArgs, kCommands,
                           build::version};

// The help and version flags sit in no argument table; the matcher reaches them through the
// accessors below.
constexpr ArgSpec kHelpFlag = flag("help", "Print help").short_name('h');
constexpr ArgSpec kVersionFlag = flag("version", "Print version").short_name('V');

}  // namespace

// Each accessor returns a reference to a namespace-scope constexpr object, valid for the whole
// run.
const CommandSpec& cli_definition() { return kTop; }

const ArgSpec& help_flag() { return kHelpFlag; }

const ArgSpec& version_flag() { return kVersionFlag; }

// Searches only the direct children, in table order, by exact name; returns nullptr for an unknown
// name or for a leaf, whose subcommand span is empty.
const CommandSpec* find_subcommand(const CommandSpec& command, std::string_view name) {
    for (const CommandSpec& sub : command.subcommands) {
        if (sub.name == name) return &sub;
    }
    return nullptr;
}

// Replaces each underscore with a hyphen and keeps every other character, so client_id becomes
// --client-id.
std::string long_name(const ArgSpec& arg) {
    std::string name = "--";
    for (char c : arg.id) name += c == '_' ? '-' : c;
    return name;
}

// A non-empty override wins, so login_mode gives MODE. Otherwise each character is upper-cased and
// underscores stay; the cast to unsigned char comes first because std::toupper needs a
// non-negative value.
std::string value_name(const ArgSpec& arg) {
    if (!arg.value_name_override.empty()) return std::string(arg.value_name_override);
    std::string name;
    for (char c : arg.id) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// Positionals are checked first, so they are always bracketed: uid gives <UID>. A flag takes no
// value and shows only its long name, while other options add the value name, as in --login-mode
// <MODE>.
std::string display_name(const ArgSpec& arg) {
    if (arg.positional) return "<" + value_name(arg) + ">";
    if (!arg.takes_value()) return long_name(arg);
    return long_name(arg) + " <" + value_name(arg) + ">";
}

}  // namespace nuvracli
