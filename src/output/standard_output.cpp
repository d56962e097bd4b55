#include "output/standard_output.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace nuvracli {

namespace {

constexpr Msg kWriteFailed{"写入标准输出失败: {}", "failed to write to standard output: {}"};

constexpr size_t kChunk = 64 * 1024;

}  // namespace

StandardOutput::StandardOutput() : json::TextSink(kChunk) {}

void StandardOutput::spill(std::string_view text) {
    while (failure_.empty() && !text.empty()) {
        ssize_t written = ::write(STDOUT_FILENO, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            failure_ = std::strerror(written < 0 ? errno : EIO);
            return;
        }
        text.remove_prefix(static_cast<size_t>(written));
    }
}

Status StandardOutput::flush() {
    spill_now();
    if (failure_.empty()) return {};
    std::string failure = std::move(failure_);
    failure_.clear();
    return fail(trf(kWriteFailed, failure));
}

StandardOutput& standard_output() {
    static StandardOutput out;
    return out;
}

Status write_stdout(std::string_view text) {
    standard_output().append(text);
    return standard_output().flush();
}

}  // namespace nuvracli
