#include "sys/mapped_memory.h"

#include <sys/mman.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sys/address_sanitizer.h"

namespace nuvracli {
namespace {

// The sanitizer's first_poisoned_byte, as a pointer into the mapping.
const char* first_poisoned(const char* begin, size_t bytes) {
    return static_cast<const char*>(first_poisoned_byte(begin, bytes));
}

// Exactly the bytes in use may be read, wherever the kernel moves the mapping; and pages moved
// away from or given back keep no poison, which would otherwise fall on the next mapping there.
TEST(MappedMemory, TheSanitizerKnowsExactlyTheBytesInUse) {
    if (!kAddressSanitizer) GTEST_SKIP() << "only AddressSanitizer keeps poison";
    MappedMemory memory;
    ASSERT_TRUE(memory.grow(60'000));
    EXPECT_EQ(first_poisoned(memory.data(), memory.capacity()), memory.data()) << "nothing is in use yet";
    const std::string text(1001, 'b');
    memory.set_used(text.size());
    std::memcpy(memory.data(), text.data(), text.size());
    EXPECT_EQ(first_poisoned(memory.data(), memory.capacity()), memory.data() + text.size());

    // A page of someone else's just past the mapping, so that growing must move it.
    char* const old_data = memory.data();
    const size_t old_capacity = memory.capacity();
    void* next_page = mmap(old_data + old_capacity, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    ASSERT_TRUE(memory.grow(old_capacity * 8));
    if (next_page != MAP_FAILED) munmap(next_page, 4096);
    ASSERT_NE(memory.data(), old_data);
    EXPECT_EQ(first_poisoned(old_data, old_capacity), nullptr) << "the pages moved away";
    EXPECT_EQ(first_poisoned(memory.data(), memory.capacity()), memory.data() + text.size());
    EXPECT_EQ(std::string(memory.data(), memory.used()), text);

    ASSERT_FALSE(memory.grow(size_t{1} << 47));
    EXPECT_EQ(first_poisoned(memory.data(), memory.capacity()), memory.data() + text.size()) << "after a refusal";
    memory.set_used(10);
    EXPECT_EQ(first_poisoned(memory.data(), memory.capacity()), memory.data() + 10) << "after fewer are in use";

    char* const data = memory.data();
    const size_t capacity = memory.capacity();
    memory.release();
    EXPECT_EQ(first_poisoned(data, capacity), nullptr) << "the pages given back";
}

}  // namespace
}  // namespace nuvracli
