// How the C allocator hands memory back and forth with the kernel during one run.
#pragma once

#include <cstddef>

namespace nuvracli {

// A run is short and its large answers are read into many blocks that are freed and allocated
// again: every block, large ones too, comes from the heap, and freed memory stays there for
// reuse rather than going back to the kernel and faulting fresh pages in again. Call before
// the first allocation that matters.
void keep_freed_memory_for_reuse();

// A large answer's body and then its records are allocated at the top of the heap: grows the
// heap's free top by `bytes` (256 MiB at most) now and asks for huge pages on all of it, so that
// filling it takes a page fault per 2 MiB rather than per 4 KiB. Only a hint; where the system
// has no such pages nothing changes, and pages never touched cost nothing either way.
void prepare_heap_for(size_t bytes);

}  // namespace nuvracli
