/*
 * Describes the monitoring-point records to the shared JSON record code with one field table per
 * type, then builds request bodies and paths. Fields marked present_in_array must appear both in
 * an object and in the array form, where values stand in table order; the other fields may be
 * absent. Code fields pass through a checking function that rejects values outside its allowed
 * set. Reads and writes of a box's values both go through dmon_value_path, which chooses between a
 * path by box identifier and a query by box number.
 */
#include "api/dmon.h"

#include <fmt/format.h>

#include "api/codes.h"
#include "http/form.h"
#include "json/record.h"

namespace nuvracli {

namespace {

// Only id and name are required here. dataType, privilege and encoding are checked by their
// deserialize_opt functions, so a number outside the allowed set fails the whole record.
constexpr json::Field<DmonItem> kDmonItemFields[] = {
    json::id<&DmonItem::id>("id").present_in_array(),
    json::text<&DmonItem::name>("name").present_in_array(),
    json::id<&DmonItem::grp_id>("grpId"),
    json::text<&DmonItem::grp_name>("grpName"),
    json::text<&DmonItem::dev_alias>("devAlias"),
    json::i32<&DmonItem::station>("station"),
    json::code<&DmonItem::data_type, deserialize_opt_data_type>("dataType"),
    json::code<&DmonItem::privilege, deserialize_opt_privilege>("privilege"),
    json::text<&DmonItem::unit>("unit"),
    json::text<&DmonItem::memo>("memo"),
    json::i32<&DmonItem::int_digits>("intDigits"),
    json::i32<&DmonItem::frac_digits>("fracDigits"),
    json::flag<&DmonItem::traffic_saving>("trafficSaving"),
    json::f32<&DmonItem::dead_value>("deadValue"),
    json::code<&DmonItem::encoding, deserialize_opt_encoding>("encoding"),
    json::i32<&DmonItem::char_count>("charCount"),
    json::i32<&DmonItem::reg_id>("regId"),
    json::text<&DmonItem::reg_name>("regName"),
    json::i32<&DmonItem::addr>("addr"),
    json::i32<&DmonItem::sub_addr>("subAddr"),
    json::text<&DmonItem::tag_name>("tagName"),
    json::i32<&DmonItem::sort>("sort"),
};
// The second text names the array form in length failures. Its count matches the 22 entries of the
// table, so it must change whenever a field is added.
constexpr json::RecordSpec<DmonItem> kDmonItemSpec{"struct DmonItem", "struct DmonItem with 22 elements",
                                                   kDmonItemFields};

// id is optional while name is required. items is a list of DmonItem records, each checked in
// full; an absent list reads as empty, and a null one fails.
constexpr json::Field<DmonGroupList> kDmonGroupListFields[] = {
    json::id<&DmonGroupList::id>("id"),
    json::text<&DmonGroupList::name>("name").present_in_array(),
    json::list<&DmonGroupList::items>("items"),
};
constexpr json::RecordSpec<DmonGroupList> kDmonGroupListSpec{
    "struct DmonGroupList", "struct DmonGroupList with 3 elements", kDmonGroupListFields};

constexpr json::Field<DmonGroup> kDmonGroupFields[] = {
    json::id<&DmonGroup::id>("id").present_in_array(),
    json::text<&DmonGroup::name>("name").present_in_array(),
};
constexpr json::RecordSpec<DmonGroup> kDmonGroupSpec{"struct DmonGroup", "struct DmonGroup with 2 elements",
                                                     kDmonGroupFields};

// Only id is required. value keeps any JSON kind as a raw value, and connState is a plain 32-bit
// integer with no code check.
constexpr json::Field<DmonValue> kDmonValueFields[] = {
    json::id<&DmonValue::id>("id").present_in_array(),
    json::text<&DmonValue::name>("name"),
    json::raw<&DmonValue::value>("value"),
    json::code<&DmonValue::status, deserialize_opt_value_status>("status"),
    json::text<&DmonValue::timestamp>("timestamp"),
    json::code<&DmonValue::data_type, deserialize_opt_data_type>("dataType"),
    json::text<&DmonValue::box_no>("boxNo"),
    json::i32<&DmonValue::conn_state>("connState"),
};
constexpr json::RecordSpec<DmonValue> kDmonValueSpec{"struct DmonValue", "struct DmonValue with 8 elements",
                                                     kDmonValueFields};

// The request tables set the member order of their bodies. The i64_list and text_list fields go
// out as arrays.
constexpr json::Field<GetDmonValueRequest> kGetDmonValueRequestFields[] = {
    json::i64_list<&GetDmonValueRequest::ids>("ids"),
    json::text_list<&GetDmonValueRequest::names>("names"),
    json::text_list<&GetDmonValueRequest::groupnames>("groupnames"),
    json::i32<&GetDmonValueRequest::time_out>("timeOut"),
};
constexpr json::RecordSpec<GetDmonValueRequest> kGetDmonValueRequestSpec{"struct GetDmonValueRequest", "",
                                                                         kGetDmonValueRequestFields};

// flag uses null_when_absent, so an unset flag still sends its key with null, while the other
// absent members are left out.
constexpr json::Field<SetDmonValueRequest> kSetDmonValueRequestFields[] = {
    json::text<&SetDmonValueRequest::id>("id"),
    json::text<&SetDmonValueRequest::name>("name"),
    json::text<&SetDmonValueRequest::groupname>("groupname"),
    json::i32<&SetDmonValueRequest::value_type>("value_type"),
    json::text<&SetDmonValueRequest::value>("value"),
    json::flag<&SetDmonValueRequest::flag>("flag").null_when_absent(),
};
constexpr json::RecordSpec<SetDmonValueRequest> kSetDmonValueRequestSpec{"struct SetDmonValueRequest", "",
                                                                         kSetDmonValueRequestFields};

// "/api/v2/box/{id}/dmon/value{action}" or "/api/v2/dmon/value{action}?boxNo={number}".
std::string dmon_value_path(const DmonBox& box, std::string_view action) {
    // An identifier goes straight into the path: box 42 with action "/get" gives
    // /api/v2/box/42/dmon/value/get.
    if (const auto* box_id = std::get_if<int64_t>(&box)) {
        return fmt::format("/api/v2/box/{}/dmon/value{}", *box_id, action);
    }
    // Otherwise the variant holds the box number. It is percent-encoded and sent as the boxNo
    // query after the action, so a write with action "" becomes /api/v2/dmon/value?boxNo= followed
    // by the encoded number.
    return fmt::format("/api/v2/dmon/value{}?boxNo={}", action,
                       http::percent_encode_component(std::get<std::string>(box)));
}

}  // namespace

json::Parse<DmonItem> DmonItem::deserialize(json::Reader& r) { return json::read_record(r, kDmonItemSpec); }
void DmonItem::serialize(json::Writer& w) const { json::write_record(w, *this, kDmonItemSpec); }

json::Parse<DmonGroupList> DmonGroupList::deserialize(json::Reader& r) {
    return json::read_record(r, kDmonGroupListSpec);
}
void DmonGroupList::serialize(json::Writer& w) const { json::write_record(w, *this, kDmonGroupListSpec); }

json::Parse<DmonGroup> DmonGroup::deserialize(json::Reader& r) { return json::read_record(r, kDmonGroupSpec); }
void DmonGroup::serialize(json::Writer& w) const { json::write_record(w, *this, kDmonGroupSpec); }

json::Parse<DmonValue> DmonValue::deserialize(json::Reader& r) { return json::read_record(r, kDmonValueSpec); }
void DmonValue::serialize(json::Writer& w) const { json::write_record(w, *this, kDmonValueSpec); }

std::string GetDmonValueRequest::body() const { return json::request_body(*this, kGetDmonValueRequestSpec); }
std::string SetDmonValueRequest::body() const { return json::request_body(*this, kSetDmonValueRequestSpec); }

std::string dmon_grouped_path(int64_t box_id) { return fmt::format("/api/v2/box/{}/dmon/grouped", box_id); }
std::string dmon_groups_path(int64_t box_id) { return fmt::format("/api/v2/box/{}/dmon/groups", box_id); }
// Reading appends "/get" to the value path while writing appends nothing, so both share one path
// builder.
std::string dmon_value_read_path(const DmonBox& box) { return dmon_value_path(box, "/get"); }
std::string dmon_value_write_path(const DmonBox& box) { return dmon_value_path(box, ""); }
std::string dmon_delete_path(int64_t box_id) { return fmt::format("/api/v2/box/{}/dmon/del", box_id); }

}  // namespace nuvracli
