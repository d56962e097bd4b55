// Decoding of application/x-www-form-urlencoded bodies, as the token endpoint receives them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nuvracli::fake {

struct FormField {
    std::string name;
    std::string value;
};

// The fields of `body` in order, "+" read as a blank and "%XX" as its byte;
// none when an escape is malformed.
std::optional<std::vector<FormField>> decode_form(std::string_view body);

}  // namespace nuvracli::fake
