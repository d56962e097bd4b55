#include "sys/standard_streams.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace nuvracli {

void hold_closed_standard_streams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // open gives the lowest free number, which is `fd` since every lower one is open by now.
        int held = open("/dev/null", O_RDONLY);
        if (held != -1 && held != fd) {
            dup2(held, fd);
            close(held);
        }
    }
}

void ignore_broken_pipe_signal() { signal(SIGPIPE, SIG_IGN); }

void end_as_by_broken_pipe() noexcept {
    signal(SIGPIPE, SIG_DFL);
    sigset_t broken_pipe;
    sigemptyset(&broken_pipe);
    sigaddset(&broken_pipe, SIGPIPE);
    // Unblocked, a raised signal is delivered before raise returns, so the process ends here;
    // the exit below only keeps the promise if something outside still holds it back.
    pthread_sigmask(SIG_UNBLOCK, &broken_pipe, nullptr);
    raise(SIGPIPE);
    std::_Exit(128 + SIGPIPE);
}

}  // namespace nuvracli
