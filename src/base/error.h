// The error value of every fallible operation, bilingual messages, and the error report.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "base/language.h"
#include "base/output_mode.h"

namespace nuvracli {

// A message and the chain of failures beneath it, outermost first.
struct CliError {
    std::string message;
    std::vector<std::string> causes;

    // The context message becomes the message; the old message heads the causes.
    CliError wrap(std::string context) &&;

    // Message first, then every cause in order.
    std::vector<std::string> chain() const;
};

template <class T>
using Result = std::expected<T, CliError>;
using Status = Result<void>;

// Makes a failed result from a message (and, for a library failure, its causes).
inline std::unexpected<CliError> fail(std::string message, std::vector<std::string> causes = {}) {
    return std::unexpected(CliError{std::move(message), std::move(causes)});
}

// A fixed message in both languages; `tr` picks one when the message is made.
struct Msg {
    std::string_view zh;
    std::string_view en;
};

inline std::string_view tr(const Msg& msg) { return is_english() ? msg.en : msg.zh; }

template <class... Args>
std::string trf(const Msg& msg, Args&&... args) {
    return fmt::format(fmt::runtime(tr(msg)), std::forward<Args>(args)...);
}

// Wraps a failure in a context message that is made only when there is a failure.
template <class T, class... Args>
Result<T> with_context(Result<T> result, const Msg& context, Args&&... args) {
    if (result) return result;
    return std::unexpected(std::move(result.error()).wrap(trf(context, std::forward<Args>(args)...)));
}

// Writes the report of a failed command on standard error (text, its control characters shown
// escaped as base/terminal_text.h does, or pretty JSON), a piece at a time: however long its texts, the report is never built whole. It needs no memory once the
// language is decided; deciding it may throw std::bad_alloc, before anything is written.
void print_error(const CliError& error, OutputMode mode);

// The report of a fixed message without causes, written as print_error writes it, for when
// memory has run out: it allocates nothing, and is in English when even the language cannot be
// decided.
void print_fixed_error(const Msg& message, OutputMode mode) noexcept;

// The report as text, for its tests.
std::string format_error_report(const CliError& error, OutputMode mode);

}  // namespace nuvracli
