#include "http/body_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace nuvracli::http {

namespace {

// The first mapping of a body whose length is not known; each growth doubles it.
constexpr size_t kFirstCapacity = size_t{64} << 10;
// From this size on a body is worth huge pages: filling it takes a page fault per 2 MiB
// rather than per 4 KiB. Only a hint; where the system has no such pages nothing changes.
constexpr size_t kHugePagesFrom = size_t{4} << 20;

size_t page_size() {
    static const size_t size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

// `bytes` rounded up to whole pages; zero when that would overflow.
size_t whole_pages(size_t bytes) {
    const size_t page = page_size();
    return bytes > SIZE_MAX - page ? 0 : (bytes + page - 1) / page * page;
}

}  // namespace

BodyBuffer::BodyBuffer(BodyBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

BodyBuffer& BodyBuffer::operator=(const BodyBuffer& other) {
    if (this != &other) *this = BodyBuffer(other);
    return *this;
}

BodyBuffer& BodyBuffer::operator=(BodyBuffer&& other) noexcept {
    if (this != &other) {
        clear();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

BodyBuffer::~BodyBuffer() { clear(); }

void BodyBuffer::clear() {
    if (data_ != nullptr) munmap(data_, capacity_);
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
}

bool BodyBuffer::reserve(size_t bytes) { return bytes <= capacity_ || remap(whole_pages(bytes)); }

bool BodyBuffer::append(std::string_view bytes) {
    if (bytes.empty()) return true;
    if (bytes.size() > SIZE_MAX - size_) return false;
    const size_t needed = size_ + bytes.size();
    if (needed > capacity_) {
        // Doubling keeps the number of moves small; near the memory's end, just what is needed.
        const size_t doubled = std::max({needed, kFirstCapacity, capacity_ > SIZE_MAX / 2 ? 0 : capacity_ * 2});
        if (!remap(whole_pages(doubled)) && !remap(whole_pages(needed))) return false;
    }
    std::memcpy(data_ + size_, bytes.data(), bytes.size());
    size_ = needed;
    return true;
}

bool BodyBuffer::remap(size_t capacity) {
    if (capacity == 0) return false;
    void* mapped = data_ == nullptr
                       ? mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                       : mremap(data_, capacity_, capacity, MREMAP_MAYMOVE);
    if (mapped == MAP_FAILED) return false;
    data_ = static_cast<char*>(mapped);
    capacity_ = capacity;
    if (capacity >= kHugePagesFrom) madvise(data_, capacity_, MADV_HUGEPAGE);
    return true;
}

}  // namespace nuvracli::http
