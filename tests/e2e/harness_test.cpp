// The harness starts a child with SIGPIPE as a run asks, whatever this process does with it, and
// leaves this process's own disposition as it found it: a child that reports its own signal
// state (grep of its /proc status) shows what it got.
#include <csignal>
#include <cstdint>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "e2e/harness.h"

namespace nuvracli::e2e {
namespace {

// Whether SIGPIPE is in the mask that `field` ("SigIgn", "SigBlk") shows in a /proc status text.
bool holds_sigpipe(const std::string& status, std::string_view field) {
    const std::string label = std::string(field) + ":\t";
    const size_t at = status.find(label);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no " << field << " line in: " << status;
        return false;
    }
    const uint64_t mask = std::stoull(status.substr(at + label.size()), nullptr, 16);
    return ((mask >> (SIGPIPE - 1)) & 1) != 0;
}

// The signal state of a child started as `sigpipe` says, through the spawn every run takes.
std::string child_signal_state(SigpipeAtStart sigpipe) {
    const RunResult result =
        run_process("/bin/grep", {"grep", "-E", "^Sig(Blk|Ign):", "/proc/self/status"}, {}, {}, sigpipe);
    EXPECT_EQ(result.status, 0) << result.err;
    return result.out;
}

TEST(Harness, AChildStartsWithSigpipeAsTheRunAsks) {
    struct Case {
        const char* what;
        SigpipeAtStart sigpipe;
        bool ignored;
        bool blocked;
    };
    const Case cases[] = {
        {"default", SigpipeAtStart::Default, false, false},
        {"ignored", SigpipeAtStart::Ignored, true, false},
        {"blocked", SigpipeAtStart::Blocked, false, true},
    };
    // This process ignores SIGPIPE whenever a fake platform runs, and has the default otherwise.
    for (const auto here : {SIG_DFL, SIG_IGN}) {
        const auto previous = std::signal(SIGPIPE, here);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (here == SIG_IGN ? ", ignored here" : ", default here"));
            const std::string state = child_signal_state(c.sigpipe);
            EXPECT_EQ(holds_sigpipe(state, "SigIgn"), c.ignored) << state;
            EXPECT_EQ(holds_sigpipe(state, "SigBlk"), c.blocked) << state;
            EXPECT_EQ(std::signal(SIGPIPE, here), here) << "this process's own disposition changed";
        }
        std::signal(SIGPIPE, previous);
    }
}

}  // namespace
}  // namespace nuvracli::e2e
