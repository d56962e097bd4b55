// End-to-end harness: runs the built nuvracli as a child process, as a shell would, with its
// own temporary HOME and a controlled environment, and captures what it printed and its status.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace nuvracli::e2e {

struct RunResult {
    std::string out;
    std::string err;
    int status = -1;  // the exit status, or -1 when a signal ended the run
    int ended_by_signal = 0;  // the signal that ended the run, or 0 when it exited
    long peak_memory_kib = 0;  // the most memory the child held at once (its ru_maxrss)
};

// Variables of a run besides the defaults: HOME (a temporary home), PATH (kept from this process)
// and LANG=en_US.UTF-8. An entry replaces a default. LANGUAGE, LC_ALL and LC_MESSAGES are not set
// unless given here; the sanitizer option variables are passed through.
using Env = std::map<std::string, std::string>;

// A fresh empty directory for one test, removed with all its contents when the object goes.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::string& path() const { return path_; }
    std::string file(std::string_view relative) const { return path_ + "/" + std::string(relative); }

private:
    std::string path_;
};

// The path of the nuvracli binary under test.
const char* cli_binary();

// How one of the child's output streams is handed to it and read.
struct OutputPipe {
    bool nonblocking = false;  // the child's end in non-blocking mode, as agent runtimes give it
    std::chrono::milliseconds pause_per_read{0};  // a slow reader: this pause after each 4 KiB read
    // A reader that leaves early (`| head -c N`): its end is closed once this many bytes have come.
    std::optional<size_t> leave_after;
};

struct OutputPipes {
    OutputPipe out;
    OutputPipe err;
};

// How SIGPIPE stands in the child when it starts, as a parent hands it down (exec keeps an
// ignored disposition and the signal mask): its default disposition, ignored, or blocked.
enum class SigpipeAtStart { Default, Ignored, Blocked };

// Runs `program` with the whole argument vector `argv` (argv[0] included) and exactly the
// environment `variables`, standard input from /dev/null. A run that outlives 60 s is killed.
RunResult run_process(const std::string& program, const std::vector<std::string>& argv, const Env& variables,
                      const OutputPipes& outputs = {}, SigpipeAtStart sigpipe = SigpipeAtStart::Default);

// Runs nuvracli with `args`; without HOME in `env` the run gets a temporary home of its own.
RunResult run_cli(const std::vector<std::string>& args, const Env& env = {});

// A test with one home for all of its runs, so that what one run writes the next one reads.
class CliTest : public testing::Test {
protected:
    RunResult run(const std::vector<std::string>& args, Env env = {}) {
        env.emplace("HOME", home_.path());
        return run_cli(args, env);
    }

    TempHome home_;
};

}  // namespace nuvracli::e2e
