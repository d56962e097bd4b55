#include "output/print.h"

namespace nuvracli {

Status print_status(std::string_view message, OutputMode mode) {
    StandardOutput& out = standard_output();
    // Every status message is a fixed text of the program, so it needs no escaping.
    if (mode == OutputMode::json) out.append("{\"status\":\"ok\",\"message\":\"");
    out.append(message);
    out.append(mode == OutputMode::text ? "\n" : "\"}\n");
    return out.flush();
}

// Both modes print the same text.
Status print_json(json::RawValue value, OutputMode /*mode*/) {
    return print_pretty_json([&](json::Writer& w) { w.raw(value); });
}

}  // namespace nuvracli
