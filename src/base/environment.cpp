/*
 * Looks up a variable in the process environment and copies its value, or gives none when it is
 * unset.
 */
#include "base/environment.h"

#include <cstdlib>

namespace nuvracli {

std::optional<std::string> process_environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

}  // namespace nuvracli
