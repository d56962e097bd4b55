#include "base/error.h"

#include <cstdio>

#include "base/json_string.h"

namespace nuvracli {

namespace {

constexpr Msg kErrorLabel{"错误", "Error"};
constexpr Msg kCauseLabel{"原因", "Cause"};

std::string text_report(const CliError& error) {
    std::string out = fmt::format("{}: {}\n", tr(kErrorLabel), error.message);
    for (const auto& cause : error.causes) out += fmt::format("  {}: {}\n", tr(kCauseLabel), cause);
    return out;
}

std::string json_report(const CliError& error) {
    std::string out = "{\n  \"cause\": ";
    if (error.causes.empty()) {
        out += "null";
    } else {
        out += "[";
        for (size_t i = 0; i < error.causes.size(); ++i) {
            out += i == 0 ? "\n    " : ",\n    ";
            json::append_string(out, error.causes[i]);
        }
        out += "\n  ]";
    }
    out += ",\n  \"message\": ";
    json::append_string(out, error.message);
    out += ",\n  \"status\": \"error\"\n}\n";
    return out;
}

}  // namespace

CliError CliError::wrap(std::string context) && {
    std::vector<std::string> chain;
    chain.reserve(causes.size() + 1);
    chain.push_back(std::move(message));
    for (auto& cause : causes) chain.push_back(std::move(cause));
    return CliError{std::move(context), std::move(chain)};
}

std::vector<std::string> CliError::chain() const {
    std::vector<std::string> all{message};
    all.insert(all.end(), causes.begin(), causes.end());
    return all;
}

std::string format_error_report(const CliError& error, OutputMode mode) {
    return mode == OutputMode::text ? text_report(error) : json_report(error);
}

void print_error(const CliError& error, OutputMode mode) {
    std::string report = format_error_report(error, mode);
    std::fwrite(report.data(), 1, report.size(), stderr);
    std::fflush(stderr);
}

}  // namespace nuvracli
