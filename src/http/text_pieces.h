// The bytes of a body that is to become one string, received in pieces of mapped memory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "http/body_buffer.h"

namespace nuvracli::http {

// Joining the pieces gives each one back as soon as it is copied, so that the string costs
// about its own size at its peak, whether or not the body's length was known in advance.
class TextPieces {
public:
    // False when out of memory.
    bool append(std::string_view bytes);

    // Every byte in one string with room for `room` more (so that words put before the text
    // need not move it elsewhere); the pieces are gone afterwards. Throws std::bad_alloc when
    // the string cannot be had, as the standard containers do.
    std::string join(size_t room) &&;

private:
    std::vector<BodyBuffer> pieces_;
    size_t size_ = 0;
};

}  // namespace nuvracli::http
