// The threads that serve a listener's connections, one each. A finished one is joined when the
// next connection comes, so that a long-running platform holds only the threads still at work
// (a finished thread that is never joined keeps its stack).
#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace nuvracli::fake {

class ConnectionThreads {
public:
    ConnectionThreads() = default;
    ConnectionThreads(const ConnectionThreads&) = delete;
    ConnectionThreads& operator=(const ConnectionThreads&) = delete;
    ~ConnectionThreads() { join_all(); }

    // Runs `serve` on a thread of its own.
    void start(std::function<void()> serve);
    // Waits for every thread; the owner first makes them end.
    void join_all();

private:
    struct Connection {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    std::mutex mutex_;
    std::list<Connection> connections_;
};

}  // namespace nuvracli::fake
