#include "output/standard_output.h"

#include <cerrno>
#include <cstring>

#include <poll.h>
#include <unistd.h>

namespace nuvracli {

namespace {

constexpr Msg kWriteFailed{"写入标准输出失败: {}", "failed to write to standard output: {}"};

constexpr size_t kChunk = 64 * 1024;

// A write that would block (standard output a non-blocking pipe, as agent runtimes hand to their
// children) waits until the descriptor takes bytes again; false when even the wait fails.
bool wait_until_writable() {
    pollfd descriptor{STDOUT_FILENO, POLLOUT, 0};
    while (poll(&descriptor, 1, -1) < 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

}  // namespace

StandardOutput::StandardOutput() : json::TextSink(kChunk) {}

void StandardOutput::spill(std::string_view text) {
    while (failure_.empty() && !text.empty()) {
        ssize_t written = ::write(STDOUT_FILENO, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && wait_until_writable()) continue;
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
