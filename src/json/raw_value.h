// Free-form JSON values kept as the checked text they came in, not as a tree of allocations.
#pragma once

#include <string_view>

namespace nuvracli::json {

// One JSON value as it stands in the text it was read from (Reader::read_raw checks it). It is a
// view: the text must outlive it. Written out, it takes the writer's forms (see Writer::raw).
struct RawValue {
    std::string_view text = "null";

    friend bool operator==(const RawValue&, const RawValue&) = default;
};

// A JSON array of free-form values, kept as one view of the whole array.
struct RawList {
    std::string_view text = "[]";

    friend bool operator==(const RawList&, const RawList&) = default;
};

}  // namespace nuvracli::json
