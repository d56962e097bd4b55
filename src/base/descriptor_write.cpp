#include "base/descriptor_write.h"

#include <cerrno>

#include <poll.h>
#include <unistd.h>

namespace nuvracli {

namespace {

// False when even the wait fails. A reader that has gone wakes it too (POLLERR), and the next
// write then fails with EPIPE, so nothing waits on a pipe nobody reads.
bool wait_until_writable(int fd) {
    pollfd descriptor{fd, POLLOUT, 0};
    while (poll(&descriptor, 1, -1) < 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

}  // namespace

int write_whole(int fd, std::string_view bytes) noexcept {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && wait_until_writable(fd)) continue;
        if (written < 0) return errno;
        if (written == 0) return EIO;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return 0;
}

void write_stderr(std::string_view text) noexcept { (void)write_whole(STDERR_FILENO, text); }

}  // namespace nuvracli
