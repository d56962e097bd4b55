/*
 * Describes the JSON form of each alarm record as a constant table of fields, each tying a member
 * to its key and its reading rule, and builds the paths and bodies of the alarm endpoints. Every
 * deserialize and serialize passes the record and its spec to the generic json::read_record or
 * json::write_record, and the request body goes through json::request_body. A member's key, kind
 * and place therefore live only in its table entry. The table order is the order in which members
 * are written, and the order of elements when a record comes as an array.
 */
#include "api/alarm.h"

#include <fmt/format.h>

#include "api/client.h"
#include "json/record.h"

namespace nuvracli {

namespace {

// json::id accepts a number or a string: the tests read both 8 and "77" and write each back as a
// string.
constexpr json::Field<AlarmGroupRef> kAlarmGroupRefFields[] = {
    json::id<&AlarmGroupRef::uid>("uid"),
    json::text<&AlarmGroupRef::name>("name"),
};
// Type errors quote the first text, as in "expected struct AlarmGroupRef". With an empty second
// text, the array form ["9", "G"] still reads positionally.
constexpr json::RecordSpec<AlarmGroupRef> kAlarmGroupRefSpec{"struct AlarmGroupRef", "", kAlarmGroupRefFields};

// The json::flag members are plain bools: an absent key leaves false, while an explicit null is an
// error.
constexpr json::Field<AlarmItem> kAlarmItemFields[] = {
    json::id<&AlarmItem::id>("id"),
    json::i32<&AlarmItem::code>("code"),
    json::text<&AlarmItem::name>("name"),
    json::text<&AlarmItem::alarm_msg>("alarmMsg"),
    json::nested<&AlarmItem::group>("group"),
    json::flag<&AlarmItem::disabled>("disabled"),
    json::i32<&AlarmItem::delay_time>("delayTime"),
    json::text<&AlarmItem::addr_desc>("addrDesc"),
    json::i32<&AlarmItem::condition1>("condition1"),
    json::f64<&AlarmItem::operand1>("operand1"),
    json::i32<&AlarmItem::condition2>("condition2"),
    json::f64<&AlarmItem::operand2>("operand2"),
    json::i32<&AlarmItem::cond_method>("condMethod"),
    json::flag<&AlarmItem::execute_on_edge>("executeOnEdge"),
    json::i32<&AlarmItem::float_precision>("floatPrecision"),
    json::f64<&AlarmItem::dead_value>("deadValue"),
    json::text<&AlarmItem::dev_alias>("devAlias"),
    json::text<&AlarmItem::reg_name>("regName"),
};
constexpr json::RecordSpec<AlarmItem> kAlarmItemSpec{"struct AlarmItem", "", kAlarmItemFields};

// totalCount is text, so a numeric 2 is rejected. items must be a sequence when it is present;
// when it is absent the list stays empty.
constexpr json::Field<AlarmListResponse> kAlarmListResponseFields[] = {
    json::text<&AlarmListResponse::total_count>("totalCount"),
    json::list<&AlarmListResponse::items>("items"),
};
constexpr json::RecordSpec<AlarmListResponse> kAlarmListResponseSpec{"struct AlarmListResponse", "",
                                                                     kAlarmListResponseFields};

// v is kept as a raw value, so it holds a number or a string as sent; t must fit int64_t.
constexpr json::Field<AlarmHistory> kAlarmHistoryFields[] = {
    json::text<&AlarmHistory::rn>("rn"),
    json::text<&AlarmHistory::n>("n"),
    json::text<&AlarmHistory::m>("m"),
    json::raw<&AlarmHistory::v>("v"),
    json::i32<&AlarmHistory::a>("a"),
    json::i64<&AlarmHistory::t>("t"),
    json::id<&AlarmHistory::i>("i"),
    json::i32<&AlarmHistory::confirm_state>("confirmState"),
};
constexpr json::RecordSpec<AlarmHistory> kAlarmHistorySpec{"struct AlarmHistory", "", kAlarmHistoryFields};

// In the array form, name and memo (marked present_in_array) must have their places. ["1", "G"]
// fails as length 2, while ["1", "G", null] reads with contacts empty. That length error names the
// spec's second text.
constexpr json::Field<AlarmGroupInfo> kAlarmGroupInfoFields[] = {
    json::id<&AlarmGroupInfo::uid>("uid"),
    json::text<&AlarmGroupInfo::name>("name").present_in_array(),
    json::text<&AlarmGroupInfo::memo>("memo").present_in_array(),
    json::raw_list<&AlarmGroupInfo::contacts>("contacts", true),
};
constexpr json::RecordSpec<AlarmGroupInfo> kAlarmGroupInfoSpec{
    "struct AlarmGroupInfo", "struct AlarmGroupInfo with 4 elements", kAlarmGroupInfoFields};

// The entries follow the struct's declaration order, which is the order the body's members come
// out in.
constexpr json::Field<AddAlarmGroupRequest> kAddAlarmGroupRequestFields[] = {
    json::i64<&AddAlarmGroupRequest::box_id>("boxId"),
    json::text<&AddAlarmGroupRequest::name>("name"),
    json::text<&AddAlarmGroupRequest::memo>("memo"),
    json::i64_list<&AddAlarmGroupRequest::cuids>("cuids"),
};
constexpr json::RecordSpec<AddAlarmGroupRequest> kAddAlarmGroupRequestSpec{"struct AddAlarmGroupRequest", "",
                                                                           kAddAlarmGroupRequestFields};

}  // namespace

json::Parse<AlarmGroupRef> AlarmGroupRef::deserialize(json::Reader& r) {
    return json::read_record(r, kAlarmGroupRefSpec);
}
void AlarmGroupRef::serialize(json::Writer& w) const { json::write_record(w, *this, kAlarmGroupRefSpec); }

json::Parse<AlarmItem> AlarmItem::deserialize(json::Reader& r) { return json::read_record(r, kAlarmItemSpec); }
void AlarmItem::serialize(json::Writer& w) const { json::write_record(w, *this, kAlarmItemSpec); }

json::Parse<AlarmListResponse> AlarmListResponse::deserialize(json::Reader& r) {
    return json::read_record(r, kAlarmListResponseSpec);
}

json::Parse<AlarmHistory> AlarmHistory::deserialize(json::Reader& r) { return json::read_record(r, kAlarmHistorySpec); }
void AlarmHistory::serialize(json::Writer& w) const { json::write_record(w, *this, kAlarmHistorySpec); }

json::Parse<AlarmGroupInfo> AlarmGroupInfo::deserialize(json::Reader& r) {
    return json::read_record(r, kAlarmGroupInfoSpec);
}
void AlarmGroupInfo::serialize(json::Writer& w) const { json::write_record(w, *this, kAlarmGroupInfoSpec); }

std::string AddAlarmGroupRequest::body() const { return json::request_body(*this, kAddAlarmGroupRequestSpec); }

std::string alarm_list_path(int64_t box_id) { return fmt::format("/api/v4/box/{}/alarm", box_id); }

std::string alarm_list_body() { return json_body(json::Object{{"maxResultCount", 100}, {"skipCount", 0}}); }

// For box 5 from 10 to 20 with limit 3 the path is
// /api/v2/box/5/alarm/data?beginTime=10&endTime=20&limit=3; without a limit it ends at endTime=20.
std::string alarm_history_path(int64_t box_id, int64_t begin, int64_t end, std::optional<int32_t> limit) {
    std::string path = fmt::format("/api/v2/box/{}/alarm/data?beginTime={}&endTime={}", box_id, begin, end);
    if (limit) path += fmt::format("&limit={}", *limit);
    return path;
}

std::string alarm_confirm_path(int64_t uid) { return fmt::format("/api/alarm/{}/confirm", uid); }

std::string alarm_groups_body(int64_t box_id) { return json_body(json::Object{{"boxId", box_id}}); }

std::string alarm_group_delete_body(int64_t box_id, int64_t uid) {
    return json_body(json::Object{{"boxId", box_id}, {"uid", uid}});
}

std::string alarm_delete_path(int64_t box_id) { return fmt::format("/api/v2/box/{}/alarm/del", box_id); }

}  // namespace nuvracli
