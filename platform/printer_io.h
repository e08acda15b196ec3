// The host calls shared by the printer destinations that write to a descriptor: an open that
// never waits, and a write that takes the bytes whole or reports that it could not.
#pragma once

#include <string_view>

namespace platform {

// Opens `path` for writing (with `extraFlags`, such as O_APPEND | O_CREAT), never waiting
// for the other end: a FIFO nobody reads, or a device that holds its open, fails at once
// rather than holding the program. The descriptor returned blocks on writes as usual; -1
// with errno set when the open failed.
int OpenPrinterDescriptor(const char* path, int extraFlags);

// Writes every byte, resuming short writes and retrying EINTR. A reader that went away
// (EPIPE) is a failed write, never the end of the program: SIGPIPE is held off the call.
bool WriteWhole(int fd, std::string_view bytes);

} // namespace platform
