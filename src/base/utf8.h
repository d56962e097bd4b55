// Strict UTF-8 validation, shared by every reader of bytes that must be text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nuvracli {

// Nothing when `bytes` is well-formed UTF-8 (no overlong forms, surrogates or code points
// above U+10FFFF); otherwise a short description naming the byte index of the first bad sequence.
std::optional<std::string> utf8_error(std::string_view bytes);

}  // namespace nuvracli
