#include "api/control.h"

#include "json/record.h"

namespace nuvracli {

namespace {

constexpr json::Field<ControlGroup> kControlGroupFields[] = {
    json::id<&ControlGroup::uid>("uid"),
    json::text<&ControlGroup::name>("name"),
    json::i32<&ControlGroup::type>("type"),
    json::raw_list<&ControlGroup::control_options>("controlOptions"),
};
constexpr json::RecordSpec<ControlGroup> kControlGroupSpec{"struct ControlGroup", "", kControlGroupFields};

}  // namespace

json::Parse<ControlGroup> ControlGroup::deserialize(json::Reader& r) { return json::read_record(r, kControlGroupSpec); }
void ControlGroup::serialize(json::Writer& w) const { json::write_record(w, *this, kControlGroupSpec); }

}  // namespace nuvracli
