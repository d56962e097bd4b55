/*
 * Binds the box records to their JSON keys through field tables and builds the request paths and
 * bodies for boxes. Each table lists a record's fields in the order they are written. A RecordSpec
 * pairs that table with the type name and the expected-length text used in error messages. The
 * deserialize, serialize and body functions each pass their record to the matching spec.
 */
#include "api/box_api.h"

#include <fmt/format.h>

#include "api/client.h"
#include "api/codes.h"
#include "http/form.h"
#include "json/record.h"

namespace nuvracli {

namespace {

// The id is read from a number or a decimal string and written as a string. It is marked present
// in the array form, so "[42]" alone yields a box. group_name has no entry here, so it is never
// read or written.
constexpr json::Field<BoxReg> kBoxRegFields[] = {
    json::id<&BoxReg::id>("id").present_in_array(),
    json::text<&BoxReg::alias>("alias"),
    json::text<&BoxReg::box_no>("boxNo"),
    json::code<&BoxReg::box_type, deserialize_opt_box_type>("boxType"),
    json::code<&BoxReg::conn_state, deserialize_opt_conn_state>("connState"),
    json::code<&BoxReg::net, deserialize_opt_net_type>("net"),
    json::text<&BoxReg::carrier>("carrier"),
    json::i32<&BoxReg::boxnet>("boxnet"),
    json::i32<&BoxReg::alarm_count>("alarmCount"),
    json::flag<&BoxReg::disabled>("disabled"),
    json::i32<&BoxReg::mode>("mode"),
    json::flag<&BoxReg::power_lost>("powerLost"),
    json::flag<&BoxReg::favorite>("favorite"),
    json::flag<&BoxReg::shared>("shared"),
    json::flag<&BoxReg::given>("given"),
    json::flag<&BoxReg::owned>("owned"),
    json::flag<&BoxReg::is_cellular>("isCellular"),
    json::flag<&BoxReg::has_expired>("has_expired"),
};
// The second text appears in array-length errors, as in "invalid length 0, expected struct BoxReg
// with 18 elements" for "[]"; the 18 matches the table above.
constexpr json::RecordSpec<BoxReg> kBoxRegSpec{"struct BoxReg", "struct BoxReg with 18 elements", kBoxRegFields};

// The id here is optional, so an empty string reads as absent instead of failing. name is the
// field marked for the array form, so [null, "G"] sets only the name. A missing boxRegs gives an
// empty list, while a null one is refused.
constexpr json::Field<BoxGroupList> kBoxGroupListFields[] = {
    json::id<&BoxGroupList::id>("id"),
    json::text<&BoxGroupList::name>("name").present_in_array(),
    json::text<&BoxGroupList::node>("node"),
    json::list<&BoxGroupList::box_regs>("boxRegs"),
};
constexpr json::RecordSpec<BoxGroupList> kBoxGroupListSpec{
    "struct BoxGroupList", "struct BoxGroupList with 4 elements", kBoxGroupListFields};

constexpr json::Field<BoxInfo> kBoxInfoFields[] = {
    json::id<&BoxInfo::box_id>("boxId"),
    json::text<&BoxInfo::ip>("ip"),
    json::text<&BoxInfo::dns>("dns"),
    json::i32<&BoxInfo::refresh_time>("refreshTime"),
    json::text<&BoxInfo::firmware_version>("firmwareVersion"),
    json::text<&BoxInfo::subnet_mask>("subnetMask"),
    json::text<&BoxInfo::gateway>("gateway"),
    json::text<&BoxInfo::primary_dns>("primaryDns"),
    json::text<&BoxInfo::secondary_dns>("secondaryDns"),
};
// There is no length text and no field marked for the array form, so both {} and [] read as an
// info with every member absent.
constexpr json::RecordSpec<BoxInfo> kBoxInfoSpec{"struct BoxInfo", "", kBoxInfoFields};

constexpr json::Field<AddBoxRequest> kAddBoxRequestFields[] = {
    json::text<&AddBoxRequest::alias>("alias"),
    json::text<&AddBoxRequest::box_no>("boxNo"),
    json::text<&AddBoxRequest::box_password>("boxPassword"),
    json::i64<&AddBoxRequest::group_id>("groupId"),
    json::text<&AddBoxRequest::group_name>("groupName"),
};
constexpr json::RecordSpec<AddBoxRequest> kAddBoxRequestSpec{"struct AddBoxRequest", "", kAddBoxRequestFields};

}  // namespace

json::Parse<BoxReg> BoxReg::deserialize(json::Reader& r) { return json::read_record(r, kBoxRegSpec); }
void BoxReg::serialize(json::Writer& w) const { json::write_record(w, *this, kBoxRegSpec); }

json::Parse<BoxGroupList> BoxGroupList::deserialize(json::Reader& r) { return json::read_record(r, kBoxGroupListSpec); }
void BoxGroupList::serialize(json::Writer& w) const { json::write_record(w, *this, kBoxGroupListSpec); }

json::Parse<BoxInfo> BoxInfo::deserialize(json::Reader& r) { return json::read_record(r, kBoxInfoSpec); }
void BoxInfo::serialize(json::Writer& w) const { json::write_record(w, *this, kBoxInfoSpec); }

std::string AddBoxRequest::body() const { return json::request_body(*this, kAddBoxRequestSpec); }

std::string box_by_number_path(std::string_view box_no) {
    // Percent-encoding the number as one component keeps characters such as / or ? inside it from
    // changing the path.
    return "/api/client/box/reg/boxno/" + http::percent_encode_component(box_no);
}
std::string box_alias_path(int64_t box_id) { return fmt::format("/api/client/v2/box/{}/alias", box_id); }
std::string box_path(int64_t box_id) { return fmt::format("/api/client/v2/box/{}", box_id); }
std::string box_info_path(int64_t box_id) { return fmt::format("/api/v2/box/{}/info", box_id); }
std::string box_memo_path(int64_t box_id) { return fmt::format("/api/client/box/{}/memo", box_id); }

std::string box_alias_body(std::string_view alias) { return json_body(json::Object{{"alias", std::string(alias)}}); }
std::string box_memo_body(std::string_view content) {
    return json_body(json::Object{{"content", std::string(content)}});
}

}  // namespace nuvracli
