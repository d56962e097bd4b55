/*
 * Runs the alarm subcommands against the platform: run_alarm_command dispatches on the command
 * variant to one carry_out overload per subcommand. Each overload builds its request path and
 * body, sends it through ApiClient, and wraps any request failure in a message naming the box or
 * UID. Then it either reads the reply with read_reply and prints it in the chosen output mode, or,
 * for changes, reports success from the status alone through report_done.
 */
#include "cli/alarm.h"

#include <variant>

#include "api/alarm.h"
#include "cli/answer.h"
#include "cli/id_list.h"
#include "output/print.h"
#include "output/rows.h"

namespace nuvracli {

namespace {

// Each Msg pairs a Chinese and an English text; those with {} take the box ID or UID passed to
// with_context.
constexpr Msg kListFailed{"获取告警列表(BoxID: {}) 失败", "Failed to get alarm list(BoxID: {})"};
constexpr Msg kListUnreadable{"解析告警列表响应失败", "Failed to parse alarm list response"};
constexpr Msg kHistoryFailed{"获取告警历史(BoxID: {}) 失败", "Failed to get alarm history(BoxID: {})"};
constexpr Msg kHistoryUnreadable{"解析告警历史响应失败", "Failed to parse alarm history response"};
constexpr Msg kConfirmFailed{"确认告警(UID: {}) 失败", "Failed to confirm alarm(UID: {})"};
constexpr Msg kConfirmed{"告警已确认。", "Alarm confirmed."};
constexpr Msg kGroupsFailed{"获取告警分组(BoxID: {}) 失败", "Failed to get alarm groups(BoxID: {})"};
constexpr Msg kGroupsUnreadable{"解析告警分组响应失败", "Failed to parse alarm groups response"};
constexpr Msg kAddGroupFailed{"添加告警分组失败", "Failed to add alarm group"};
constexpr Msg kAddGroupUnreadable{"解析添加告警分组响应失败", "Failed to parse add alarm group response"};
constexpr Msg kDeleteGroupFailed{"删除告警分组(UID: {}) 失败", "Failed to delete alarm group(UID: {})"};
constexpr Msg kGroupDeleted{"告警分组已删除。", "Alarm group deleted."};
constexpr Msg kDeleteFailed{"删除告警项(BoxID: {}) 失败", "Failed to delete alarm items(BoxID: {})"};
constexpr Msg kDeleted{"告警项已删除。", "Alarm items deleted."};

Status carry_out(const AlarmCommands::List& list, ApiClient& client, OutputMode mode) {
    auto page = read_reply(
        with_context(client.post(alarm_list_path(list.box_id), alarm_list_body()), kListFailed, list.box_id),
        &AlarmListResponse::deserialize, kListUnreadable);
    if (!page) return std::unexpected(std::move(page.error()));
    // The list reply wraps its rows in a page, so the rows come from its items member, not the top
    // level.
    return print_list<AlarmItemRow>(page->value().items, mode);
}

Status carry_out(const AlarmCommands::History& history, ApiClient& client, OutputMode mode) {
    const auto path = alarm_history_path(history.box_id, history.begin, history.end, history.limit);
    auto entries = read_reply(with_context(client.get(path), kHistoryFailed, history.box_id),
                             json::read_list<AlarmHistory>, kHistoryUnreadable);
    if (!entries) return std::unexpected(std::move(entries.error()));
    return print_list<AlarmHistoryRow>(entries->value(), mode);
}

Status carry_out(const AlarmCommands::Confirm& confirm, ApiClient& client, OutputMode mode) {
    // Sent with BodyUse::Unread: the answer body is never read, so success rests on the 2xx status
    // and headers.
    return report_done(with_context(client.post(alarm_confirm_path(confirm.uid), std::string(kAlarmConfirmBody),
                                                http::BodyUse::Unread),
                                    kConfirmFailed, confirm.uid),
                       kConfirmed, mode);
}

// The groups print as JSON in both modes: their contacts have no table form.
Status carry_out(const AlarmCommands::Groups& groups, ApiClient& client, OutputMode) {
    auto infos = read_reply(
        with_context(client.post(kAlarmGroupsPath, alarm_groups_body(groups.box_id)), kGroupsFailed, groups.box_id),
        json::read_list<AlarmGroupInfo>, kGroupsUnreadable);
    if (!infos) return std::unexpected(std::move(infos.error()));
    return print_records_json(infos->value());
}

Status carry_out(const AlarmCommands::AddGroup& add, ApiClient& client, OutputMode mode) {
    // The request sets no memo; contacts, when given, are parsed as an ID list into cuids.
    const AddAlarmGroupRequest request{
        .box_id = add.box_id, .name = add.name, .memo = std::nullopt, .cuids = add.contacts.transform(parse_id_list)};
    // The answer may be any JSON value and is printed as it is in the chosen mode.
    auto answer = read_json_reply(with_context(client.put(kAlarmGroupPath, request.body()), kAddGroupFailed),
                            kAddGroupUnreadable);
    if (!answer) return std::unexpected(std::move(answer.error()));
    return print_json(answer->value(), mode);
}

// The failure names the group, not the box.
Status carry_out(const AlarmCommands::DeleteGroup& del, ApiClient& client, OutputMode mode) {
    return report_done(with_context(client.post(kAlarmGroupDeletePath, alarm_group_delete_body(del.box_id, del.uid),
                                                http::BodyUse::Unread),
                                    kDeleteGroupFailed, del.uid),
                       kGroupDeleted, mode);
}

Status carry_out(const AlarmCommands::Delete& del, ApiClient& client, OutputMode mode) {
    // The IDs are parsed before sending and post_ids carries them; a failure names the box rather
    // than the individual items.
    const auto ids = parse_id_list(del.ids);
    return report_done(with_context(client.post_ids(alarm_delete_path(del.box_id), ids, http::BodyUse::Unread),
                                    kDeleteFailed, del.box_id),
                       kDeleted, mode);
}

}  // namespace

Status run_alarm_command(const AlarmCommands::Value& command, ApiClient& client, OutputMode mode) {
    // std::visit needs a carry_out overload for every alternative of AlarmCommands::Value, so a
    // new subcommand without one fails to compile.
    return std::visit([&](const auto& sub) { return carry_out(sub, client, mode); }, command);
}

}  // namespace nuvracli
