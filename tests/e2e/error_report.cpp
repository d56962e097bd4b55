/*
 * Builds the standard-error text a test expects from a failed command: labelled lines in English
 * or Chinese, or a pretty JSON object whose strings pass through a small escaper that handles only
 * quotes, backslashes, newlines and tabs.
 */
#include "e2e/error_report.h"

#include <fmt/format.h>

namespace nuvracli::e2e {

namespace {

// A JSON string, with the escapes of what the texts that tests expect hold: quotes, backslashes,
// line ends and tabs.
std::string json_string(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            default: out += c;
        }
    }
    return out + "\"";
}

}  // namespace

std::string text_report(std::string_view message, const std::vector<std::string>& causes, std::string_view lang) {
    // Any lang starting with "zh" switches both labels to Chinese; the message and the causes are
    // written exactly as given.
    const bool chinese = lang.starts_with("zh");
    std::string report = fmt::format("{}: {}\n", chinese ? "错误" : "Error", message);
    for (const std::string& cause : causes) report += fmt::format("  {}: {}\n", chinese ? "原因" : "Cause", cause);
    return report;
}

std::string json_report(std::string_view message, const std::vector<std::string>& causes) {
    std::string cause = "null";
    if (!causes.empty()) {
        cause = "[";
        // With causes a and b this gives an opening bracket, then "a" and "b" on their own lines
        // indented four spaces with a comma between, then a closing bracket indented two, so the
        // array nests under the object's two-space keys; no causes leaves the literal null.
        for (size_t i = 0; i < causes.size(); ++i) cause += (i == 0 ? "\n    " : ",\n    ") + json_string(causes[i]);
        cause += "\n  ]";
    }
    return fmt::format("{{\n  \"cause\": {},\n  \"message\": {},\n  \"status\": \"error\"\n}}\n", cause,
                       json_string(message));
}

}  // namespace nuvracli::e2e
