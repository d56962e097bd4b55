#include "output/print.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace nuvracli {

Status write_stdout(std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        return fail(fmt::format("failed to write to standard output: {}", std::strerror(errno)));
    }
    return {};
}

Status print_status(std::string_view message, bool text_mode) {
    if (text_mode) return write_stdout(fmt::format("{}\n", message));
    // Every status message is a fixed text of the program, so it needs no escaping.
    return write_stdout(fmt::format("{{\"status\":\"ok\",\"message\":\"{}\"}}\n", message));
}

// Both modes print the same text.
Status print_json(const json::Value& value, bool /*text_mode*/) { return write_stdout(json::to_pretty(value) + "\n"); }

}  // namespace nuvracli
