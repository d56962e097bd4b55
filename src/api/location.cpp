/*
 * Maps BoxLocation to and from JSON through one table of field bindings that both reading and
 * writing walk. The shown_ fields have no entry in the table, so they are never read or written.
 */
#include "api/location.h"

#include "json/record.h"

namespace nuvracli {

namespace {

// The order of this table is the key order of the written record.
constexpr json::Field<BoxLocation> kBoxLocationFields[] = {
    json::id<&BoxLocation::box_id>("boxId"),
    json::text<&BoxLocation::box_no>("boxNo"),
    json::f64<&BoxLocation::longitude>("longitude"),
    json::f64<&BoxLocation::latitude>("latitude"),
    json::i32<&BoxLocation::radius>("radius"),
    json::i32<&BoxLocation::location_fetch_type>("locationFetchType"),
    json::f64<&BoxLocation::use_longitude>("useLongitude"),
    json::f64<&BoxLocation::use_latitude>("useLatitude"),
    json::text<&BoxLocation::use_address>("useAddress"),
};
constexpr json::RecordSpec<BoxLocation> kBoxLocationSpec{"struct BoxLocation", "", kBoxLocationFields};

}  // namespace

json::Parse<BoxLocation> BoxLocation::deserialize(json::Reader& r) { return json::read_record(r, kBoxLocationSpec); }
void BoxLocation::serialize(json::Writer& w) const { json::write_record(w, *this, kBoxLocationSpec); }

}  // namespace nuvracli
