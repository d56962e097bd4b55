// The message language of the run: decided once, lazily, from the locale environment.
#pragma once

#include <string>
#include <string_view>

#include "base/environment.h"

namespace nuvracli {

// True when this run speaks English; the first call decides for the whole process.
bool is_english();

// The first preferred language tag from the environment: the first entry of LANGUAGE,
// else LC_ALL, LC_MESSAGES, LANG (the first that is set and not empty).
std::string preferred_language_tag(const EnvLookup& getenv);

// Chinese exactly when the tag begins with the two bytes "zh" and is text (valid UTF-8).
bool tag_is_english(std::string_view tag);

}  // namespace nuvracli
