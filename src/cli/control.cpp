/*
 * Runs each control-group subcommand as one platform request and prints the reply. It uses the
 * same visit-and-overload dispatch as the other command files. Reads parse the reply into typed
 * records or raw JSON. Delete and write only report success. Two inputs are turned into JSON
 * before sending: the definition given to add must parse, or nothing is sent. The value given to
 * write is sent as JSON when it parses and as a string when it does not.
 */
#include "cli/control.h"

#include <string_view>
#include <variant>

#include "api/control.h"
#include "cli/answer.h"
#include "cli/id_list.h"
#include "json/reader.h"
#include "output/print.h"
#include "output/rows.h"

namespace nuvracli {

namespace {

constexpr Msg kListFailed{"获取控制组列表失败", "Failed to get control group list"};
constexpr Msg kListUnreadable{"解析控制组列表响应失败", "Failed to parse control group list response"};
constexpr Msg kGetFailed{"获取控制组(ID: {}) 失败", "Failed to get control group(ID: {})"};
constexpr Msg kGetUnreadable{"解析控制组信息响应失败", "Failed to parse control group response"};
constexpr Msg kAddFailed{"添加控制组失败", "Failed to add control group"};
constexpr Msg kAddUnreadable{"解析添加控制组响应失败", "Failed to parse add control group response"};
constexpr Msg kDeleteFailed{"删除控制组失败", "Failed to delete control groups"};
constexpr Msg kDeleted{"控制组已删除。", "Control groups deleted."};
constexpr Msg kWriteFailed{"写入控制组值失败", "Failed to write control group value"};
constexpr Msg kWritten{"值已写入。", "Value written."};

// A value text that is JSON goes out as that JSON; any other text as a JSON string.
json::Value value_of(std::string_view text) {
    // For example, "42" parses and goes out as the number 42. "on" is not JSON, so it goes out as
    // the string "on".
    auto parsed = json::parse(text);
    if (parsed) return std::move(*parsed);
    return json::Value(std::string(text));
}

Status carry_out(const ControlCommands::List&, ApiClient& client, OutputMode mode) {
    auto groups = read_reply(with_context(client.get(kControlGroupsPath), kListFailed), json::read_list<ControlGroup>,
                            kListUnreadable);
    if (!groups) return std::unexpected(std::move(groups.error()));
    return print_list<ControlGroupRow>(groups->value(), mode);
}

Status carry_out(const ControlCommands::Get& get, ApiClient& client, OutputMode) {
    auto group = read_reply(with_context(client.get(control_group_path(get.group_id)), kGetFailed, get.group_id),
                           &ControlGroup::deserialize, kGetUnreadable);
    if (!group) return std::unexpected(std::move(group.error()));
    return print_record(group->value());
}

// The definition must be JSON before anything is sent; the reader's message is the whole error.
// It goes out as read: compact, with the keys of every object sorted.
Status carry_out(const ControlCommands::Add& add, ApiClient& client, OutputMode mode) {
    auto definition = json::parse(add.json_data);
    // The request is never built when parsing fails, so an invalid definition causes no network
    // traffic.
    if (!definition) return fail(definition.error().text());
    auto answer = read_json_reply(with_context(client.put(kControlGroupPath, json_body(*definition)), kAddFailed),
                            kAddUnreadable);
    if (!answer) return std::unexpected(std::move(answer.error()));
    return print_json(answer->value(), mode);
}

Status carry_out(const ControlCommands::Delete& del, ApiClient& client, OutputMode mode) {
    // The IDs are parsed from the command's text. They go in the body of a POST to the delete path
    // rather than in a DELETE request.
    const auto uids = parse_id_list(del.ids);
    return report_done(with_context(client.post(kControlGroupDeletePath, control_groups_delete_body(uids),
                                                http::BodyUse::Unread),
                                    kDeleteFailed),
                       kDeleted, mode);
}

Status carry_out(const ControlCommands::Write& write, ApiClient& client, OutputMode mode) {
    // The name and UID are sent as given. Only the value passes through value_of.
    const ControlWriteRequest request{.uid = write.uid, .name = write.name, .value = value_of(write.value)};
    return report_done(with_context(client.post(kControlWritePath, request.body(), http::BodyUse::Unread), kWriteFailed),
                       kWritten, mode);
}

}  // namespace

Status run_control_command(const ControlCommands::Value& command, ApiClient& client, OutputMode mode) {
    // Each alternative of the variant must have a carry_out overload above, or the lambda does not
    // compile.
    return std::visit([&](const auto& sub) { return carry_out(sub, client, mode); }, command);
}

}  // namespace nuvracli
