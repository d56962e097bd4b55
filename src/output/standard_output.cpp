#include "output/standard_output.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

#include "base/descriptor_write.h"
#include "sys/standard_streams.h"

namespace nuvracli {

namespace {

constexpr Msg kWriteFailed{"写入标准输出失败: {}", "failed to write to standard output: {}"};

constexpr size_t kChunk = 64 * 1024;

}  // namespace

StandardOutput::StandardOutput() : json::TextSink(kChunk) {}

void StandardOutput::spill(std::string_view text) {
    if (!failure_.empty()) return;
    const int error = write_whole(STDOUT_FILENO, text);
    // A reader that has gone (`| head`) took what it wanted: the run ends as the signal would
    // have ended it, with nothing said, so that the shell still sees the output was not all taken.
    if (error == EPIPE) end_as_by_broken_pipe();
    if (error != 0) failure_ = std::strerror(error);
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
