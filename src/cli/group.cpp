/*
 * Runs the box-group subcommands against the platform. List parses the groups into rows. Add
 * prints the platform's JSON reply. Rename and delete send with the body unread and print a fixed
 * confirmation through report_done. run_group_command visits the subcommand variant, and overload
 * resolution picks the matching carry_out.
 */
#include "cli/group.h"

#include <variant>

#include "api/group.h"
#include "cli/answer.h"
#include "output/print.h"
#include "output/rows.h"

namespace nuvracli {

namespace {

constexpr Msg kListFailed{"获取分组列表失败", "Failed to get group list"};
constexpr Msg kListUnreadable{"解析分组列表响应失败", "Failed to parse group list response"};
constexpr Msg kAddFailed{"添加分组 '{}' 失败", "Failed to add group '{}'"};
constexpr Msg kAddUnreadable{"解析添加分组响应失败", "Failed to parse add group response"};
constexpr Msg kRenameFailed{"重命名分组(ID: {}) 失败", "Failed to rename group(ID: {})"};
constexpr Msg kRenamed{"分组已重命名。", "Group renamed."};
constexpr Msg kDeleteFailed{"删除分组(ID: {}) 失败", "Failed to delete group(ID: {})"};
constexpr Msg kDeleted{"分组已删除。", "Group deleted."};

// The group list is fetched with a plain GET and printed as table rows.
Status carry_out(const GroupCommands::List&, ApiClient& client, OutputMode mode) {
    auto groups = read_reply(with_context(client.get(kGroupsPath), kListFailed), json::read_list<BoxGroup>,
                             kListUnreadable);
    if (!groups) return std::unexpected(std::move(groups.error()));
    return print_list<BoxGroupRow>(groups->value(), mode);
}

// The name fills the failure message, so a failed add shows which group was meant. The parent is
// passed to add_group_body as the command holds it.
Status carry_out(const GroupCommands::Add& command, ApiClient& client, OutputMode mode) {
    auto sent = client.put(kAddGroupPath, add_group_body(command.name, command.parent));
    auto answer = read_json_reply(with_context(std::move(sent), kAddFailed, command.name), kAddUnreadable);
    if (!answer) return std::unexpected(std::move(answer.error()));
    return print_json(answer->value(), mode);
}

// The group ID and new name both go in the POST body, and the ID is also named in the failure
// message.
Status carry_out(const GroupCommands::Rename& command, ApiClient& client, OutputMode mode) {
    auto sent = client.post(kRenameGroupPath, rename_group_body(command.group_id, command.name), http::BodyUse::Unread);
    return report_done(with_context(std::move(sent), kRenameFailed, command.group_id), kRenamed, mode);
}

// The group is named in the path of a DELETE request, not in a body.
Status carry_out(const GroupCommands::Delete& command, ApiClient& client, OutputMode mode) {
    auto sent = client.del(group_path(command.group_id), http::BodyUse::Unread);
    return report_done(with_context(std::move(sent), kDeleteFailed, command.group_id), kDeleted, mode);
}

}  // namespace

// The generic lambda needs a carry_out for every subcommand type.
Status run_group_command(const GroupCommands::Value& command, ApiClient& client, OutputMode mode) {
    return std::visit([&](const auto& subcommand) { return carry_out(subcommand, client, mode); }, command);
}

}  // namespace nuvracli
