#include "api/dmon.h"

#include "api/codes.h"
#include "json/record.h"

namespace nuvracli {

namespace {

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
constexpr json::RecordSpec<DmonItem> kDmonItemSpec{"struct DmonItem", "struct DmonItem with 22 elements",
                                                   kDmonItemFields};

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

}  // namespace nuvracli
