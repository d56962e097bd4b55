// fake_platform_server: the demo account on 127.0.0.1, for the demo script.
// Prints its base URL on one line (with --https, the path of the certificate to
// trust on a second line), then serves until SIGTERM or SIGINT, or until
// standard input closes (unless standard input is /dev/null, as for a job started
// with "&" in a script). With --large, the history query and the grouped box list give
// answers of tens of megabytes, for the end-to-end benchmark.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <string_view>
#include <thread>

#include "fake_platform/demo_account.h"
#include "fake_platform/fake_platform.h"
#include "fake_platform/large_answers.h"
#include "fake_platform/test_certificate.h"

namespace {

using nuvracli::fake::Scheme;

struct Arguments {
    Scheme scheme = Scheme::http;
    int port = 0;
    bool large = false;
};

bool parse_arguments(int argc, char** argv, Arguments& arguments) {
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--https") {
            arguments.scheme = Scheme::https;
        } else if (argument == "--large") {
            arguments.large = true;
        } else if (argument == "--port" && i + 1 < argc) {
            std::string_view value = argv[++i];
            auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), arguments.port);
            if (error != std::errc{} || end != value.data() + value.size() || arguments.port < 0 ||
                arguments.port > 65535) {
                return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

bool stdin_is_dev_null() {
    struct stat input {};
    struct stat null_device {};
    return fstat(STDIN_FILENO, &input) == 0 && stat("/dev/null", &null_device) == 0 && S_ISCHR(input.st_mode) &&
           input.st_rdev == null_device.st_rdev;
}

// Turns the end of standard input into a SIGTERM for the waiting main thread.
void watch_stdin() {
    std::thread([] {
        char buffer[256];
        while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
        }
        kill(getpid(), SIGTERM);
    }).detach();
}

}  // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    if (!parse_arguments(argc, argv, arguments)) {
        std::fprintf(stderr, "usage: %s [--port N] [--https] [--large]\n", argv[0]);
        return 2;
    }
    // Blocked before any thread starts, so that every thread leaves them to sigwait.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGTERM);
    sigaddset(&stop_signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

    nuvracli::fake::FakePlatform platform(arguments.scheme, arguments.port);
    if (!platform.running()) return 1;
    nuvracli::fake::program_demo_account(platform);
    if (arguments.large) nuvracli::fake::program_large_answers(platform);
    std::printf("%s\n", platform.base_url().c_str());
    if (arguments.scheme == Scheme::https) std::printf("%s\n", nuvracli::fake::test_certificate()->cert_path.c_str());
    std::fflush(stdout);

    if (!stdin_is_dev_null()) watch_stdin();
    int received = 0;
    sigwait(&stop_signals, &received);
    return 0;
}
