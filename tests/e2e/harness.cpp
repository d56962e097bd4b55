#include "e2e/harness.h"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>

#include "support/pipe.h"

namespace nuvracli::e2e {

namespace {

using testing_support::Pipe;

constexpr auto kRunTimeLimit = std::chrono::seconds(60);
constexpr const char* kPassedThrough[] = {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"};

// The harness itself could not do its part: the test fails, with the system's reason.
void report_setup_failure(const char* what, int error) {
    ADD_FAILURE() << "end-to-end harness: " << what << ": " << std::strerror(error);
}

std::optional<std::string> parent_variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

Env with_defaults(const Env& env, const std::string& home) {
    Env all{{"HOME", home}, {"PATH", parent_variable("PATH").value_or("/usr/bin:/bin")}, {"LANG", "en_US.UTF-8"}};
    for (const char* name : kPassedThrough) {
        if (auto value = parent_variable(name)) all[name] = *value;
    }
    for (const auto& [name, value] : env) all[name] = value;
    return all;
}

// NUL-terminated pointer arrays over strings that outlive them.
std::vector<char*> c_strings(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Each pipe with how its reader behaves.
std::array<std::pair<Pipe*, const OutputPipe*>, 2> with_settings(Pipe& out, Pipe& err, const OutputPipes& outputs) {
    return {{{&out, &outputs.out}, {&err, &outputs.err}}};
}

// Reads both pipes until the child has closed them, or their readers have left (or the time
// limit kills it).
void drain(pid_t child, Pipe& out, Pipe& err, const OutputPipes& outputs, RunResult& result) {
    auto deadline = std::chrono::steady_clock::now() + kRunTimeLimit;
    struct Stream {
        Pipe* pipe;
        const OutputPipe* settings;
        std::string* text;
    };
    const std::array<Stream, 2> streams{{{&out, &outputs.out, &result.out}, {&err, &outputs.err, &result.err}}};
    while (out.read_end() >= 0 || err.read_end() >= 0) {
        std::array<pollfd, 2> polled{{{out.read_end(), POLLIN, 0}, {err.read_end(), POLLIN, 0}}};
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        int ready = poll(polled.data(), polled.size(), static_cast<int>(std::max<int64_t>(left.count(), 0)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) {
            report_setup_failure("poll", errno);
            kill(child, SIGKILL);
            return;
        }
        if (ready == 0) {
            kill(child, SIGKILL);
            deadline += kRunTimeLimit;
            continue;
        }
        for (size_t i = 0; i < streams.size(); ++i) {
            if (polled[i].fd < 0 || polled[i].revents == 0) continue;
            const Stream& stream = streams[i];
            // A slow reader takes 4 KiB at a time; any other, what the pipe holds.
            const auto pause = stream.settings->pause_per_read;
            char buffer[64 << 10];
            const size_t wanted = std::min(pause.count() > 0 ? size_t{4096} : sizeof buffer,
                                           stream.settings->leave_after.value_or(SIZE_MAX) - stream.text->size());
            ssize_t got = read(polled[i].fd, buffer, wanted);
            if (got > 0) stream.text->append(buffer, static_cast<size_t>(got));
            else if (got == 0 || errno != EINTR) stream.pipe->close_read();
            if (stream.text->size() == stream.settings->leave_after) stream.pipe->close_read();
            if (got > 0) std::this_thread::sleep_for(pause);
        }
    }
}

// A child shares this process's memory until its exec and takes this process's peak with it:
// the peak comes down to what this process holds now, and what it freed but the allocator kept
// goes back first (a large answer a test just read can leave tens of MiB), so that a child's
// peak is about its own.
void lower_peak_memory_to_current() {
    malloc_trim(0);
    const int fd = open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;
    if (write(fd, "5", 1) != 1) report_setup_failure("write to /proc/self/clear_refs", errno);
    close(fd);
}

// Waits for the child; its exit status or the signal that ended it, and its peak memory, go into
// `result`.
void wait_for_end(pid_t child, RunResult& result) {
    int raw = 0;
    rusage usage{};
    while (wait4(child, &raw, 0, &usage) < 0) {
        if (errno == EINTR) continue;
        report_setup_failure("wait4", errno);
        return;
    }
    if (WIFSIGNALED(raw)) {
        result.ended_by_signal = WTERMSIG(raw);
    } else {
        result.status = WEXITSTATUS(raw);
    }
    result.peak_memory_kib = usage.ru_maxrss;
}

// True when a step of starting a child succeeded; else the test fails, naming the step.
bool succeeded(const char* step, int error) {
    if (error != 0) report_setup_failure(step, error);
    return error == 0;
}

// One of posix_spawn's setting objects, made and destroyed by the given functions.
template <class Object, int (*make)(Object*), int (*destroy)(Object*)>
class SpawnSettings {
public:
    explicit SpawnSettings(const char* make_name) : made_(succeeded(make_name, make(&object_))) {}
    ~SpawnSettings() {
        if (made_) destroy(&object_);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    bool made() const { return made_; }
    Object* get() { return &object_; }

private:
    Object object_;
    bool made_;
};

using FileActions =
    SpawnSettings<posix_spawn_file_actions_t, posix_spawn_file_actions_init, posix_spawn_file_actions_destroy>;
using Attributes = SpawnSettings<posix_spawnattr_t, posix_spawnattr_init, posix_spawnattr_destroy>;

// The child's standard input from /dev/null, its output streams into the pipes.
bool set_standard_streams(posix_spawn_file_actions_t* actions, const Pipe& out, const Pipe& err) {
    return succeeded("posix_spawn_file_actions_addopen",
                     posix_spawn_file_actions_addopen(actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0)) &&
           succeeded("posix_spawn_file_actions_adddup2",
                     posix_spawn_file_actions_adddup2(actions, out.write_end(), STDOUT_FILENO)) &&
           succeeded("posix_spawn_file_actions_adddup2",
                     posix_spawn_file_actions_adddup2(actions, err.write_end(), STDERR_FILENO));
}

// The child's SIGPIPE as the run asks, whatever this process does with it: the default
// disposition unless it is to start ignored, and blocked or not.
bool set_sigpipe(posix_spawnattr_t* attributes, SigpipeAtStart sigpipe) {
    sigset_t none;
    sigemptyset(&none);
    sigset_t sigpipe_only = none;
    sigaddset(&sigpipe_only, SIGPIPE);
    short flags = POSIX_SPAWN_SETSIGMASK;
    if (sigpipe != SigpipeAtStart::Ignored) {
        flags |= POSIX_SPAWN_SETSIGDEF;
        if (!succeeded("posix_spawnattr_setsigdefault", posix_spawnattr_setsigdefault(attributes, &sigpipe_only))) {
            return false;
        }
    }
    const sigset_t* mask = sigpipe == SigpipeAtStart::Blocked ? &sigpipe_only : &none;
    return succeeded("posix_spawnattr_setsigmask", posix_spawnattr_setsigmask(attributes, mask)) &&
           succeeded("posix_spawnattr_setflags", posix_spawnattr_setflags(attributes, flags));
}

// posix_spawn can give a child a signal's default disposition but cannot make it ignore one: an
// ignored disposition comes only from the parent's own. So while a child that is to start with
// SIGPIPE ignored is started, this process ignores it; its own disposition comes back afterwards.
class SigpipeIgnoredWhileStarting {
public:
    SigpipeIgnoredWhileStarting() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ready_ = sigaction(SIGPIPE, &ignore, &previous_) == 0;
        if (!ready_) report_setup_failure("sigaction", errno);
    }
    ~SigpipeIgnoredWhileStarting() {
        if (ready_ && sigaction(SIGPIPE, &previous_, nullptr) != 0) report_setup_failure("sigaction", errno);
    }
    SigpipeIgnoredWhileStarting(const SigpipeIgnoredWhileStarting&) = delete;
    SigpipeIgnoredWhileStarting& operator=(const SigpipeIgnoredWhileStarting&) = delete;

    bool ready() const { return ready_; }

private:
    struct sigaction previous_ {};
    bool ready_ = false;
};

// Starts the child as the settings say; its id, or nothing when a step failed (the test fails).
std::optional<pid_t> start_child(const std::string& program, std::vector<char*>& argv, std::vector<char*>& environment,
                                 const Pipe& out, const Pipe& err, SigpipeAtStart sigpipe) {
    FileActions actions("posix_spawn_file_actions_init");
    Attributes attributes("posix_spawnattr_init");
    if (!actions.made() || !attributes.made() || !set_standard_streams(actions.get(), out, err) ||
        !set_sigpipe(attributes.get(), sigpipe)) {
        return std::nullopt;
    }
    std::optional<SigpipeIgnoredWhileStarting> ignored;
    if (sigpipe == SigpipeAtStart::Ignored) ignored.emplace();
    if (ignored && !ignored->ready()) return std::nullopt;
    pid_t child = 0;
    lower_peak_memory_to_current();
    const int spawned =
        posix_spawn(&child, program.c_str(), actions.get(), attributes.get(), argv.data(), environment.data());
    if (!succeeded("posix_spawn", spawned)) return std::nullopt;
    return child;
}

}  // namespace

TempHome::TempHome() {
    std::string pattern = parent_variable("TMPDIR").value_or("/tmp") + "/nuvracli-home-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        report_setup_failure("mkdtemp", errno);
        return;
    }
    path_ = pattern;
}

TempHome::~TempHome() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

const char* cli_binary() { return NUVRACLI_BINARY; }

RunResult run_process(const std::string& program, const std::vector<std::string>& argv, const Env& variables,
                      const OutputPipes& outputs, SigpipeAtStart sigpipe) {
    std::vector<std::string> args = argv;
    std::vector<std::string> environment;
    for (const auto& [name, value] : variables) environment.push_back(name + "=" + value);
    std::vector<char*> arg_pointers = c_strings(args);
    std::vector<char*> env_pointers = c_strings(environment);

    Pipe out;
    Pipe err;
    // The flag belongs to the pipe's write end itself, which the child shares.
    for (auto [pipe, settings] : with_settings(out, err, outputs)) {
        if (settings->nonblocking && fcntl(pipe->write_end(), F_SETFL, O_NONBLOCK) != 0) {
            report_setup_failure("fcntl", errno);
        }
    }
    const std::optional<pid_t> child = start_child(program, arg_pointers, env_pointers, out, err, sigpipe);
    if (!child) return RunResult{};
    out.close_write();
    err.close_write();
    for (auto [pipe, settings] : with_settings(out, err, outputs)) {
        if (settings->leave_after == 0) pipe->close_read();
    }

    RunResult result;
    drain(*child, out, err, outputs, result);
    wait_for_end(*child, result);
    return result;
}

RunResult run_cli(const std::vector<std::string>& args, const Env& env) {
    std::optional<TempHome> own_home;
    if (!env.contains("HOME")) own_home.emplace();
    std::vector<std::string> argv{cli_binary()};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_process(cli_binary(), argv, with_defaults(env, own_home ? own_home->path() : env.at("HOME")));
}

}  // namespace nuvracli::e2e
