#include "api/group.h"

#include <fmt/format.h>

#include "api/client.h"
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

std::string group_path(int64_t group_id) { return fmt::format("/api/client/group/{}", group_id); }

std::string add_group_body(std::string_view name, std::optional<int64_t> parent) {
    json::Object body{{"name", std::string(name)}};
    if (parent) body.emplace("prevId", *parent);
    return json_body(body);
}

std::string rename_group_body(int64_t group_id, std::string_view name) {
    return json_body(json::Object{{"id", group_id}, {"name", std::string(name)}});
}

}  // namespace nuvracli
