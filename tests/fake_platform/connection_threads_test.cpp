#include "fake_platform/connection_threads.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace nuvracli::fake {
namespace {

// This process's address space in KiB, from /proc/self/status.
long address_space_kib() {
    std::ifstream status("/proc/self/status");
    std::string field;
    long kib = 0;
    while (status >> field) {
        if (field == "VmSize:") {
            status >> kib;
            break;
        }
    }
    return kib;
}

// A finished thread that is never joined keeps its stack (8 MiB of address space): a platform
// that has served a few hundred connections, one after another, must hold about one.
TEST(ConnectionThreads, ThreadsThatFinishedGiveTheirStacksBack) {
    constexpr int kConnections = 300;
    ConnectionThreads threads;
    const long before = address_space_kib();
    for (int i = 0; i < kConnections; ++i) {
        std::atomic<bool> served = false;
        threads.start([&] { served = true; });
        while (!served) std::this_thread::yield();
    }
    EXPECT_LT(address_space_kib() - before, 256L << 10);
}

TEST(ConnectionThreads, JoinAllWaitsForEveryThread) {
    std::atomic<int> served = 0;
    ConnectionThreads threads;
    for (int i = 0; i < 8; ++i) {
        threads.start([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ++served;
        });
    }
    threads.join_all();
    EXPECT_EQ(served, 8);
}

}  // namespace
}  // namespace nuvracli::fake
