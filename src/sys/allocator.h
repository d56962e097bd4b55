// How the C allocator hands memory back and forth with the kernel during one run.
#pragma once

namespace nuvracli {

// A run is short and its large answers are read into many blocks that are freed and allocated
// again: every block, large ones too, comes from the heap, and freed memory stays there for
// reuse rather than going back to the kernel and faulting fresh pages in again. Call before
// the first allocation that matters.
void keep_freed_memory_for_reuse();

}  // namespace nuvracli
