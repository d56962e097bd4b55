// The three standard descriptors as the run starts.
#pragma once

namespace nuvracli {

// Gives each of descriptors 0, 1 and 2 that is closed a /dev/null opened for reading, before
// anything else opens a file or socket: otherwise the next descriptor we open would take that
// number and output meant for the closed stream would land in it. Opened for reading, a write
// to it still fails, so a closed standard output is still reported as a failed write.
void hold_closed_standard_streams();

}  // namespace nuvracli
