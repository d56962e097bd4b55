// Free-form JSON values kept as the checked text they came in, not as a tree of allocations.
#pragma once

#include <string_view>

namespace nuvracli::json {

class Reader;

// One JSON value as it stands in the text it was read from. Only the reader makes one from a
// text (Reader::read_raw, or json::parse_raw for a whole text), so its text is always one checked
// value. It is a view: the text must outlive it. Written out, it takes the writer's forms (see
// Writer::raw).
class RawValue {
public:
    // null
    RawValue() = default;

    std::string_view text() const { return text_; }

    friend bool operator==(const RawValue&, const RawValue&) = default;

private:
    friend class Reader;
    friend class RawList;
    explicit RawValue(std::string_view checked) : text_(checked) {}

    std::string_view text_ = "null";
};

// A JSON array of free-form values, kept as one view of the whole array. Only the reader makes one
// from a text (Reader::read_raw_list, or json::parse_raw_list for a whole text).
class RawList {
public:
    // The empty list.
    RawList() = default;

    std::string_view text() const { return text_; }
    RawValue value() const { return RawValue(text_); }

    friend bool operator==(const RawList&, const RawList&) = default;

private:
    friend class Reader;
    explicit RawList(std::string_view checked) : text_(checked) {}

    std::string_view text_ = "[]";
};

}  // namespace nuvracli::json
