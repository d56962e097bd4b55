// Process entry: match the command line, run the command (the first request starts the
// runtime), stop the runtime after a command that succeeded, end with the exit status.
#include <csignal>
#include <cstdio>
#include <new>
#include <span>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "cli/commands.h"
#include "base/error.h"
#include "cli/parser.h"
#include "cli/run.h"
#include "cli/tree.h"
#include "http/runtime.h"
#include "output/print.h"
#include "sys/allocator.h"
#include "sys/standard_streams.h"

namespace {

using namespace nuvracli;

constexpr int kFailureExitStatus = 1;

constexpr Msg kOutOfMemory{"内存不足", "out of memory"};

int print_usage(const UsageError& usage) {
    if (!usage.to_stdout) {
        std::fwrite(usage.text.data(), 1, usage.text.size(), stderr);
        return usage.exit_status;
    }
    if (auto written = write_stdout(usage.text); !written) {
        print_error(written.error(), OutputMode::text);
        return kFailureExitStatus;
    }
    return usage.exit_status;
}

// Running out of memory while an answer is read or printed is a failed command like any other.
// The unwinding has given back what the command held, so reporting it needs little.
Status run_within_memory(Commands command, OutputMode mode) {
    try {
        return run(std::move(command), mode);
    } catch (const std::bad_alloc&) {
        return fail(std::string(tr(kOutOfMemory)));
    }
}

int run_command_line(std::span<const std::string_view> args) {
    const CommandSpec& tree = cli_definition();
    auto matches = match_command_line(tree, args);
    if (!matches) return print_usage(matches.error());
    auto cli = cli_from_matches(*matches);
    if (!cli) return print_usage(usage_error(tree, args, cli.error().message));
    const OutputMode mode = cli->json ? OutputMode::json : OutputMode::text;
    if (auto status = run_within_memory(std::move(cli->command), mode); !status) {
        // A runtime that could not be built is the one thing said, whatever the command was.
        if (auto runtime = http::runtime_failure()) {
            fmt::print(stderr, "{}\n", *runtime);
        } else {
            print_error(status.error(), mode);
        }
        return kFailureExitStatus;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    hold_closed_standard_streams();
    keep_freed_memory_for_reuse();
    // A reader that goes away must turn into a failed write, never a killed process.
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string_view> args(argv, argv + argc);
    const int status = run_command_line(args);
    // A failed command ends at once, its runtime left running.
    if (status == 0) http::stop_runtime();
    return status;
}
