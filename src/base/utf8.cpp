/*
 * Validates UTF-8 by stepping through code points with utf8proc.
 */
#include "base/utf8.h"

#include <fmt/format.h>
#include <utf8proc.h>

namespace nuvracli {

std::optional<std::string> utf8_error(std::string_view bytes) {
    const auto* data = reinterpret_cast<const utf8proc_uint8_t*>(bytes.data());
    std::size_t index = 0;
    while (index < bytes.size()) {
        utf8proc_int32_t code_point = 0;
        // A negative length marks a bad sequence; passing only the remaining byte count makes a
        // truncated tail fail instead of reading past the end.
        utf8proc_ssize_t length = utf8proc_iterate(data + index, static_cast<utf8proc_ssize_t>(bytes.size() - index), &code_point);
        if (length < 0) return fmt::format("invalid utf-8 sequence from index {}", index);
        index += static_cast<std::size_t>(length);
    }
    return std::nullopt;
}

}  // namespace nuvracli
