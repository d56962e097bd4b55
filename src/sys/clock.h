// The system clock as whole seconds since the Unix epoch.
#pragma once

#include <cstdint>
#include <functional>

#include "base/error.h"

namespace nuvracli {

// A source of the current time, replaceable in tests.
using UnixClock = std::function<Result<int64_t>()>;

// The system time with its fraction dropped; a clock set before the epoch is an error.
Result<int64_t> system_unix_seconds();

}  // namespace nuvracli
