// The parsed command line as plain typed values: Cli, Commands and the family values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace nuvracli {

struct ConfigCommands {
    struct Set { std::optional<std::string> server, login_mode; };
    struct Show {};
    struct Reset {};
    using Value = std::variant<Set, Show, Reset>;
};

struct AuthCommands {
    struct Login {
        std::optional<std::string> username, password, server, client_id, client_secret, login_mode;
    };
    struct Token {};
    struct Logout {};
    using Value = std::variant<Login, Token, Logout>;
};

struct BoxCommands {
    struct List { bool all = false; };
    struct Get { std::string box_no; };
    struct Add {
        std::string box_no, password;
        std::optional<std::string> alias, group;
    };
    struct Rename { int64_t box_id = 0; std::string alias; };
    struct Delete { int64_t box_id = 0; };
    struct Info { int64_t box_id = 0; };
    struct Memo { int64_t box_id = 0; std::string content; };
    using Value = std::variant<List, Get, Add, Rename, Delete, Info, Memo>;
};

struct GroupCommands {
    struct List {};
    struct Add { std::string name; std::optional<int64_t> parent; };
    struct Rename { int64_t group_id = 0; std::string name; };
    struct Delete { int64_t group_id = 0; };
    using Value = std::variant<List, Add, Rename, Delete>;
};

struct DmonCommands {
    struct List { int64_t box_id = 0; };
    struct GetValue {
        std::optional<int64_t> box_id;
        std::optional<std::string> box_no, ids, names, groupnames;
        int32_t timeout = 6000;
    };
    struct SetValue {
        std::optional<int64_t> box_id;
        std::optional<std::string> box_no, id, name, groupname;
        std::string value;
    };
    struct Groups { int64_t box_id = 0; };
    struct Delete { int64_t box_id = 0; std::string ids; };
    using Value = std::variant<List, GetValue, SetValue, Groups, Delete>;
};

struct HistoryCommands {
    struct Query {
        std::string ids;
        int64_t begin = 0, end = 0;
        int32_t granularity = 0, limit = -500, tr = 3;
        std::string tz = "Asia/Shanghai";
        int32_t fill = 0;
    };
    struct List { int64_t box_id = 0; };
    struct Delete { int64_t box_id = 0; std::string ids; };
    using Value = std::variant<Query, List, Delete>;
};

struct AlarmCommands {
    struct List { int64_t box_id = 0; };
    struct History { int64_t box_id = 0, begin = 0, end = 0; std::optional<int32_t> limit; };
    struct Confirm { int64_t uid = 0; };
    struct Groups { int64_t box_id = 0; };
    struct AddGroup { int64_t box_id = 0; std::string name; std::optional<std::string> contacts; };
    struct DeleteGroup { int64_t box_id = 0, uid = 0; };
    struct Delete { int64_t box_id = 0; std::string ids; };
    using Value = std::variant<List, History, Confirm, Groups, AddGroup, DeleteGroup, Delete>;
};

struct ContactCommands {
    struct List {};
    struct Get { int64_t uid = 0; };
    struct Add {
        std::string name;
        std::optional<std::string> email, phone;
        int32_t notice_type = 0;
    };
    struct Update { int64_t uid = 0; std::optional<std::string> name, email, phone; };
    struct Delete { int64_t uid = 0; };
    using Value = std::variant<List, Get, Add, Update, Delete>;
};

struct DeviceCommands {
    struct List { int64_t box_id = 0; };
    struct Drivers { int32_t box_type = 0; };
    struct Registers { int64_t device_id = 0; };
    using Value = std::variant<List, Drivers, Registers>;
};

struct ControlCommands {
    struct List {};
    struct Get { int64_t group_id = 0; };
    struct Add { std::string json_data; };
    struct Delete { std::string ids; };
    struct Write { std::optional<int64_t> uid; std::optional<std::string> name; std::string value; };
    using Value = std::variant<List, Get, Add, Delete, Write>;
};

struct LocationCommand { std::string ids; };

// One alternative per top-level command, in the order of the command tree.
using Commands = std::variant<ConfigCommands::Value, AuthCommands::Value, BoxCommands::Value,
                              GroupCommands::Value, DmonCommands::Value, HistoryCommands::Value,
                              AlarmCommands::Value, ContactCommands::Value, DeviceCommands::Value,
                              ControlCommands::Value, LocationCommand>;

struct Cli {
    bool json = false;
    Commands command;
};

// True for text output, false for --json.
using OutputMode = bool;

}  // namespace nuvracli
