#include "output/print.h"

namespace nuvracli {

Status print_status(std::string_view message, bool text_mode) {
    StandardOutput& out = standard_output();
    // Every status message is a fixed text of the program, so it needs no escaping.
    if (!text_mode) out.append("{\"status\":\"ok\",\"message\":\"");
    out.append(message);
    out.append(text_mode ? "\n" : "\"}\n");
    return out.flush();
}

// Both modes print the same text.
Status print_json(json::RawValue value, bool /*text_mode*/) {
    return print_pretty_json([&](json::Writer& w) { w.raw(value); });
}

}  // namespace nuvracli
