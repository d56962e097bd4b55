// Writing whole to a descriptor, whatever kind of file it is: the standard streams and the files
// the program saves.
#pragma once

#include <string_view>

namespace nuvracli {

// Writes all of `bytes` to `fd`. An interrupted write is retried and a partial one continued; one
// that would block (a non-blocking pipe with a slow reader, as agent runtimes hand to their
// children) waits until the descriptor takes bytes again. Returns 0, or the errno of the failure
// that stopped it. Allocates nothing.
int write_whole(int fd, std::string_view bytes) noexcept;

// Standard error has nowhere to report its own failure: what could not be written is lost, and
// the run keeps its status.
void write_stderr(std::string_view text) noexcept;

}  // namespace nuvracli
