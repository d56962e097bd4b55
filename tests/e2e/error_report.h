// The error report of a failed command as the program writes it on standard error, built for a
// test to expect: the message and its causes, as text under the labels of the run's language or
// as the JSON value that --json asks for (the same in both languages).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "e2e/platform_cli.h"

namespace nuvracli::e2e {

// "Error: {message}" and a "  Cause: {cause}" line for each cause, in English unless `lang` is a
// Chinese locale.
std::string text_report(std::string_view message, const std::vector<std::string>& causes = {},
                        std::string_view lang = kEnglish);

// {"cause": null or the causes, "message": ..., "status": "error"}, pretty.
std::string json_report(std::string_view message, const std::vector<std::string>& causes = {});

}  // namespace nuvracli::e2e
