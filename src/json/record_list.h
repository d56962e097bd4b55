// The list of records that a record holds.
#pragma once

#include <vector>

#include "sys/huge_page_arena.h"

namespace nuvracli::json {

// A large one lies in memory advised for huge pages (sys/huge_page_arena.h).
template <class T>
using RecordList = std::vector<T, RecordListAllocator<T>>;

}  // namespace nuvracli::json
