/*
 * Binds the control group record and the control write request to their JSON member names through
 * field tables, and builds the request paths and the delete body. Reading, writing and body making
 * all run through the shared record helpers, each driven by one table.
 */
#include "api/control.h"

#include <fmt/format.h>

#include "api/client.h"
#include "json/record.h"

namespace nuvracli {

namespace {

// No field is marked present_in_array, so any member may be absent. controlOptions is kept as a
// list of raw JSON values, and a non-list such as "x" fails.
constexpr json::Field<ControlGroup> kControlGroupFields[] = {
    json::id<&ControlGroup::uid>("uid"),
    json::text<&ControlGroup::name>("name"),
    json::i32<&ControlGroup::type>("type"),
    json::raw_list<&ControlGroup::control_options>("controlOptions"),
};
constexpr json::RecordSpec<ControlGroup> kControlGroupSpec{"struct ControlGroup", "", kControlGroupFields};

// The table order sets the member order of the request body.
constexpr json::Field<ControlWriteRequest> kControlWriteRequestFields[] = {
    json::i64<&ControlWriteRequest::uid>("uid"),
    json::text<&ControlWriteRequest::name>("name"),
    json::tree<&ControlWriteRequest::value>("value"),
};
constexpr json::RecordSpec<ControlWriteRequest> kControlWriteRequestSpec{"struct ControlWriteRequest", "",
                                                                         kControlWriteRequestFields};

}  // namespace

json::Parse<ControlGroup> ControlGroup::deserialize(json::Reader& r) { return json::read_record(r, kControlGroupSpec); }
void ControlGroup::serialize(json::Writer& w) const { json::write_record(w, *this, kControlGroupSpec); }

// Group 17, for example, gives /api/v2/control/group/17.
std::string control_group_path(int64_t group_id) { return fmt::format("/api/v2/control/group/{}", group_id); }

std::string control_groups_delete_body(std::span<const int64_t> uids) {
    return json_body(json::Object{{"uids", json::Array(uids.begin(), uids.end())}});
}

std::string ControlWriteRequest::body() const { return json::request_body(*this, kControlWriteRequestSpec); }

}  // namespace nuvracli
