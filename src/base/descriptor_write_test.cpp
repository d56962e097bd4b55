#include "base/descriptor_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace nuvracli {
namespace {

class Pipe {
public:
    Pipe() { EXPECT_EQ(pipe2(ends_.data(), O_CLOEXEC), 0); }
    ~Pipe() {
        close_reader();
        if (ends_[1] >= 0) close(ends_[1]);
    }
    int reader() const { return ends_[0]; }
    int writer() const { return ends_[1]; }
    void close_reader() {
        if (ends_[0] >= 0) close(ends_[0]);
        ends_[0] = -1;
    }
    void close_writer() {
        close(ends_[1]);
        ends_[1] = -1;
    }

private:
    std::array<int, 2> ends_{-1, -1};
};

// Far more than a pipe holds: a non-blocking writer meets EAGAIN many times over and waits each
// time, and a slow reader gets every byte in order.
TEST(WriteWhole, ANonBlockingPipeReadSlowlyGetsEveryByte) {
    std::string bytes;
    for (int i = 0; bytes.size() < (1 << 20); ++i) bytes += std::to_string(i) + ' ';
    Pipe pipe;
    ASSERT_EQ(fcntl(pipe.writer(), F_SETFL, O_NONBLOCK), 0);
    std::string received;
    std::thread reader([&] {
        char buffer[4096];
        ssize_t got;
        while ((got = read(pipe.reader(), buffer, sizeof buffer)) > 0) {
            received.append(buffer, static_cast<size_t>(got));
            if (received.size() % 64 == 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    });
    EXPECT_EQ(write_whole(pipe.writer(), bytes), 0);
    pipe.close_writer();
    reader.join();
    EXPECT_TRUE(received == bytes) << received.size() << " bytes of " << bytes.size();
}

// A failure is the system's own errno, never a wait: a reader that has gone, a full disk, a
// descriptor that is not open for writing.
TEST(WriteWhole, AFailureIsItsErrno) {
    auto previous = std::signal(SIGPIPE, SIG_IGN);
    Pipe gone;
    gone.close_reader();
    ASSERT_EQ(fcntl(gone.writer(), F_SETFL, O_NONBLOCK), 0);
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    const int read_only = open("/dev/null", O_RDONLY | O_CLOEXEC);
    struct Case {
        const char* what;
        int fd;
        int error;
    };
    for (const Case& c : {Case{"reader gone", gone.writer(), EPIPE}, Case{"full disk", full, ENOSPC},
                          Case{"read-only", read_only, EBADF}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(write_whole(c.fd, std::string(100 << 10, 'x')), c.error);
    }
    close(full);
    close(read_only);
    std::signal(SIGPIPE, previous);
}

}  // namespace
}  // namespace nuvracli
