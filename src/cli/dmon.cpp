/*
 * Runs the monitoring-point subcommands: list points by group, read and write values, list groups,
 * and delete points. Reads and writes of values aim at a box chosen by either its ID or its
 * number, through target_box. Each command checks its arguments before it touches the client, so a
 * rejected command sends nothing. The listing reads grouped points once and either prints the
 * groups as JSON or flattens them into a single table.
 */
#include "cli/dmon.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "api/dmon.h"
#include "cli/answer.h"
#include "cli/id_list.h"
#include "output/print.h"
#include "output/rows.h"

namespace nuvracli {

namespace {

constexpr Msg kListFailed{"获取监控点列表(BoxID: {}) 失败", "Failed to get dmon list(BoxID: {})"};
constexpr Msg kListUnreadable{"解析监控点列表响应失败", "Failed to parse dmon list response"};
constexpr Msg kIdsOrNamesRequired{"必须指定 --ids 或 --names", "Either --ids or --names is required"};
constexpr Msg kBoxRequired{"必须指定 --box-id 或 --box-no", "Either --box-id or --box-no is required"};
constexpr Msg kReadFailed{"获取监控点值失败", "Failed to get dmon values"};
constexpr Msg kReadUnreadable{"解析监控点值响应失败", "Failed to parse dmon values response"};
constexpr Msg kIdOrNameRequired{"必须指定 --id 或 --name", "Either --id or --name is required"};
constexpr Msg kWriteFailed{"写入监控点值失败", "Failed to write dmon value"};
constexpr Msg kWritten{"值已写入。", "Value written."};
constexpr Msg kGroupsFailed{"获取监控点分组(BoxID: {}) 失败", "Failed to get dmon groups(BoxID: {})"};
constexpr Msg kGroupsUnreadable{"解析监控点分组响应失败", "Failed to parse dmon groups response"};
constexpr Msg kDeleteFailed{"删除监控点(BoxID: {}) 失败", "Failed to delete dmons(BoxID: {})"};
constexpr Msg kDeleted{"监控点已删除。", "Monitoring points deleted."};

// No option sets the value type or the flag of a write; these are the values always sent.
constexpr int32_t kWriteValueType = 0;
constexpr bool kWriteFlag = true;

// The box ID wins over the box number when both are given.
Result<DmonBox> target_box(const std::optional<int64_t>& box_id, const std::optional<std::string>& box_no) {
    // When both are given, only the ID is used. For example, box_id 7 with box_no "A1" targets box
    // 7.
    if (box_id) return DmonBox{*box_id};
    if (box_no) return DmonBox{*box_no};
    return fail(std::string(tr(kBoxRequired)));
}

// Text: the points of all groups in one table. JSON: the groups as read.
Status carry_out(const DmonCommands::List& command, ApiClient& client, OutputMode mode) {
    // The grouped path is read even for text output, because the table is built from the groups'
    // items.
    auto sent = client.get(dmon_grouped_path(command.box_id));
    auto groups = read_reply(with_context(std::move(sent), kListFailed, command.box_id),
                             json::read_list<DmonGroupList>, kListUnreadable);
    if (!groups) return std::unexpected(std::move(groups.error()));
    // JSON output keeps the grouping. Only text output is flattened.
    if (mode == OutputMode::json) return print_records_json(groups->value());
    // These are pointers into groups. They stay valid because groups outlives the print_list call
    // below.
    std::vector<const DmonItem*> items;
    for (const auto& group : groups->value()) {
        for (const auto& item : group.items) items.push_back(&item);
    }
    return print_list<DmonItemRow>(items, mode);
}

// Every argument is checked before the request, so a rejected command sends nothing.
Status carry_out(const DmonCommands::GetValue& command, ApiClient& client, OutputMode mode) {
    // At least one of ids or names is required. Group names alone do not pass this check.
    if (!command.ids && !command.names) return fail(std::string(tr(kIdsOrNamesRequired)));
    const GetDmonValueRequest request{
        .ids = command.ids.transform(parse_id_list),
        .names = command.names.transform(split_names),
        .groupnames = command.groupnames.transform(split_names),
        .time_out = command.timeout,
    };
    // The box is checked after the IDs and names. A command missing both gets the IDs-or-names
    // error first.
    auto box = target_box(command.box_id, command.box_no);
    if (!box) return std::unexpected(std::move(box.error()));
    auto values = read_reply(with_context(client.post(dmon_value_read_path(*box), request.body()), kReadFailed),
                             json::read_list<DmonValue>, kReadUnreadable);
    if (!values) return std::unexpected(std::move(values.error()));
    return print_list<DmonValueRow>(values->value(), mode);
}

Status carry_out(const DmonCommands::SetValue& command, ApiClient& client, OutputMode mode) {
    // The same order applies here: the id or name check runs first, then the box check.
    if (!command.id && !command.name) return fail(std::string(tr(kIdOrNameRequired)));
    auto box = target_box(command.box_id, command.box_no);
    if (!box) return std::unexpected(std::move(box.error()));
    const SetDmonValueRequest request{
        .id = command.id,
        .name = command.name,
        .groupname = command.groupname,
        .value_type = kWriteValueType,
        .value = command.value,
        .flag = kWriteFlag,
    };
    // The reply body is not read. report_done turns the outcome into the done message.
    auto sent = client.post(dmon_value_write_path(*box), request.body(), http::BodyUse::Unread);
    return report_done(with_context(std::move(sent), kWriteFailed), kWritten, mode);
}

Status carry_out(const DmonCommands::Groups& command, ApiClient& client, OutputMode mode) {
    auto sent = client.get(dmon_groups_path(command.box_id));
    auto groups = read_reply(with_context(std::move(sent), kGroupsFailed, command.box_id), json::read_list<DmonGroup>,
                             kGroupsUnreadable);
    if (!groups) return std::unexpected(std::move(groups.error()));
    return print_list<DmonGroupRow>(groups->value(), mode);
}

Status carry_out(const DmonCommands::Delete& command, ApiClient& client, OutputMode mode) {
    const auto ids = parse_id_list(command.ids);
    // The IDs go through post_ids rather than a body built here.
    auto sent = client.post_ids(dmon_delete_path(command.box_id), ids, http::BodyUse::Unread);
    return report_done(with_context(std::move(sent), kDeleteFailed, command.box_id), kDeleted, mode);
}

}  // namespace

Status run_dmon_command(const DmonCommands::Value& command, ApiClient& client, OutputMode mode) {
    // Every subcommand type needs a carry_out overload above.
    return std::visit([&](const auto& subcommand) { return carry_out(subcommand, client, mode); }, command);
}

}  // namespace nuvracli
