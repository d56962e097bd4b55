// The platform's history records: history items with their channels, and history query answers.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "json/reader.h"
#include "json/record_list.h"
#include "json/raw_value.h"
#include "json/writer.h"

namespace nuvracli {

// One recorded channel of a history item.
struct HistoryChannel {
    std::optional<int64_t> uid;
    std::optional<std::string> name;
    std::optional<std::string> addr_desc;
    std::optional<std::string> dev_alias;
    std::optional<int32_t> data_type;  // a plain number, not the monitoring-point code
    std::optional<std::string> reg_name;
    std::optional<int32_t> sort;

    static json::Parse<HistoryChannel> deserialize(json::Reader& r);
    void serialize(json::Writer& w) const;
};

// One history item of a box with its channels.
struct HistoryItem {
    std::optional<int64_t> uid;
    std::optional<std::string> name;
    std::optional<int32_t> period;  // seconds
    std::optional<int32_t> sample_type;
    json::RecordList<HistoryChannel> channels;
    std::optional<int64_t> box_id;
    bool has_ctrl = false;
    bool has_error = false;
    std::optional<int32_t> tstate;
    std::optional<int32_t> sort;

    static json::Parse<HistoryItem> deserialize(json::Reader& r);
    void serialize(json::Writer& w) const;
};

// One time step of history data: its time and one JSON value per channel.
struct HistoryRow {
    int64_t t = 0;
    json::RawList c;  // a view into the answer's body

    static json::Parse<HistoryRow> deserialize(json::Reader& r);
    void serialize(json::Writer& w) const;
};

// The answer of a history query; only its rows are printed.
struct HistoryQueryResponse {
    json::RecordList<HistoryRow> rows;

    static json::Parse<HistoryQueryResponse> deserialize(json::Reader& r);
};

// --- requests ---

// The body of a history query. The handler sets every optional member, so all nine keys go out.
struct HistoryQueryRequest {
    int32_t type = 0;
    std::vector<int64_t> ids;  // channel IDs
    int32_t g = 0;             // granularity
    int64_t begin = 0;         // milliseconds
    int64_t end = 0;
    std::optional<int32_t> tr;  // time-range type
    std::optional<int32_t> limit;
    std::optional<std::string> tz;
    std::optional<int32_t> fill;

    // Compact JSON, members in declaration order, absent ones left out.
    std::string body() const;
};

inline constexpr std::string_view kHistoryQueryPath = "/hs/v2/hdata/get";

std::string history_items_path(int64_t box_id);
std::string history_items_delete_path(int64_t box_id);
// {"ids":[...]}
std::string history_items_delete_body(std::span<const int64_t> ids);

}  // namespace nuvracli
