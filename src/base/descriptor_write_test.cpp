#include "base/descriptor_write.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/pipe.h"

namespace nuvracli {
namespace {

using testing_support::Pipe;

// Numbers in a row, `size` bytes or a few more: bytes that arrive out of order or twice show.
std::string numbered_bytes(size_t size) {
    std::string bytes;
    for (int i = 0; bytes.size() < size; ++i) bytes += std::to_string(i) + ' ';
    return bytes;
}

// A slow reader: reads 4 KiB at a time until the writer closes, after `before_each_read`.
std::thread read_slowly(int fd, std::string& received, std::function<void()> before_each_read) {
    return std::thread([fd, &received, before_each_read = std::move(before_each_read)] {
        char buffer[4096];
        ssize_t got;
        do {
            before_each_read();
            got = read(fd, buffer, sizeof buffer);
            if (got > 0) received.append(buffer, static_cast<size_t>(got));
        } while (got > 0);
    });
}

// Far more than a pipe holds: a non-blocking writer meets EAGAIN many times over and waits each
// time, and a slow reader gets every byte in order.
TEST(WriteWhole, ANonBlockingPipeReadSlowlyGetsEveryByte) {
    const std::string bytes = numbered_bytes(1 << 20);
    Pipe pipe;
    ASSERT_EQ(fcntl(pipe.write_end(), F_SETFL, O_NONBLOCK), 0);
    std::string received;
    std::thread reader =
        read_slowly(pipe.read_end(), received, [] { std::this_thread::sleep_for(std::chrono::microseconds(50)); });
    EXPECT_EQ(write_whole(pipe.write_end(), bytes), 0);
    pipe.close_write();
    reader.join();
    EXPECT_TRUE(received == bytes) << received.size() << " bytes of " << bytes.size();
}

// How many times the handler below has run.
std::atomic<int> handled_signals{0};

// A handler for `signal` installed without SA_RESTART, so that it cuts short a write that waits;
// the previous disposition comes back when this goes.
class InterruptingHandler {
public:
    explicit InterruptingHandler(int signal) : signal_(signal) {
        struct sigaction action {};
        action.sa_handler = [](int) { handled_signals.fetch_add(1); };
        sigemptyset(&action.sa_mask);
        EXPECT_EQ(sigaction(signal_, &action, &previous_), 0);
    }
    ~InterruptingHandler() { sigaction(signal_, &previous_, nullptr); }
    InterruptingHandler(const InterruptingHandler&) = delete;
    InterruptingHandler& operator=(const InterruptingHandler&) = delete;

private:
    int signal_;
    struct sigaction previous_ {};
};

// A write that waits on a slow reader and is interrupted by a signal goes on: a blocking one
// returns what it wrote, or fails with EINTR when it wrote nothing yet; a non-blocking one waits in
// poll, which fails with EINTR. Two signals come between reads, so that the second finds the write
// waiting with nothing written; every byte still arrives, in order.
TEST(WriteWhole, AWriteInterruptedBySignalsGoesOn) {
    const std::string bytes = numbered_bytes(256 << 10);
    const InterruptingHandler handler(SIGUSR1);
    const pthread_t writer = pthread_self();
    auto interrupt_writer = [writer] {
        pthread_kill(writer, SIGUSR1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    for (const bool nonblocking : {false, true}) {
        SCOPED_TRACE(nonblocking ? "non-blocking" : "blocking");
        Pipe pipe;
        if (nonblocking) {
            ASSERT_EQ(fcntl(pipe.write_end(), F_SETFL, O_NONBLOCK), 0);
        }
        handled_signals = 0;
        std::string received;
        std::thread reader = read_slowly(pipe.read_end(), received, [&] {
            interrupt_writer();
            interrupt_writer();
        });
        EXPECT_EQ(write_whole(pipe.write_end(), bytes), 0);
        pipe.close_write();
        reader.join();
        EXPECT_GT(handled_signals.load(), 0);
        EXPECT_TRUE(received == bytes) << received.size() << " bytes of " << bytes.size();
    }
}

// A failure is the system's own errno, never a wait: a reader that has gone, a full disk, a
// descriptor that is not open for writing.
TEST(WriteWhole, AFailureIsItsErrno) {
    auto previous = std::signal(SIGPIPE, SIG_IGN);
    Pipe gone;
    gone.close_read();
    ASSERT_EQ(fcntl(gone.write_end(), F_SETFL, O_NONBLOCK), 0);
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    const int read_only = open("/dev/null", O_RDONLY | O_CLOEXEC);
    struct Case {
        const char* what;
        int fd;
        int error;
    };
    for (const Case& c : {Case{"reader gone", gone.write_end(), EPIPE}, Case{"full disk", full, ENOSPC},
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
