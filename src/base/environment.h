// Reading environment variables through a lookup that tests can replace.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace nuvracli {

using EnvLookup = std::function<std::optional<std::string>(const char*)>;

// The process environment: the variable's value, or none when it is not set.
std::optional<std::string> process_environment(const char* name);

}  // namespace nuvracli
