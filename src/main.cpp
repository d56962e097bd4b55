// Process entry: match the command line, run the command (the first request starts the
// runtime), stop the runtime after a command that succeeded, end with the exit status.
#include <new>
#include <span>
#include <string_view>
#include <vector>

#include "base/descriptor_write.h"
#include "base/error.h"
#include "cli/commands.h"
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
        write_stderr(usage.text);
        return usage.exit_status;
    }
    if (auto written = write_stdout(usage.text); !written) {
        print_error(written.error(), OutputMode::text);
        return kFailureExitStatus;
    }
    return usage.exit_status;
}

// Runs the command and reports its failure. Running out of memory, while an answer is read or
// printed or while the report is made, is a failed command like any other: its report is then
// the fixed one, which needs no memory.
int run_and_report(Commands command, OutputMode mode) {
    try {
        auto status = run(std::move(command), mode);
        if (status) return 0;
        // A runtime that could not be built is the one thing said, whatever the command was. Its
        // text and the line's end go out as they are: joining them would need memory.
        if (auto runtime = http::runtime_failure()) {
            write_stderr(*runtime);
            write_stderr("\n");
        } else {
            print_error(status.error(), mode);
        }
    } catch (const std::bad_alloc&) {
        print_fixed_error(kOutOfMemory, mode);
    }
    return kFailureExitStatus;
}

int run_command_line(std::span<const std::string_view> args) {
    const CommandSpec& tree = cli_definition();
    auto matches = match_command_line(tree, args);
    if (!matches) return print_usage(matches.error());
    auto cli = cli_from_matches(*matches);
    if (!cli) return print_usage(usage_error(tree, args, cli.error().message));
    const OutputMode mode = cli->json ? OutputMode::json : OutputMode::text;
    return run_and_report(std::move(cli->command), mode);
}

// The output mode as far as the command line shows it without being matched: for a report that has
// to be made before the matcher could say.
OutputMode mode_asked_for(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") break;
        if (arg == "--json") return OutputMode::json;
    }
    return OutputMode::text;
}

// Out of memory before the command line has been read, or while a usage text is made or written:
// the fixed report.
int run_command_line_within_memory(int argc, char** argv) {
    try {
        std::vector<std::string_view> args(argv, argv + argc);
        return run_command_line(args);
    } catch (const std::bad_alloc&) {
        print_fixed_error(kOutOfMemory, mode_asked_for(argc, argv));
        return kFailureExitStatus;
    }
}

}  // namespace

int main(int argc, char** argv) {
    hold_closed_standard_streams();
    keep_freed_memory_for_reuse();
    ignore_broken_pipe_signal();
    const int status = run_command_line_within_memory(argc, argv);
    // A failed command ends at once, its runtime left running.
    if (status == 0) http::stop_runtime();
    return status;
}
