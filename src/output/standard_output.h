// Standard output as the run's one buffered writer.
#pragma once

#include <string>

#include "base/error.h"
#include "json/text_sink.h"

namespace nuvracli {

// Everything the program prints on standard output goes through this sink, which writes it out
// 64 KiB at a time. After a failed write the rest is dropped until `flush` reports the failure;
// a reader that has gone ends the run at once, as SIGPIPE would.
class StandardOutput : public json::TextSink {
public:
    StandardOutput();

    // Writes out what is gathered; a write that failed since the last flush is the error.
    Status flush();

private:
    void spill(std::string_view text) override;

    std::string failure_;  // the system's text of the failed write
};

StandardOutput& standard_output();

// Writes the bytes to standard output and flushes; a failed write (a closed descriptor, a full
// disk) is an error.
Status write_stdout(std::string_view text);

}  // namespace nuvracli
