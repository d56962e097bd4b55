// A pipe for a test to write into and read from, each end closed at most once and both when it
// goes. Its ends are close-on-exec: a child gets only the ends handed to it on purpose.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include <gtest/gtest.h>

namespace nuvracli::testing_support {

class Pipe {
public:
    Pipe() {
        if (pipe2(fds_.data(), O_CLOEXEC) != 0) ADD_FAILURE() << "pipe2: " << std::strerror(errno);
    }
    ~Pipe() {
        close_read();
        close_write();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    int read_end() const { return fds_[0]; }
    int write_end() const { return fds_[1]; }
    void close_read() { close_end(0); }
    void close_write() { close_end(1); }

private:
    void close_end(size_t end) {
        if (fds_[end] >= 0) close(fds_[end]);
        fds_[end] = -1;
    }

    std::array<int, 2> fds_{-1, -1};
};

}  // namespace nuvracli::testing_support
