/*
 * Turns the matcher's Matches tree into the typed Cli and Commands values. At each level the
 * chosen subcommand name is looked up in a constant Variant table, whose make function reads that
 * subcommand's fields through a FieldReader over the nested matches. The family tables are reached
 * from kCommandVariants, so one walk goes from the top matches down to a leaf struct. All readers
 * in a walk share one failure slot that keeps only the first error, and read_matches turns a
 * filled slot into a MatchingError once the whole value has been built.
 */
#include "cli/commands.h"

#include <cstddef>
#include <string_view>

#include <fmt/format.h>

#include "cli/matches.h"

namespace nuvracli {

namespace {

// These texts are compared verbatim by the tests, so rewording one means changing the tests too.
constexpr std::string_view kMissingSubcommand = "a subcommand is required but one was not provided";
constexpr std::string_view kUnknownSubcommand = "the subcommand '{}' wasn't recognized";
constexpr std::string_view kMissingArgument = "the following required argument was not provided: {}";

// Declared ahead because Variant's function pointer takes a FieldReader before the class is
// defined.
class FieldReader;

// One subcommand name and how its value is made from the subcommand's matches.
template <class Value>
struct Variant {
    std::string_view name;
    // A plain function pointer keeps Variant constexpr-constructible, so the tables below can be
    // constexpr arrays.
    Value (*make)(FieldReader&);

    // Takes a captureless lambda returning one alternative of Value.
    template <class Make>
    constexpr Variant(std::string_view subcommand, Make) : name(subcommand), make([](FieldReader& reader) -> Value {
        // Make{} default-constructs the lambda, which C++20 allows for captureless lambdas; the
        // returned alternative converts to Value on return.
        return Make{}(reader);
    }) {}
};

// Takes typed fields out of one command's matches. The first failure is kept for the whole walk;
// later fields still read as empty values so that a variant can always be made.
class FieldReader {
public:
    // failure is borrowed: every reader made during one walk writes to the same optional, which
    // read_matches owns.
    FieldReader(const Matches& matches, std::optional<std::string>& failure)
        : matches_(matches), failure_(failure) {}

    // Required reads: a missing id records kMissingArgument naming that id and yields a
    // value-initialised T (empty string, 0 or false).
    std::string text(std::string_view id) { return required<std::string>(id); }
    int64_t i64(std::string_view id) { return required<int64_t>(id); }
    int32_t i32(std::string_view id) { return required<int32_t>(id); }
    bool flag(std::string_view id) { return required<bool>(id); }
    // Optional reads never record a failure; an absent id gives std::nullopt.
    std::optional<std::string> opt_text(std::string_view id) { return optional<std::string>(id); }
    std::optional<int64_t> opt_i64(std::string_view id) { return optional<int64_t>(id); }
    std::optional<int32_t> opt_i32(std::string_view id) { return optional<int32_t>(id); }

    // The value of the chosen subcommand, by its name in `variants`.
    template <class Value, size_t N>
    Value subcommand(const Variant<Value> (&variants)[N]) {
        // Both a name and nested matches are needed, and either missing counts as no subcommand;
        // Value{} (its first alternative) is returned so the build can go on.
        if (matches_.subcommand.empty() || !matches_.subcommand_matches) {
            fail(std::string(kMissingSubcommand));
            return Value{};
        }
        // Linear search by name in which the first matching entry wins, so names must be unique
        // within a table.
        for (const Variant<Value>& variant : variants) {
            if (variant.name != matches_.subcommand) continue;
            // The child reader walks the subcommand's own matches but shares this walk's failure
            // slot.
            FieldReader below(*matches_.subcommand_matches, failure_);
            return variant.make(below);
        }
        // An unknown name gives e.g. "the subcommand 'frobnicate' wasn't recognized".
        fail(fmt::format(fmt::runtime(kUnknownSubcommand), matches_.subcommand));
        return Value{};
    }

private:
    // matches_.get<T> gives null for an absent id; the death test shows it ends the process when T
    // disagrees with the type in the definition.
    template <class T>
    T required(std::string_view id) {
        if (const T* value = matches_.get<T>(id)) return *value;
        fail(fmt::format(fmt::runtime(kMissingArgument), id));
        return T{};
    }

    template <class T>
    std::optional<T> optional(std::string_view id) {
        const T* value = matches_.get<T>(id);
        return value == nullptr ? std::nullopt : std::optional<T>(*value);
    }

    // Keeps only the first message, so the error names the earliest failing read.
    void fail(std::string message) {
        if (!failure_) failure_ = std::move(message);
    }

    const Matches& matches_;
    std::optional<std::string>& failure_;
};

// A variable template giving a maker for each alternative that has no fields.
template <class Alternative>
constexpr auto fieldless = [](FieldReader&) { return Alternative{}; };

// Each family's subcommands in the order of the tree; the fields in the order of their structs.
constexpr Variant<ConfigCommands::Value> kConfigVariants[] = {
    {"set", [](FieldReader& r) {
         // Both fields are optional, so set never fails here; an empty --server stays an empty
         // string, not nullopt.
         return ConfigCommands::Set{.server = r.opt_text("server"), .login_mode = r.opt_text("login_mode")};
     }},
    {"show", fieldless<ConfigCommands::Show>},
    {"reset", fieldless<ConfigCommands::Reset>},
};

constexpr Variant<AuthCommands::Value> kAuthVariants[] = {
    {"login", [](FieldReader& r) {
         // None of the login fields is required at this stage.
         return AuthCommands::Login{.username = r.opt_text("username"),
                                    .password = r.opt_text("password"),
                                    .server = r.opt_text("server"),
                                    .client_id = r.opt_text("client_id"),
                                    .client_secret = r.opt_text("client_secret"),
                                    .login_mode = r.opt_text("login_mode")};
     }},
    {"token", fieldless<AuthCommands::Token>},
    {"logout", fieldless<AuthCommands::Logout>},
};

constexpr Variant<BoxCommands::Value> kBoxVariants[] = {
    {"list", [](FieldReader& r) { return BoxCommands::List{.all = r.flag("all")}; }},
    {"get", [](FieldReader& r) { return BoxCommands::Get{.box_no = r.text("box_no")}; }},
    {"add", [](FieldReader& r) {
         // A braced initialiser evaluates its elements left to right, so the reads run in struct
         // order; box add with neither argument therefore reports box_no, not password.
         return BoxCommands::Add{.box_no = r.text("box_no"),
                                 .password = r.text("password"),
                                 .alias = r.opt_text("alias"),
                                 .group = r.opt_text("group")};
     }},
    {"rename", [](FieldReader& r) { return BoxCommands::Rename{.box_id = r.i64("box_id"), .alias = r.text("alias")}; }},
    {"delete", [](FieldReader& r) { return BoxCommands::Delete{.box_id = r.i64("box_id")}; }},
    {"info", [](FieldReader& r) { return BoxCommands::Info{.box_id = r.i64("box_id")}; }},
    {"memo", [](FieldReader& r) { return BoxCommands::Memo{.box_id = r.i64("box_id"), .content = r.text("content")}; }},
};

constexpr Variant<GroupCommands::Value> kGroupVariants[] = {
    {"list", fieldless<GroupCommands::List>},
    {"add", [](FieldReader& r) { return GroupCommands::Add{.name = r.text("name"), .parent = r.opt_i64("parent")}; }},
    {"rename", [](FieldReader& r) {
         return GroupCommands::Rename{.group_id = r.i64("group_id"), .name = r.text("name")};
     }},
    {"delete", [](FieldReader& r) { return GroupCommands::Delete{.group_id = r.i64("group_id")}; }},
};

constexpr Variant<DmonCommands::Value> kDmonVariants[] = {
    {"list", [](FieldReader& r) { return DmonCommands::List{.box_id = r.i64("box_id")}; }},
    {"get-value", [](FieldReader& r) {
         // timeout is a required read, yet dmon get-value without --timeout succeeds with 6000 in
         // the tests, so the matches carry a value for it when the flag is absent.
         return DmonCommands::GetValue{.box_id = r.opt_i64("box_id"),
                                       .box_no = r.opt_text("box_no"),
                                       .ids = r.opt_text("ids"),
                                       .names = r.opt_text("names"),
                                       .groupnames = r.opt_text("groupnames"),
                                       .timeout = r.i32("timeout")};
     }},
    {"set-value", [](FieldReader& r) {
         return DmonCommands::SetValue{.box_id = r.opt_i64("box_id"),
                                       .box_no = r.opt_text("box_no"),
                                       .id = r.opt_text("id"),
                                       .name = r.opt_text("name"),
                                       .groupname = r.opt_text("groupname"),
                                       .value = r.text("value")};
     }},
    {"groups", [](FieldReader& r) { return DmonCommands::Groups{.box_id = r.i64("box_id")}; }},
    {"delete", [](FieldReader& r) { return DmonCommands::Delete{.box_id = r.i64("box_id"), .ids = r.text("ids")}; }},
};

constexpr Variant<HistoryCommands::Value> kHistoryVariants[] = {
    {"query", [](FieldReader& r) {
         // granularity, limit, tr, tz and fill are required reads that the tests leave off the
         // command line; their values, e.g. limit -500 and tz Asia/Shanghai, come in through the
         // matches.
         return HistoryCommands::Query{.ids = r.text("ids"),
                                       .begin = r.i64("begin"),
                                       .end = r.i64("end"),
                                       .granularity = r.i32("granularity"),
                                       .limit = r.i32("limit"),
                                       .tr = r.i32("tr"),
                                       .tz = r.text("tz"),
                                       .fill = r.i32("fill")};
     }},
    {"list", [](FieldReader& r) { return HistoryCommands::List{.box_id = r.i64("box_id")}; }},
    {"delete", [](FieldReader& r) { return HistoryCommands::Delete{.box_id = r.i64("box_id"), .ids = r.text("ids")}; }},
};

constexpr Variant<AlarmCommands::Value> kAlarmVariants[] = {
    {"list", [](FieldReader& r) { return AlarmCommands::List{.box_id = r.i64("box_id")}; }},
    {"history", [](FieldReader& r) {
         // limit is the only optional field; nullopt when --limit is not given.
         return AlarmCommands::History{.box_id = r.i64("box_id"),
                                       .begin = r.i64("begin"),
                                       .end = r.i64("end"),
                                       .limit = r.opt_i32("limit")};
     }},
    {"confirm", [](FieldReader& r) { return AlarmCommands::Confirm{.uid = r.i64("uid")}; }},
    {"groups", [](FieldReader& r) { return AlarmCommands::Groups{.box_id = r.i64("box_id")}; }},
    {"add-group", [](FieldReader& r) {
         return AlarmCommands::AddGroup{.box_id = r.i64("box_id"),
                                        .name = r.text("name"),
                                        .contacts = r.opt_text("contacts")};
     }},
    {"delete-group", [](FieldReader& r) {
         return AlarmCommands::DeleteGroup{.box_id = r.i64("box_id"), .uid = r.i64("uid")};
     }},
    {"delete", [](FieldReader& r) { return AlarmCommands::Delete{.box_id = r.i64("box_id"), .ids = r.text("ids")}; }},
};

constexpr Variant<ContactCommands::Value> kContactVariants[] = {
    {"list", fieldless<ContactCommands::List>},
    {"get", [](FieldReader& r) { return ContactCommands::Get{.uid = r.i64("uid")}; }},
    {"add", [](FieldReader& r) {
         return ContactCommands::Add{.name = r.text("name"),
                                     .email = r.opt_text("email"),
                                     .phone = r.opt_text("phone"),
                                     .notice_type = r.i32("notice_type")};
     }},
    {"update", [](FieldReader& r) {
         return ContactCommands::Update{.uid = r.i64("uid"),
                                        .name = r.opt_text("name"),
                                        .email = r.opt_text("email"),
                                        .phone = r.opt_text("phone")};
     }},
    {"delete", [](FieldReader& r) { return ContactCommands::Delete{.uid = r.i64("uid")}; }},
};

constexpr Variant<DeviceCommands::Value> kDeviceVariants[] = {
    {"list", [](FieldReader& r) { return DeviceCommands::List{.box_id = r.i64("box_id")}; }},
    {"drivers", [](FieldReader& r) { return DeviceCommands::Drivers{.box_type = r.i32("box_type")}; }},
    {"registers", [](FieldReader& r) { return DeviceCommands::Registers{.device_id = r.i64("device_id")}; }},
};

constexpr Variant<ControlCommands::Value> kControlVariants[] = {
    {"list", fieldless<ControlCommands::List>},
    {"get", [](FieldReader& r) { return ControlCommands::Get{.group_id = r.i64("group_id")}; }},
    {"add", [](FieldReader& r) { return ControlCommands::Add{.json_data = r.text("json_data")}; }},
    {"delete", [](FieldReader& r) { return ControlCommands::Delete{.ids = r.text("ids")}; }},
    {"write", [](FieldReader& r) {
         return ControlCommands::Write{.uid = r.opt_i64("uid"), .name = r.opt_text("name"), .value = r.text("value")};
     }},
};

// Every entry but location goes down one more level through a nested subcommand call; location is
// a leaf that reads its own field.
constexpr Variant<Commands> kCommandVariants[] = {
    {"config", [](FieldReader& r) { return r.subcommand(kConfigVariants); }},
    {"auth", [](FieldReader& r) { return r.subcommand(kAuthVariants); }},
    {"box", [](FieldReader& r) { return r.subcommand(kBoxVariants); }},
    {"group", [](FieldReader& r) { return r.subcommand(kGroupVariants); }},
    {"dmon", [](FieldReader& r) { return r.subcommand(kDmonVariants); }},
    {"history", [](FieldReader& r) { return r.subcommand(kHistoryVariants); }},
    {"alarm", [](FieldReader& r) { return r.subcommand(kAlarmVariants); }},
    {"contact", [](FieldReader& r) { return r.subcommand(kContactVariants); }},
    {"device", [](FieldReader& r) { return r.subcommand(kDeviceVariants); }},
    {"control", [](FieldReader& r) { return r.subcommand(kControlVariants); }},
    {"location", [](FieldReader& r) { return LocationCommand{.ids = r.text("ids")}; }},
};

// read builds the value in full before the check, so a failed walk still produces a whole,
// defaulted T, which is then discarded.
template <class T, class Read>
std::expected<T, MatchingError> read_matches(const Matches& top, Read read) {
    std::optional<std::string> failure;
    FieldReader reader(top, failure);
    T value = read(reader);
    if (failure) return std::unexpected(MatchingError{std::move(*failure)});
    return value;
}

}  // namespace

std::expected<Cli, MatchingError> cli_from_matches(const Matches& top) {
    return read_matches<Cli>(top, [](FieldReader& r) {
        // json is read before the command, so an empty top Matches reports json rather than the
        // missing subcommand.
        return Cli{.json = r.flag("json"), .command = r.subcommand(kCommandVariants)};
    });
}

std::expected<Commands, MatchingError> commands_from_matches(const Matches& top) {
    // Reads only the command, so a top Matches without a json value still converts.
    return read_matches<Commands>(top, [](FieldReader& r) { return r.subcommand(kCommandVariants); });
}

}  // namespace nuvracli
