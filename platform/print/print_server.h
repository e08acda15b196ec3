// The printing program's side of its socket (platform/print_wire.h): each request read is
// answered with the printing libraries, until the program at the other end closes it.
#pragma once

namespace platform {

// Serves the requests that come on `fd`. 0 when the other side closed; 1 when a request could
// not be read or answered (nothing more is read then).
int ServePrintRequests(int fd);

} // namespace platform
