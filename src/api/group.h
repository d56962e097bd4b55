// The platform's box group record, without the group's boxes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "json/reader.h"
#include "json/writer.h"

namespace nuvracli {

struct BoxGroup {
    std::optional<int64_t> id;
    std::optional<std::string> name;
    std::optional<std::string> node;
    std::optional<int64_t> pid;  // the parent group

    static json::Parse<BoxGroup> deserialize(json::Reader& r);
    void serialize(json::Writer& w) const;
};

}  // namespace nuvracli
