/*
 * Binds the history records and the history query body to their JSON names through field tables,
 * and builds the history item paths and the delete body. Reading a query answer fills
 * HistoryQueryResponse, whose rows are HistoryRow records taken from the answer's rows list. Only
 * HistoryRow marks fields as required.
 */
#include "api/history.h"

#include <fmt/format.h>

#include "api/client.h"
#include "json/record.h"

namespace nuvracli {

namespace {

// dataType is read here as a plain i32 with no code check, unlike in the monitoring-point records.
constexpr json::Field<HistoryChannel> kHistoryChannelFields[] = {
    json::id<&HistoryChannel::uid>("uid"),
    json::text<&HistoryChannel::name>("name"),
    json::text<&HistoryChannel::addr_desc>("addrDesc"),
    json::text<&HistoryChannel::dev_alias>("devAlias"),
    json::i32<&HistoryChannel::data_type>("dataType"),
    json::text<&HistoryChannel::reg_name>("regName"),
    json::i32<&HistoryChannel::sort>("sort"),
};
constexpr json::RecordSpec<HistoryChannel> kHistoryChannelSpec{"struct HistoryChannel", "",
                                                               kHistoryChannelFields};

// channels is a list of HistoryChannel records, and hasCtrl and hasError are read as flags into
// plain bools.
constexpr json::Field<HistoryItem> kHistoryItemFields[] = {
    json::id<&HistoryItem::uid>("uid"),
    json::text<&HistoryItem::name>("name"),
    json::i32<&HistoryItem::period>("period"),
    json::i32<&HistoryItem::sample_type>("sampleType"),
    json::list<&HistoryItem::channels>("channels"),
    json::id<&HistoryItem::box_id>("boxId"),
    json::flag<&HistoryItem::has_ctrl>("hasCtrl"),
    json::flag<&HistoryItem::has_error>("hasError"),
    json::i32<&HistoryItem::tstate>("tstate"),
    json::i32<&HistoryItem::sort>("sort"),
};
constexpr json::RecordSpec<HistoryItem> kHistoryItemSpec{"struct HistoryItem", "", kHistoryItemFields};

// Both t and c are required, in objects and in the array form [t, c]. c keeps one raw JSON value
// per channel.
constexpr json::Field<HistoryRow> kHistoryRowFields[] = {
    json::i64<&HistoryRow::t>("t").present_in_array(),
    json::raw_list<&HistoryRow::c>("c").present_in_array(),
};
// The count in the second text matches the two table entries.
constexpr json::RecordSpec<HistoryRow> kHistoryRowSpec{"struct HistoryRow", "struct HistoryRow with 2 elements",
                                                       kHistoryRowFields};

// rows is read through HistoryRow, so one malformed row fails the whole answer.
constexpr json::Field<HistoryQueryResponse> kHistoryQueryResponseFields[] = {
    json::list<&HistoryQueryResponse::rows>("rows"),
};
constexpr json::RecordSpec<HistoryQueryResponse> kHistoryQueryResponseSpec{"struct HistoryQueryResponse", "",
                                                                           kHistoryQueryResponseFields};

// The table order sets the body's member order, from type through fill. ids goes out as an array.
constexpr json::Field<HistoryQueryRequest> kHistoryQueryRequestFields[] = {
    json::i32<&HistoryQueryRequest::type>("type"),
    json::i64_list<&HistoryQueryRequest::ids>("ids"),
    json::i32<&HistoryQueryRequest::g>("g"),
    json::i64<&HistoryQueryRequest::begin>("begin"),
    json::i64<&HistoryQueryRequest::end>("end"),
    json::i32<&HistoryQueryRequest::tr>("tr"),
    json::i32<&HistoryQueryRequest::limit>("limit"),
    json::text<&HistoryQueryRequest::tz>("tz"),
    json::i32<&HistoryQueryRequest::fill>("fill"),
};
constexpr json::RecordSpec<HistoryQueryRequest> kHistoryQueryRequestSpec{"struct HistoryQueryRequest", "",
                                                                         kHistoryQueryRequestFields};

}  // namespace

json::Parse<HistoryChannel> HistoryChannel::deserialize(json::Reader& r) {
    return json::read_record(r, kHistoryChannelSpec);
}
void HistoryChannel::serialize(json::Writer& w) const { json::write_record(w, *this, kHistoryChannelSpec); }

json::Parse<HistoryItem> HistoryItem::deserialize(json::Reader& r) { return json::read_record(r, kHistoryItemSpec); }
void HistoryItem::serialize(json::Writer& w) const { json::write_record(w, *this, kHistoryItemSpec); }

json::Parse<HistoryRow> HistoryRow::deserialize(json::Reader& r) { return json::read_record(r, kHistoryRowSpec); }
void HistoryRow::serialize(json::Writer& w) const { json::write_record(w, *this, kHistoryRowSpec); }

json::Parse<HistoryQueryResponse> HistoryQueryResponse::deserialize(json::Reader& r) {
    return json::read_record(r, kHistoryQueryResponseSpec);
}

std::string HistoryQueryRequest::body() const { return json::request_body(*this, kHistoryQueryRequestSpec); }

// Box 8 gives /api/v2/box/8/hdataitems, and the delete path appends /del.
std::string history_items_path(int64_t box_id) { return fmt::format("/api/v2/box/{}/hdataitems", box_id); }

std::string history_items_delete_path(int64_t box_id) { return fmt::format("/api/v2/box/{}/hdataitems/del", box_id); }

// Builds an object with one ids member holding the given identifiers in order. An empty span gives
// an empty array.
std::string history_items_delete_body(std::span<const int64_t> ids) {
    return json_body(json::Object{{"ids", json::Array(ids.begin(), ids.end())}});
}

}  // namespace nuvracli
