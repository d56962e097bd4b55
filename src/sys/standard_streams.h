// The standard streams as the run starts, and how it ends when standard output's reader has gone.
#pragma once

namespace nuvracli {

// Gives each of descriptors 0, 1 and 2 that is closed a /dev/null opened for reading, before
// anything else opens a file or socket: otherwise the next descriptor we open would take that
// number and output meant for the closed stream would land in it. Opened for reading, a write
// to it still fails, so a closed standard output is still reported as a failed write.
void hold_closed_standard_streams();

// A write to a pipe whose reader has gone fails with EPIPE instead of killing the process, so
// that the program decides: nothing the run was doing (a token being saved) is cut short by it.
void ignore_broken_pipe_signal();

// Ends the process as SIGPIPE would have ended it (status 141 in a shell), for when standard
// output's reader has gone: the default disposition restored, the signal unblocked and raised.
[[noreturn]] void end_as_by_broken_pipe() noexcept;

}  // namespace nuvracli
