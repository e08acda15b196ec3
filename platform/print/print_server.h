// The printing program's side of its socket (platform/print_wire.h): each request read is
// answered with the printing libraries, until the program at the other end closes it, or no
// request came for a while: it then says it is leaving and ends, and what it held goes with it.
#pragma once

#include <chrono>

namespace platform {

// Serves the requests that come on `fd`, until none came for `idle`. 0 when the other side
// closed or it was idle; 1 when a request could not be read or answered (nothing more is read
// then).
int ServePrintRequests(int fd, std::chrono::milliseconds idle);

} // namespace platform
