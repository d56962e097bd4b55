#include "sys/mapped_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <utility>

#include "sys/address_sanitizer.h"

namespace nuvracli {

namespace {

// From this size on a mapping is worth huge pages: filling it takes a page fault per 2 MiB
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

MappedMemory::MappedMemory(MappedMemory&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      capacity_(std::exchange(other.capacity_, 0)),
      used_(std::exchange(other.used_, 0)) {}

MappedMemory& MappedMemory::operator=(MappedMemory&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        capacity_ = std::exchange(other.capacity_, 0);
        used_ = std::exchange(other.used_, 0);
    }
    return *this;
}

MappedMemory::~MappedMemory() { release(); }

bool MappedMemory::grow(size_t bytes) {
    if (bytes <= capacity_) return true;
    const size_t capacity = whole_pages(bytes);
    if (capacity == 0) return false;
    // The sanitizer would keep the poison of pages that are moved or unmapped, and then report
    // whatever is mapped there next.
    unpoison_memory(data_, capacity_);
    void* mapped = data_ == nullptr
                       ? mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                       : mremap(data_, capacity_, capacity, MREMAP_MAYMOVE);
    if (mapped != MAP_FAILED) {
        data_ = static_cast<char*>(mapped);
        capacity_ = capacity;
        if (capacity_ >= kHugePagesFrom) madvise(data_, capacity_, MADV_HUGEPAGE);
    }
    // Wherever the mapping lies now, the bytes in use may be read and no others.
    unpoison_memory(data_, used_);
    poison_memory(data_ + used_, capacity_ - used_);
    return mapped != MAP_FAILED;
}

void MappedMemory::set_used(size_t bytes) {
    if (bytes > used_) {
        unpoison_memory(data_ + used_, bytes - used_);
    } else {
        poison_memory(data_ + bytes, used_ - bytes);
    }
    used_ = bytes;
}

void MappedMemory::release() {
    if (data_ == nullptr) return;
    unpoison_memory(data_, capacity_);
    munmap(data_, capacity_);
    data_ = nullptr;
    capacity_ = 0;
    used_ = 0;
}

}  // namespace nuvracli
