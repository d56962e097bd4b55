/*
 * Binds the box group record to its JSON names through one field table. Reading and writing both
 * go through the shared record helpers, and every field may be absent.
 */
#include "api/group.h"

#include "json/record.h"

namespace nuvracli {

namespace {

constexpr json::Field<BoxGroup> kBoxGroupFields[] = {
    json::id<&BoxGroup::id>("id"),
    json::text<&BoxGroup::name>("name"),
    json::text<&BoxGroup::node>("node"),
    json::id<&BoxGroup::pid>("pid"),
};
constexpr json::RecordSpec<BoxGroup> kBoxGroupSpec{"struct BoxGroup", "", kBoxGroupFields};

}  // namespace

json::Parse<BoxGroup> BoxGroup::deserialize(json::Reader& r) { return json::read_record(r, kBoxGroupSpec); }
void BoxGroup::serialize(json::Writer& w) const { json::write_record(w, *this, kBoxGroupSpec); }

}  // namespace nuvracli
