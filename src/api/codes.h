// The integer codes carried by the platform's records, and their readers.
#pragma once

#include <cstdint>
#include <optional>

#include "json/reader.h"

namespace nuvracli {

// Strict codes: a value outside the set fails with "invalid value: {}, expected one of: ...".
json::Parse<std::optional<int32_t>> deserialize_opt_data_type(json::Reader& r);
json::Parse<std::optional<int32_t>> deserialize_opt_privilege(json::Reader& r);
json::Parse<std::optional<int32_t>> deserialize_opt_encoding(json::Reader& r);
json::Parse<std::optional<int32_t>> deserialize_opt_value_status(json::Reader& r);

// Lenient codes: any other 32-bit integer becomes -1 (unknown).
json::Parse<std::optional<int32_t>> deserialize_opt_box_type(json::Reader& r);
json::Parse<std::optional<int32_t>> deserialize_opt_conn_state(json::Reader& r);
json::Parse<std::optional<int32_t>> deserialize_opt_net_type(json::Reader& r);

inline constexpr int32_t kUnknownCode = -1;
inline constexpr int32_t kConnStateOnline = 1;

}  // namespace nuvracli
