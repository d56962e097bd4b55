// The parsed command line as plain typed values: Cli, Commands and the family values.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <variant>

namespace nuvracli {

// Each family holds one struct per subcommand and a Value variant in the same order as its table
// in commands.cpp; a defaulted Value holds the first alternative, and operator== lets the tests
// compare whole values.
struct ConfigCommands {
    struct Set {
        // nullopt means the option was not given; an empty string means it was given with an empty
        // value.
        std::optional<std::string> server{}, login_mode{};
        bool operator==(const Set&) const = default;
    };
    struct Show { bool operator==(const Show&) const = default; };
    struct Reset { bool operator==(const Reset&) const = default; };
    using Value = std::variant<Set, Show, Reset>;
};

struct AuthCommands {
    struct Login {
        // All six are optional at this stage, so login never fails to convert.
        std::optional<std::string> username{}, password{}, server{}, client_id{}, client_secret{}, login_mode{};
        bool operator==(const Login&) const = default;
    };
    struct Token { bool operator==(const Token&) const = default; };
    struct Logout { bool operator==(const Logout&) const = default; };
    using Value = std::variant<Login, Token, Logout>;
};

struct BoxCommands {
    // false unless --all is given.
    struct List { bool all = false; bool operator==(const List&) const = default; };
    struct Get { std::string box_no{}; bool operator==(const Get&) const = default; };
    struct Add {
        std::string box_no{}, password{};
        // With no alias, box add uses box_no as the alias.
        std::optional<std::string> alias{}, group{};
        bool operator==(const Add&) const = default;
    };
    // Box IDs are signed 64-bit, and negatives are accepted, e.g. box delete -- -7 gives -7.
    struct Rename { int64_t box_id = 0; std::string alias{}; bool operator==(const Rename&) const = default; };
    struct Delete { int64_t box_id = 0; bool operator==(const Delete&) const = default; };
    struct Info { int64_t box_id = 0; bool operator==(const Info&) const = default; };
    struct Memo { int64_t box_id = 0; std::string content{}; bool operator==(const Memo&) const = default; };
    using Value = std::variant<List, Get, Add, Rename, Delete, Info, Memo>;
};

struct GroupCommands {
    struct List { bool operator==(const List&) const = default; };
    struct Add {
        std::string name{};
        // nullopt when --parent is not given.
        std::optional<int64_t> parent{};
        bool operator==(const Add&) const = default;
    };
    struct Rename { int64_t group_id = 0; std::string name{}; bool operator==(const Rename&) const = default; };
    struct Delete { int64_t group_id = 0; bool operator==(const Delete&) const = default; };
    using Value = std::variant<List, Add, Rename, Delete>;
};

struct DmonCommands {
    struct List { int64_t box_id = 0; bool operator==(const List&) const = default; };
    struct GetValue {
        // The box can be named by box_id or by box_no; both are optional, so neither is required
        // here.
        std::optional<int64_t> box_id{};
        std::optional<std::string> box_no{}, ids{}, names{}, groupnames{};
        int32_t timeout = 6000;
        bool operator==(const GetValue&) const = default;
    };
    struct SetValue {
        std::optional<int64_t> box_id{};
        // id is text, so a value like 0012 keeps its leading zeros.
        std::optional<std::string> box_no{}, id{}, name{}, groupname{};
        std::string value{};
        bool operator==(const SetValue&) const = default;
    };
    struct Groups { int64_t box_id = 0; bool operator==(const Groups&) const = default; };
    struct Delete { int64_t box_id = 0; std::string ids{}; bool operator==(const Delete&) const = default; };
    using Value = std::variant<List, GetValue, SetValue, Groups, Delete>;
};

struct HistoryCommands {
    struct Query {
        std::string ids{};
        int64_t begin = 0, end = 0;
        // The tests expect these same values when the flags are left out: limit -500, tr 3, tz
        // Asia/Shanghai, granularity and fill 0.
        int32_t granularity = 0, limit = -500, tr = 3;
        std::string tz = "Asia/Shanghai";
        int32_t fill = 0;
        bool operator==(const Query&) const = default;
    };
    struct List { int64_t box_id = 0; bool operator==(const List&) const = default; };
    struct Delete { int64_t box_id = 0; std::string ids{}; bool operator==(const Delete&) const = default; };
    using Value = std::variant<Query, List, Delete>;
};

struct AlarmCommands {
    struct List { int64_t box_id = 0; bool operator==(const List&) const = default; };
    struct History {
        int64_t box_id = 0, begin = 0, end = 0;
        // nullopt when --limit is not given; the other three fields are required.
        std::optional<int32_t> limit{};
        bool operator==(const History&) const = default;
    };
    struct Confirm { int64_t uid = 0; bool operator==(const Confirm&) const = default; };
    struct Groups { int64_t box_id = 0; bool operator==(const Groups&) const = default; };
    struct AddGroup {
        int64_t box_id = 0;
        std::string name{};
        std::optional<std::string> contacts{};
        bool operator==(const AddGroup&) const = default;
    };
    struct DeleteGroup { int64_t box_id = 0, uid = 0; bool operator==(const DeleteGroup&) const = default; };
    struct Delete { int64_t box_id = 0; std::string ids{}; bool operator==(const Delete&) const = default; };
    using Value = std::variant<List, History, Confirm, Groups, AddGroup, DeleteGroup, Delete>;
};

struct ContactCommands {
    struct List { bool operator==(const List&) const = default; };
    struct Get { int64_t uid = 0; bool operator==(const Get&) const = default; };
    struct Add {
        std::string name{};
        std::optional<std::string> email{}, phone{};
        // 0 when it is not given, as contact add Li shows in the tests.
        int32_t notice_type = 0;
        bool operator==(const Add&) const = default;
    };
    struct Update {
        int64_t uid = 0;
        std::optional<std::string> name{}, email{}, phone{};
        bool operator==(const Update&) const = default;
    };
    struct Delete { int64_t uid = 0; bool operator==(const Delete&) const = default; };
    using Value = std::variant<List, Get, Add, Update, Delete>;
};

struct DeviceCommands {
    struct List { int64_t box_id = 0; bool operator==(const List&) const = default; };
    // A 32-bit field, unlike the 64-bit IDs elsewhere; 0 when the positional argument is left out.
    struct Drivers { int32_t box_type = 0; bool operator==(const Drivers&) const = default; };
    struct Registers { int64_t device_id = 0; bool operator==(const Registers&) const = default; };
    using Value = std::variant<List, Drivers, Registers>;
};

struct ControlCommands {
    struct List { bool operator==(const List&) const = default; };
    struct Get { int64_t group_id = 0; bool operator==(const Get&) const = default; };
    // Held as raw text and not parsed as JSON here, e.g. {"a":1} is stored as typed.
    struct Add { std::string json_data{}; bool operator==(const Add&) const = default; };
    struct Delete { std::string ids{}; bool operator==(const Delete&) const = default; };
    struct Write {
        // Both are optional, so the target can be given by uid or by name; only value is required.
        std::optional<int64_t> uid{};
        std::optional<std::string> name{};
        std::string value{};
        bool operator==(const Write&) const = default;
    };
    using Value = std::variant<List, Get, Add, Delete, Write>;
};

// The only top-level command without subcommands; ids is plain text, and "1,2,x" is accepted
// unchecked at this stage.
struct LocationCommand { std::string ids{}; bool operator==(const LocationCommand&) const = default; };

// One alternative per top-level command, in the order of the command tree.
using Commands = std::variant<ConfigCommands::Value, AuthCommands::Value, BoxCommands::Value,
                              GroupCommands::Value, DmonCommands::Value, HistoryCommands::Value,
                              AlarmCommands::Value, ContactCommands::Value, DeviceCommands::Value,
                              ControlCommands::Value, LocationCommand>;

// A default Cli has json false, and its command holds ConfigCommands::Set{}, because each variant
// defaults to its first alternative.
struct Cli {
    bool json = false;
    Commands command{};
    bool operator==(const Cli&) const = default;
};

// Only declared here, since the conversion functions take it by reference.
struct Matches;

// The matches and the typed values disagree (no subcommand, an unknown one, a missing value).
// Shown like a usage error; after a successful match against the tree it cannot happen.
struct MatchingError {
    std::string message{};
};

// The global flag `json` first, then the command.
std::expected<Cli, MatchingError> cli_from_matches(const Matches& top);

// Same walk and errors as cli_from_matches, minus the json flag.
std::expected<Commands, MatchingError> commands_from_matches(const Matches& top);

}  // namespace nuvracli
