// A test record shaped like the platform's box registration, with every field kind among its
// members: the fuzz target and the benchmarks read and write it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/codes.h"
#include "json/record.h"

namespace nuvracli::testing {

// Nested record used both as a list element and as an optional member of BoxLike, so it is read
// and written through both paths.
struct BoxPart {
    std::optional<int64_t> uid;
    std::optional<std::string> name;

    static json::Parse<BoxPart> deserialize(json::Reader& r);
    void serialize(json::Writer& w) const;
};

// Each entry binds a member pointer to its key through the reader kind that fits the member's
// type; here name is the field marked present_in_array.
inline constexpr json::Field<BoxPart> kBoxPartFields[] = {
    json::id<&BoxPart::uid>("uid"),
    json::text<&BoxPart::name>("name").present_in_array(),
};
// The count in the second name matches the entries of the field table, so keep it in step when a
// field is added or removed.
inline constexpr json::RecordSpec<BoxPart> kBoxPartSpec{"struct BoxPart", "struct BoxPart with 2 elements",
                                                        kBoxPartFields};

inline json::Parse<BoxPart> BoxPart::deserialize(json::Reader& r) { return json::read_record(r, kBoxPartSpec); }
inline void BoxPart::serialize(json::Writer& w) const { json::write_record(w, *this, kBoxPartSpec); }

// Plain members with defaults (id, alarm_count, disabled) sit beside optional members of the same
// kinds, so both shapes of a field pass through the reader and writer.
struct BoxLike {
    int64_t id = 0;
    std::optional<std::string> alias;
    std::optional<std::string> box_no;
    std::optional<int32_t> box_type;
    std::optional<int32_t> conn_state;
    std::optional<int32_t> data_type;
    std::optional<std::string> carrier;
    std::optional<int32_t> boxnet;
    int32_t alarm_count = 0;
    bool disabled = false;
    std::optional<bool> shared;
    std::optional<int64_t> group_id;
    std::optional<int64_t> updated;
    std::optional<double> longitude;
    std::optional<float> latitude;
    // Both params and values keep their JSON as text, the single value and the list form; the fuzz
    // target checks that such text writes exactly as its parsed tree would.
    std::optional<json::RawValue> params;
    json::RawList values;
    std::vector<BoxPart> parts;
    std::optional<BoxPart> owner;

    static json::Parse<BoxLike> deserialize(json::Reader& r);
    void serialize(json::Writer& w) const;
};

// The code entries also name a reading function for their member, and raw_list takes an extra
// flag, passed here as true.
inline constexpr json::Field<BoxLike> kBoxLikeFields[] = {
    json::id<&BoxLike::id>("id").present_in_array(),
    json::text<&BoxLike::alias>("alias"),
    json::text<&BoxLike::box_no>("boxNo"),
    json::code<&BoxLike::box_type, deserialize_opt_box_type>("boxType"),
    json::code<&BoxLike::conn_state, deserialize_opt_conn_state>("connState"),
    json::code<&BoxLike::data_type, deserialize_opt_data_type>("dataType"),
    json::text<&BoxLike::carrier>("carrier"),
    json::i32<&BoxLike::boxnet>("boxnet"),
    json::i32<&BoxLike::alarm_count>("alarmCount"),
    json::flag<&BoxLike::disabled>("disabled"),
    json::flag<&BoxLike::shared>("shared"),
    json::id<&BoxLike::group_id>("grpId"),
    json::i64<&BoxLike::updated>("updated"),
    json::f64<&BoxLike::longitude>("longitude"),
    json::f32<&BoxLike::latitude>("latitude"),
    json::raw<&BoxLike::params>("params"),
    json::raw_list<&BoxLike::values>("values", true),
    json::list<&BoxLike::parts>("parts"),
    json::nested<&BoxLike::owner>("owner"),
};
// Nineteen entries stand in kBoxLikeFields, matching the count in the second name.
inline constexpr json::RecordSpec<BoxLike> kBoxLikeSpec{"struct BoxLike", "struct BoxLike with 19 elements",
                                                        kBoxLikeFields};

// Reading and writing go through the same spec, so a table entry is handled alike both ways; the
// fuzz target relies on this when it requires a written record to read back to the same text.
inline json::Parse<BoxLike> BoxLike::deserialize(json::Reader& r) { return json::read_record(r, kBoxLikeSpec); }
inline void BoxLike::serialize(json::Writer& w) const { json::write_record(w, *this, kBoxLikeSpec); }

}  // namespace nuvracli::testing
