// Memory that the program maps itself: anonymous, private, readable and writable, in whole pages.
// This is the one place that maps, moves, advises and unmaps such memory, and that keeps
// AddressSanitizer told which of its bytes are in use: only those may be touched, so that a read
// past them is reported as it would be past a heap block.
#pragma once

#include <cstddef>

namespace nuvracli {

class MappedMemory {
public:
    MappedMemory() = default;
    MappedMemory(const MappedMemory&) = delete;
    MappedMemory& operator=(const MappedMemory&) = delete;
    MappedMemory(MappedMemory&& other) noexcept;
    MappedMemory& operator=(MappedMemory&& other) noexcept;
    ~MappedMemory();

    char* data() const { return data_; }
    size_t capacity() const { return capacity_; }
    size_t used() const { return used_; }

    // Room for at least `bytes` in all, in whole pages, the bytes in use kept: the mapping is
    // made, or moved by the kernel (which moves its pages, never its bytes). Pages not yet
    // written cost no memory. False when the system refuses; then nothing changes.
    bool grow(size_t bytes);

    // From now on the first `bytes` are in use (no more than the capacity).
    void set_used(size_t bytes);

    // Unmapped: empty again, its memory given back.
    void release();

private:
    char* data_ = nullptr;
    size_t capacity_ = 0;
    size_t used_ = 0;
};

}  // namespace nuvracli
