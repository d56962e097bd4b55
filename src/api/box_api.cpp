#include "api/box_api.h"

#include "api/codes.h"
#include "json/record.h"

namespace nuvracli {

namespace {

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
constexpr json::RecordSpec<BoxReg> kBoxRegSpec{"struct BoxReg", "struct BoxReg with 18 elements", kBoxRegFields};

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
constexpr json::RecordSpec<BoxInfo> kBoxInfoSpec{"struct BoxInfo", "", kBoxInfoFields};

}  // namespace

json::Parse<BoxReg> BoxReg::deserialize(json::Reader& r) { return json::read_record(r, kBoxRegSpec); }
void BoxReg::serialize(json::Writer& w) const { json::write_record(w, *this, kBoxRegSpec); }

json::Parse<BoxGroupList> BoxGroupList::deserialize(json::Reader& r) { return json::read_record(r, kBoxGroupListSpec); }
void BoxGroupList::serialize(json::Writer& w) const { json::write_record(w, *this, kBoxGroupListSpec); }

json::Parse<BoxInfo> BoxInfo::deserialize(json::Reader& r) { return json::read_record(r, kBoxInfoSpec); }
void BoxInfo::serialize(json::Writer& w) const { json::write_record(w, *this, kBoxInfoSpec); }

}  // namespace nuvracli
