// How the C allocator hands memory back and forth with the kernel during one run.
#pragma once

namespace nuvracli {

// A run is short and its large answers are read into many blocks that are freed and allocated
// again: keeping freed memory in the heap, rather than returning it to the kernel and faulting
// fresh pages in again, saves a quarter of a large answer's time. Call before the first
// allocation that matters.
void keep_freed_memory_for_reuse();

}  // namespace nuvracli
