#include "base/error.h"

#include <array>
#include <cstring>
#include <new>
#include <span>

#include <unistd.h>

#include "base/descriptor_write.h"
#include "base/json_string.h"
#include "base/terminal_text.h"

namespace nuvracli {

namespace {

constexpr Msg kErrorLabel{"错误", "Error"};
constexpr Msg kCauseLabel{"原因", "Cause"};

std::string_view in_language(const Msg& msg, bool english) { return english ? msg.en : msg.zh; }

// The report of `message` and its `causes`, handed to `write` in pieces.
template <class Write>
void write_report(std::string_view message, std::span<const std::string> causes, OutputMode mode, bool english,
                  Write& write) {
    using namespace std::string_view_literals;
    if (mode == OutputMode::text) {
        // The texts may quote the platform: they are shown so that a terminal cannot act on them.
        auto write_line = [&](std::string_view indent, const Msg& label, std::string_view text) {
            for (auto piece : {indent, in_language(label, english), ": "sv}) write(piece);
            write_terminal_text(text, write);
            write("\n"sv);
        };
        write_line(""sv, kErrorLabel, message);
        for (std::string_view cause : causes) write_line("  "sv, kCauseLabel, cause);
        return;
    }
    write("{\n  \"cause\": "sv);
    if (causes.empty()) {
        write("null"sv);
    } else {
        write("["sv);
        for (size_t i = 0; i < causes.size(); ++i) {
            write(i == 0 ? "\n    "sv : ",\n    "sv);
            json::write_string(causes[i], write);
        }
        write("\n  ]"sv);
    }
    write(",\n  \"message\": "sv);
    json::write_string(message, write);
    write(",\n  \"status\": \"error\"\n}\n"sv);
}

// Standard error through a buffer of its own, so that a report goes out in a few large writes
// without asking for memory. After a failed write the rest of the report is dropped, so that
// what arrives never has a hole in it.
class ErrorStream {
public:
    ErrorStream() = default;
    ErrorStream(const ErrorStream&) = delete;
    ErrorStream& operator=(const ErrorStream&) = delete;
    ~ErrorStream() { flush(); }

    void operator()(std::string_view piece) {
        if (piece.size() > buffer_.size() - used_) flush();
        if (piece.size() >= buffer_.size()) {
            write(piece);
            return;
        }
        std::memcpy(buffer_.data() + used_, piece.data(), piece.size());
        used_ += piece.size();
    }

private:
    void flush() {
        write({buffer_.data(), used_});
        used_ = 0;
    }

    void write(std::string_view bytes) {
        if (!failed_) failed_ = write_whole(STDERR_FILENO, bytes) != 0;
    }

    std::array<char, 16 << 10> buffer_;
    size_t used_ = 0;
    bool failed_ = false;
};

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
    std::string report;
    auto append = [&report](std::string_view piece) { report.append(piece); };
    write_report(error.message, error.causes, mode, is_english(), append);
    return report;
}

void print_error(const CliError& error, OutputMode mode) {
    const bool english = is_english();
    ErrorStream stream;
    write_report(error.message, error.causes, mode, english, stream);
}

void print_fixed_error(const Msg& message, OutputMode mode) noexcept {
    bool english = true;
    try {
        english = is_english();
    } catch (const std::bad_alloc&) {
        // The language needed memory too: the report stays in English.
    }
    ErrorStream stream;
    write_report(in_language(message, english), {}, mode, english, stream);
}

}  // namespace nuvracli
