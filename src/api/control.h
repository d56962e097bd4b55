// The platform's control group record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/reader.h"
#include "json/value.h"
#include "json/writer.h"

namespace nuvracli {

// One control (write) group of the account.
struct ControlGroup {
    std::optional<int64_t> uid;
    std::optional<std::string> name;
    std::optional<int32_t> type;
    std::optional<std::vector<json::Value>> control_options;

    static json::Parse<ControlGroup> deserialize(json::Reader& r);
    void serialize(json::Writer& w) const;
};

}  // namespace nuvracli
