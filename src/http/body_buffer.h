// The bytes of one response body, in one mapping of the program's own (sys/mapped_memory.h).
// The mapping grows in place (the kernel moves its pages, never its bytes), so a body of any size
// costs about its own size, with or without a Content-Length, and no outgrown copy stays resident.
#pragma once

#include <concepts>
#include <cstddef>
#include <new>
#include <string_view>

#include "sys/mapped_memory.h"

namespace nuvracli::http {

class BodyBuffer {
public:
    BodyBuffer() = default;
    // A body given whole (as a test writes one) or copied: throws std::bad_alloc when out of
    // memory, like the standard containers.
    template <class Text>
        requires std::convertible_to<const Text&, std::string_view>
    BodyBuffer(const Text& text) {  // implicit, so that a response is written as an aggregate
        if (!append(std::string_view(text))) throw std::bad_alloc();
    }
    BodyBuffer(const BodyBuffer& other) : BodyBuffer(other.view()) {}
    BodyBuffer& operator=(const BodyBuffer& other);
    BodyBuffer(BodyBuffer&& other) noexcept = default;
    BodyBuffer& operator=(BodyBuffer&& other) noexcept = default;

    // Room for `bytes` in all, made now (pages not yet written cost no memory). False when the
    // room cannot be had; the buffer is unchanged and still grows as bytes come.
    bool reserve(size_t bytes);

    // False when out of memory; then nothing is appended.
    bool append(std::string_view bytes);

    // Empty again, its memory given back.
    void clear();

    std::string_view view() const { return {memory_.data(), memory_.used()}; }
    size_t size() const { return memory_.used(); }
    bool empty() const { return size() == 0; }
    bool operator==(std::string_view other) const { return view() == other; }

private:
    MappedMemory memory_;  // its bytes in use are the body
};

}  // namespace nuvracli::http
