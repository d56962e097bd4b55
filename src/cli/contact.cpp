/*
 * Runs each contact subcommand as one request to the platform through the given ApiClient.
 * run_contact_command visits the subcommand variant, and overload resolution picks the matching
 * carry_out. List, get and add read the reply through read_reply or read_json_reply, each with a
 * failure message and a separate message for an unreadable reply. Update and delete send with
 * http::BodyUse::Unread and let report_done print the done message. Every step that fails returns
 * its error at once, so nothing is printed after a failed request.
 */
#include "cli/contact.h"

#include <variant>

#include "api/contact.h"
#include "cli/answer.h"
#include "output/print.h"
#include "output/rows.h"

namespace nuvracli {

namespace {

constexpr Msg kListFailed{"获取联系人列表失败", "Failed to get contact list"};
constexpr Msg kListUnreadable{"解析联系人列表响应失败", "Failed to parse contact list response"};
constexpr Msg kGetFailed{"获取联系人(UID: {}) 失败", "Failed to get contact(UID: {})"};
constexpr Msg kGetUnreadable{"解析联系人信息响应失败", "Failed to parse contact response"};
constexpr Msg kAddFailed{"添加联系人失败", "Failed to add contact"};
constexpr Msg kAddUnreadable{"解析添加联系人响应失败", "Failed to parse add contact response"};
constexpr Msg kUpdateFailed{"更新联系人失败", "Failed to update contact"};
constexpr Msg kUpdated{"联系人已更新。", "Contact updated."};
constexpr Msg kDeleteFailed{"删除联系人(UID: {}) 失败", "Failed to delete contact(UID: {})"};
constexpr Msg kDeleted{"联系人已删除。", "Contact deleted."};

// The list is fetched with a POST whose body comes from contact_list_body, not with a GET. The
// reply is a page, and only its items become table rows.
Status carry_out(const ContactCommands::List&, ApiClient& client, OutputMode mode) {
    auto page = read_reply(with_context(client.post(kContactsPath, contact_list_body()), kListFailed),
                          &ContactListResponse::deserialize, kListUnreadable);
    if (!page) return std::unexpected(std::move(page.error()));
    return print_list<ContactRow>(page->value().items, mode);
}

// The output mode is not used here, because print_record takes only the contact.
Status carry_out(const ContactCommands::Get& get, ApiClient& client, OutputMode) {
    auto contact = read_reply(with_context(client.get(contact_path(get.uid)), kGetFailed, get.uid),
                             &Contact::deserialize, kGetUnreadable);
    if (!contact) return std::unexpected(std::move(contact.error()));
    return print_record(contact->value());
}

// The command has no options for these fields, so a new contact is always sent as enabled and with
// no memo. The phone option fills the cellphone field.
Status carry_out(const ContactCommands::Add& add, ApiClient& client, OutputMode mode) {
    const AddContactRequest request{.name = add.name,
                                    .email = add.email,
                                    .cellphone = add.phone,
                                    .enabled = true,
                                    .notice_type = add.notice_type,
                                    .memo = std::nullopt};
    auto answer = read_json_reply(with_context(client.put(kContactPath, request.body()), kAddFailed),
                            kAddUnreadable);
    if (!answer) return std::unexpected(std::move(answer.error()));
    return print_json(answer->value(), mode);
}

// The UID names the contact to change. The other fields are passed on exactly as the command holds
// them.
Status carry_out(const ContactCommands::Update& update, ApiClient& client, OutputMode mode) {
    const ContactUpdate change{.uid = update.uid, .name = update.name, .email = update.email, .cellphone = update.phone};
    return report_done(with_context(client.post(kContactPath, change.body(), http::BodyUse::Unread), kUpdateFailed),
                       kUpdated, mode);
}

Status carry_out(const ContactCommands::Delete& del, ApiClient& client, OutputMode mode) {
    // The UID goes into the request path and also fills the placeholder of the failure message.
    return report_done(with_context(client.del(contact_path(del.uid), http::BodyUse::Unread), kDeleteFailed, del.uid),
                       kDeleted, mode);
}

}  // namespace

// Because the lambda is generic, a subcommand that has no carry_out overload does not compile.
Status run_contact_command(const ContactCommands::Value& command, ApiClient& client, OutputMode mode) {
    return std::visit([&](const auto& sub) { return carry_out(sub, client, mode); }, command);
}

}  // namespace nuvracli
