/*
 * Checks language detection through a map-backed environment: each case sets some locale variables
 * and says whether the chosen tag counts as English, covering variable priority, empty values,
 * letter case and invalid UTF-8.
 */
#include "base/language.h"

#include <map>

#include <gtest/gtest.h>

#include "base/words_printing.h"

namespace nuvracli {
namespace {

struct LanguageCase {
    std::map<std::string, std::string> env;
    bool english;
};

// Names a case in test output as name=value pairs in the map's sorted order, quoting values that
// need it; an empty map prints "(nothing set)".
void PrintTo(const LanguageCase& c, std::ostream* os) {
    if (c.env.empty()) *os << "(nothing set)";
    const char* separator = "";
    for (const auto& [name, value] : c.env) {
        *os << separator << name << '=';
        testing_support::print_word(value, *os);
        separator = " ";
    }
}

class LanguageDetection : public testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageDetection, FollowsTheFirstPreferredTag) {
    const auto& env = GetParam().env;
    // Stands in for the process environment: a name missing from the map yields nullopt, so the
    // lookup order of preferred_language_tag is exercised without touching real variables.
    auto lookup = [&](const char* name) -> std::optional<std::string> {
        auto it = env.find(name);
        if (it == env.end()) return std::nullopt;
        return it->second;
    };
    EXPECT_EQ(tag_is_english(preferred_language_tag(lookup)), GetParam().english);
}

// An empty LANGUAGE is skipped, and "ZH" or "Zh" counts as English because the "zh" prefix test is
// byte-exact.
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageDetection,
    testing::Values(
        LanguageCase{{{"LANG", "zh_CN.UTF-8"}}, false},
        LanguageCase{{{"LANG", "zh-Hans-CN"}}, false},
        LanguageCase{{{"LANG", "zh"}}, false},
        LanguageCase{{{"LANG", "zh-Hant-TW"}}, false},
        LanguageCase{{{"LANG", "en_US.UTF-8"}}, true},
        LanguageCase{{{"LANG", "ja_JP.UTF-8"}}, true},
        LanguageCase{{{"LANG", "fr"}}, true},
        LanguageCase{{{"LANG", "ZH-Hans"}}, true},
        LanguageCase{{{"LANG", "Zh_CN"}}, true},
        LanguageCase{{{"LANG", "z"}}, true},
        LanguageCase{{}, true},
        LanguageCase{{{"LANG", ""}}, true},
        LanguageCase{{{"LANGUAGE", "en_US:zh_CN"}, {"LANG", "zh_CN.UTF-8"}}, true},
        LanguageCase{{{"LANGUAGE", "zh_CN:en_US"}, {"LANG", "en_US.UTF-8"}}, false},
        LanguageCase{{{"LANGUAGE", ""}, {"LC_ALL", "zh_TW.UTF-8"}, {"LANG", "en_US"}}, false},
        LanguageCase{{{"LC_ALL", "en_GB.UTF-8"}, {"LC_MESSAGES", "zh_CN"}}, true},
        LanguageCase{{{"LC_MESSAGES", "zh_CN"}, {"LANG", "en_US"}}, false},
        LanguageCase{{{"LANG", "C"}}, true},
        // A tag that is not UTF-8 text names no language.
        LanguageCase{{{"LANG", "zh_CN.\xFF"}}, true},
        LanguageCase{{{"LC_ALL", "zh\xC3"}, {"LANG", "zh_CN.UTF-8"}}, true},
        LanguageCase{{{"LANGUAGE", "zh_CN.\xFF:zh_CN"}}, true},
        LanguageCase{{{"LANG", "zh_CN.\xE4\xB8\xAD"}}, false}));

}  // namespace
}  // namespace nuvracli
