/*
 * Runs the history subcommands: query recorded data, list a box's history items, and delete items.
 * Query and list read typed replies. Delete only reports success. Items have their own text layout
 * in print_history_items. Each item gets a heading line, written through write_terminal_text
 * because it holds platform text, and then a table of its channels. All text output collects in
 * the standard output buffer and is flushed once at the end.
 */
#include "cli/history.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "api/history.h"
#include "base/terminal_text.h"
#include "cli/answer.h"
#include "cli/id_list.h"
#include "output/print.h"
#include "output/rows.h"

namespace nuvracli {

namespace {

constexpr Msg kQueryFailed{"查询历史数据失败", "Failed to query history data"};
constexpr Msg kQueryUnreadable{"解析历史数据响应失败", "Failed to parse history data response"};
constexpr Msg kListFailed{"获取历史记录项(BoxID: {}) 失败", "Failed to get history items(BoxID: {})"};
constexpr Msg kListUnreadable{"解析历史记录项响应失败", "Failed to parse history items response"};
constexpr Msg kDeleteFailed{"删除历史记录项(BoxID: {}) 失败", "Failed to delete history items(BoxID: {})"};
constexpr Msg kDeleted{"历史记录项已删除。", "History items deleted."};

template <class Number>
std::string number_or_dash(const std::optional<Number>& number) {
    // A missing number shows as "-", so a heading never has an empty gap.
    return number ? fmt::format("{}", *number) : "-";
}

// Per item: its heading line, its channel table when it has channels, then an empty line.
Status print_history_items(const std::vector<HistoryItem>& items, OutputMode mode) {
    // JSON output prints the items as records, and the text layout below is skipped.
    if (mode == OutputMode::json) return print_records_json(items);
    // An empty list prints a marker, because the loop below would print nothing.
    if (items.empty()) return write_stdout("(empty)\n");
    StandardOutput& out = standard_output();
    for (const auto& item : items) {
        // The name is the platform's: shown so that a terminal cannot act on it.
        const std::string heading = fmt::format("[{}] {} (period={}s, channels={})\n", number_or_dash(item.uid),
                                                item.name.value_or("-"), number_or_dash(item.period),
                                                item.channels.size());
        write_terminal_text(heading, [&out](std::string_view piece) { out.append(piece); });
        if (!item.channels.empty()) {
            write_table<HistoryChannelRow>(out, item.channels);
            // The extra newline after a table, plus the one after every item, leaves a blank line
            // between items.
            out.put('\n');
        }
        out.put('\n');
    }
    // Nothing is flushed inside the loop. The whole listing is flushed here at once.
    return out.flush();
}

Status carry_out(const HistoryCommands::Query& query, ApiClient& client, OutputMode mode) {
    const HistoryQueryRequest request{
        .type = 0,
        .ids = parse_id_list(query.ids),
        .g = query.granularity,
        .begin = query.begin,
        .end = query.end,
        .tr = query.tr,
        .limit = query.limit,
        .tz = query.tz,
        .fill = query.fill,
    };
    auto answer = read_reply(with_context(client.post(kHistoryQueryPath, request.body()), kQueryFailed),
                            &HistoryQueryResponse::deserialize, kQueryUnreadable);
    if (!answer) return std::unexpected(std::move(answer.error()));
    // Only the reply's rows are printed.
    return print_list<HistoryDataRow>(answer->value().rows, mode);
}

Status carry_out(const HistoryCommands::List& list, ApiClient& client, OutputMode mode) {
    // The box ID picks the path and fills the failure message.
    auto items = read_reply(with_context(client.get(history_items_path(list.box_id)), kListFailed, list.box_id),
                           json::read_list<HistoryItem>, kListUnreadable);
    if (!items) return std::unexpected(std::move(items.error()));
    return print_history_items(items->value(), mode);
}

Status carry_out(const HistoryCommands::Delete& del, ApiClient& client, OutputMode mode) {
    // The IDs go in the POST body, and the box in the path and in the failure message.
    const auto ids = parse_id_list(del.ids);
    return report_done(with_context(client.post(history_items_delete_path(del.box_id), history_items_delete_body(ids),
                                                http::BodyUse::Unread),
                                    kDeleteFailed, del.box_id),
                       kDeleted, mode);
}

}  // namespace

Status run_history_command(const HistoryCommands::Value& command, ApiClient& client, OutputMode mode) {
    // Each history subcommand type must have a carry_out overload above.
    return std::visit([&](const auto& sub) { return carry_out(sub, client, mode); }, command);
}

}  // namespace nuvracli
