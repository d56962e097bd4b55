/*
 * Reads the platform's integer codes from JSON, each as an optional 32-bit integer where null
 * means absent. Each kind of code has a fixed CodeRule, which chooses between strict checking
 * against a listed set and lenient mapping onto a range. read_code applies the rule, and each
 * public reader only passes it its own rule.
 */
#include "api/codes.h"

#include <algorithm>
#include <span>

#include <fmt/format.h>

namespace nuvracli {

namespace {

// A strict code lists its set; a lenient one keeps 0 up to its largest code and maps the rest to
// the unknown code.
struct CodeRule {
    // An empty strict_set selects the lenient rule, and a non-empty one makes lenient_largest
    // unused.
    std::span<const int32_t> strict_set;
    int32_t lenient_largest = 0;
};

constexpr int32_t kDataTypes[] = {0, 1, 2, 3, 4, 5, 11, 12, 13, 14, 15, 16, 21, 22, 23, 24, 25, 26, 30};
constexpr int32_t kPrivileges[] = {2, 4, 6};
constexpr int32_t kEncodings[] = {0, 1, 2, 3};
constexpr int32_t kValueStatuses[] = {0, 1, 2, 3, 4, 5, 16};

constexpr CodeRule kDataType{kDataTypes};
constexpr CodeRule kPrivilege{kPrivileges};
constexpr CodeRule kEncoding{kEncodings};
constexpr CodeRule kValueStatus{kValueStatuses};
constexpr CodeRule kBoxType{{}, 11};
constexpr CodeRule kConnState{{}, 4};
constexpr CodeRule kNetType{{}, 5};

// Null is consumed first and gives no code, so no integer read is tried. As a lenient example,
// conn state has largest 4: 0 through 4 are kept, while 9 or -7 become kUnknownCode. A strict
// failure is unpositioned, and its message lists the set in declared order.
json::Parse<std::optional<int32_t>> read_code(json::Reader& r, const CodeRule& rule) {
    auto null = r.consume_null();
    if (!null) return std::unexpected(std::move(null.error()));
    if (*null) return std::nullopt;
    auto code = r.read_i32();
    if (!code) return std::unexpected(std::move(code.error()));
    if (rule.strict_set.empty()) {
        return *code >= 0 && *code <= rule.lenient_largest ? *code : kUnknownCode;
    }
    if (std::ranges::find(rule.strict_set, *code) != rule.strict_set.end()) return *code;
    return std::unexpected(json::Reader::unpositioned(
        fmt::format("invalid value: {}, expected one of: {}", *code, fmt::join(rule.strict_set, ", "))));
}

}  // namespace

json::Parse<std::optional<int32_t>> deserialize_opt_data_type(json::Reader& r) { return read_code(r, kDataType); }
json::Parse<std::optional<int32_t>> deserialize_opt_privilege(json::Reader& r) { return read_code(r, kPrivilege); }
json::Parse<std::optional<int32_t>> deserialize_opt_encoding(json::Reader& r) { return read_code(r, kEncoding); }
json::Parse<std::optional<int32_t>> deserialize_opt_value_status(json::Reader& r) {
    return read_code(r, kValueStatus);
}
json::Parse<std::optional<int32_t>> deserialize_opt_box_type(json::Reader& r) { return read_code(r, kBoxType); }
json::Parse<std::optional<int32_t>> deserialize_opt_conn_state(json::Reader& r) { return read_code(r, kConnState); }
json::Parse<std::optional<int32_t>> deserialize_opt_net_type(json::Reader& r) { return read_code(r, kNetType); }

}  // namespace nuvracli
