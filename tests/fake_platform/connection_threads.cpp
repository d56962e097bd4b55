/*
 * Keeps one thread per connection in a list guarded by a mutex. Each thread sets its shared done
 * flag once serve returns, and start joins and removes every flagged thread before adding the next
 * one. join_all blocks until every remaining thread has ended.
 */
#include "fake_platform/connection_threads.h"

#include <utility>

namespace nuvracli::fake {

void ConnectionThreads::start(std::function<void()> serve) {
    std::lock_guard lock(mutex_);
    for (auto connection = connections_.begin(); connection != connections_.end();) {
        if (!*connection->done) {
            ++connection;
            continue;
        }
        connection->thread.join();
        connection = connections_.erase(connection);
    }
    // The thread and its list entry each hold this flag, so start can read it while the thread
    // runs.
    auto done = std::make_shared<std::atomic<bool>>(false);
    connections_.push_back({std::thread([serve = std::move(serve), done] {
                                serve();
                                *done = true;
                            }),
                            done});
}

void ConnectionThreads::join_all() {
    std::lock_guard lock(mutex_);
    for (Connection& connection : connections_) connection.thread.join();
    connections_.clear();
}

}  // namespace nuvracli::fake
