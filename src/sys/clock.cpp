/*
 * Reads the system clock once, rejects a time before the epoch, and truncates the rest to whole
 * seconds.
 */
#include "sys/clock.h"

#include <chrono>

namespace nuvracli {

Result<int64_t> system_unix_seconds() {
    auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    if (since_epoch.count() < 0) return fail("system clock is set before the Unix epoch");
    return std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();
}

}  // namespace nuvracli
