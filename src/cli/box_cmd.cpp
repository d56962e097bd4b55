/*
 * Carries out each box subcommand against the API. run_box_command visits the parsed BoxCommands
 * value and hands the chosen alternative to its carry_out overload. Read commands fetch a reply,
 * decode it with read_reply or read_json_reply under a failure message and an unreadable message,
 * then print it. Write commands post or delete with BodyUse::Unread and pass the outcome to
 * report_done with a success message. Every request is wrapped by with_context, so a failure names
 * the box number or ID involved.
 */
#include "cli/box_cmd.h"

#include <variant>
#include <vector>

#include "api/box_api.h"
#include "api/codes.h"
#include "cli/answer.h"
#include "cli/id_list.h"
#include "output/print.h"
#include "output/rows.h"

namespace nuvracli {

namespace {

// Each message carries a Chinese and an English text; those with {} are formatted with the box
// number or ID that is passed next to them to with_context.
constexpr Msg kListFailed{"获取 Nuvra 分组列表失败", "Failed to get Nuvra group list"};
constexpr Msg kListUnreadable{"解析 Nuvra 分组列表响应失败", "Failed to parse Nuvra group list response"};
constexpr Msg kGetFailed{"获取 Nuvra(序列号: {}) 失败", "Failed to get Nuvra(BoxNo: {})"};
constexpr Msg kGetUnreadable{"解析 Nuvra 信息响应失败", "Failed to parse Nuvra info response"};
constexpr Msg kAddFailed{"添加 Nuvra 失败", "Failed to add Nuvra"};
constexpr Msg kAddUnreadable{"解析添加 Nuvra 响应失败", "Failed to parse add Nuvra response"};
constexpr Msg kRenameFailed{"重命名 Nuvra(ID: {}) 失败", "Failed to rename Nuvra(ID: {})"};
constexpr Msg kRenamed{"Nuvra 已重命名。", "Box renamed."};
constexpr Msg kDeleteFailed{"删除 Nuvra(ID: {}) 失败", "Failed to delete Nuvra(ID: {})"};
constexpr Msg kDeleted{"Nuvra 已删除。", "Box deleted."};
constexpr Msg kInfoFailed{"获取 Nuvra(ID: {}) 详情失败", "Failed to get Nuvra info(ID: {})"};
constexpr Msg kInfoUnreadable{"解析 Nuvra 详情响应失败", "Failed to parse Nuvra info response"};
constexpr Msg kMemoFailed{"设置 Nuvra(ID: {}) 备注失败", "Failed to set Nuvra memo(ID: {})"};
constexpr Msg kMemoUpdated{"备注已更新。", "Memo updated."};

// The boxes to show (all, or the online ones), each named in place after the group it was listed
// under; a box in two groups gives two rows.
std::vector<const BoxReg*> boxes_for_table(std::vector<BoxGroupList>& groups, bool all) {
    std::vector<const BoxReg*> boxes;
    for (auto& group : groups) {
        for (auto& box : group.box_regs) {
            // Without --all, any box whose conn_state is not kConnStateOnline is skipped; e.g.
            // groups A{online b1, offline b2} and B{online b3} give the rows b1 under A and b3
            // under B.
            if (!all && box.conn_state != kConnStateOnline) continue;
            // Writes the group name into the box inside groups itself, which is why groups is
            // taken by non-const reference; the returned pointers point into groups, so groups
            // must outlive them.
            box.group_name = group.name;
            boxes.push_back(&box);
        }
    }
    return boxes;
}

// Text: one flat table. JSON with --all: the groups as read; JSON without: the online boxes, flat.
Status carry_out(const BoxCommands::List& command, ApiClient& client, OutputMode mode) {
    // Fails with kListFailed when the request fails, and with kListUnreadable when the body does
    // not decode as a list of BoxGroupList.
    auto groups = read_reply(with_context(client.get(kGroupedBoxesPath), kListFailed),
                             json::read_list<BoxGroupList>, kListUnreadable);
    if (!groups) return std::unexpected(std::move(groups.error()));
    // Only text mode flattens the groups into rows; both JSON forms below work from the decoded
    // groups.
    if (mode == OutputMode::text) return print_list<BoxRow>(boxes_for_table(groups->value(), command.all), mode);
    if (command.all) return print_records_json(groups->value());
    return print_records_json(filter_online_boxes(groups->value()));
}

// Looks the box up by its serial number, not its ID; the output mode is not passed on, and
// print_record gets only the decoded BoxReg.
Status carry_out(const BoxCommands::Get& command, ApiClient& client, OutputMode) {
    auto box = read_reply(with_context(client.get(box_by_number_path(command.box_no)), kGetFailed, command.box_no),
                          &BoxReg::deserialize, kGetUnreadable);
    if (!box) return std::unexpected(std::move(box.error()));
    return print_record(box->value());
}

Status carry_out(const BoxCommands::Add& command, ApiClient& client, OutputMode mode) {
    // The alias falls back to the box number when --alias is absent, e.g. box add SN1 pw gives
    // alias SN1; group_id is never set here, only the name from --group.
    const AddBoxRequest request{
        .alias = command.alias.value_or(command.box_no),
        .box_no = command.box_no,
        .box_password = command.password,
        .group_id = std::nullopt,
        .group_name = command.group,
    };
    // The reply is kept as generic JSON and printed as it came, not decoded into a type.
    auto answer = read_json_reply(with_context(client.post(kAddBoxPath, request.body()), kAddFailed),
                                  kAddUnreadable);
    if (!answer) return std::unexpected(std::move(answer.error()));
    return print_json(answer->value(), mode);
}

Status carry_out(const BoxCommands::Rename& command, ApiClient& client, OutputMode mode) {
    // BodyUse::Unread because only success or failure matters here; report_done prints kRenamed on
    // success.
    auto sent = client.post(box_alias_path(command.box_id), box_alias_body(command.alias), http::BodyUse::Unread);
    return report_done(with_context(std::move(sent), kRenameFailed, command.box_id), kRenamed, mode);
}

Status carry_out(const BoxCommands::Delete& command, ApiClient& client, OutputMode mode) {
    auto sent = client.del(box_path(command.box_id), http::BodyUse::Unread);
    return report_done(with_context(std::move(sent), kDeleteFailed, command.box_id), kDeleted, mode);
}

Status carry_out(const BoxCommands::Info& command, ApiClient& client, OutputMode) {
    auto info = read_reply(with_context(client.get(box_info_path(command.box_id)), kInfoFailed, command.box_id),
                           &BoxInfo::deserialize, kInfoUnreadable);
    if (!info) return std::unexpected(std::move(info.error()));
    return print_record(info->value());
}

Status carry_out(const BoxCommands::Memo& command, ApiClient& client, OutputMode mode) {
    auto sent = client.post(box_memo_path(command.box_id), box_memo_body(command.content), http::BodyUse::Unread);
    return report_done(with_context(std::move(sent), kMemoFailed, command.box_id), kMemoUpdated, mode);
}

}  // namespace

Status run_box_command(const BoxCommands::Value& command, ApiClient& client, OutputMode mode) {
    // The generic lambda needs a carry_out overload for every alternative of BoxCommands::Value;
    // an alternative without one does not compile.
    return std::visit([&](const auto& subcommand) { return carry_out(subcommand, client, mode); }, command);
}

}  // namespace nuvracli
