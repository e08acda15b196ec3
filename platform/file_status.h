// The outcome of a file call as DOS numbers it, and the number for each host error.
#pragma once

#include <cstdint>
#include <iosfwd>

namespace platform {

// The outcome of a file operation, as DOS numbers it.
enum class FileStatus : std::int16_t {
    Ok = 0,
    Short = -1, // fewer bytes moved than asked: end of file, or disk full
    InvalidFunction = 1,
    FileNotFound = 2,
    PathNotFound = 3,
    TooManyOpenFiles = 4,
    AccessDenied = 5,
    InvalidHandle = 6,
    OutOfMemory = 8,
    InvalidAccessCode = 12,
    InvalidDrive = 15,
    NotSameDevice = 17,
    NoMoreFiles = 18,
    DriveNotReady = 21,
    DeviceError = 31,   // general failure: an I/O error of the device
    LockViolation = 33, // another program holds the file
};
namespace Status {
using enum FileStatus;
} // namespace Status

// The DOS number, for messages and logs.
constexpr int StatusNumber(FileStatus status)
{
    return static_cast<int>(status);
}
std::ostream& operator<<(std::ostream& os, FileStatus status);

// The status for a host error number (positive, as in errno). `directoryMissing` says that
// a "no such entry" concerned a directory on the way to the file rather than the file.
FileStatus StatusForHostError(int error, bool directoryMissing = false);

} // namespace platform
