#include "http/body_buffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace nuvracli::http {

namespace {

// The first mapping of a body whose length is not known; each growth doubles it.
constexpr size_t kFirstCapacity = size_t{64} << 10;

}  // namespace

BodyBuffer& BodyBuffer::operator=(const BodyBuffer& other) {
    if (this != &other) *this = BodyBuffer(other);
    return *this;
}

void BodyBuffer::clear() { memory_.release(); }

bool BodyBuffer::reserve(size_t bytes) { return memory_.grow(bytes); }

bool BodyBuffer::append(std::string_view bytes) {
    if (bytes.empty()) return true;
    const size_t size = memory_.used();
    if (bytes.size() > SIZE_MAX - size) return false;
    const size_t needed = size + bytes.size();
    if (const size_t capacity = memory_.capacity(); needed > capacity) {
        // Doubling keeps the number of moves small; near the memory's end, just what is needed.
        const size_t doubled = std::max({needed, kFirstCapacity, capacity > SIZE_MAX / 2 ? 0 : capacity * 2});
        if (!memory_.grow(doubled) && !memory_.grow(needed)) return false;
    }
    memory_.set_used(needed);
    std::memcpy(memory_.data() + size, bytes.data(), bytes.size());
    return true;
}

}  // namespace nuvracli::http
