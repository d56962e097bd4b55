/*
 * Picks the message language from the locale environment: preferred_language_tag finds the first
 * tag that is set, tag_is_english tests it, and is_english caches the answer once per process.
 */
#include "base/language.h"

#include <mutex>

#include "base/utf8.h"

namespace nuvracli {

std::string preferred_language_tag(const EnvLookup& getenv) {
    // A LANGUAGE whose first entry is empty, such as ":fr", gives an empty substring and falls
    // through to LC_ALL, LC_MESSAGES and LANG.
    if (auto language = getenv("LANGUAGE"); language && !language->empty()) {
        std::string first = language->substr(0, language->find(':'));
        if (!first.empty()) return first;
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (auto value = getenv(name); value && !value->empty()) return *value;
    }
    return {};
}

// A tag that starts with "zh" but is not valid UTF-8 counts as English.
bool tag_is_english(std::string_view tag) { return !tag.starts_with("zh") || utf8_error(tag).has_value(); }

namespace {

bool detect_language() { return tag_is_english(preferred_language_tag(process_environment)); }

}  // namespace

bool is_english() {
    static std::once_flag decided;
    static bool english = true;
    std::call_once(decided, [] { english = detect_language(); });
    return english;
}

}  // namespace nuvracli
