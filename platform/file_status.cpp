/*
 * Folds the many host errno values into the few DOS statuses by one switch, and prints a status as
 * its number.
 */
#include "platform/file_status.h"

#include <cerrno>
#include <ostream>

namespace platform {

// Callers negate a failed host result first: a value still negative matches no case and becomes
// DeviceError.
FileStatus StatusForHostError(int error, bool directoryMissing)
{
    switch (error) {
    case 0:
        return Status::Ok;
    case ENOENT:
        // The flag matters for ENOENT alone: 3 with it, 2 without.
        return directoryMissing ? Status::PathNotFound : Status::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return Status::PathNotFound;
    case EMFILE:
    case ENFILE:
        return Status::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
    case EISDIR:
    case EEXIST:
    case ENOTEMPTY:
    case EBUSY:
        return Status::AccessDenied;
    case EBADF:
        return Status::InvalidHandle;
    // A full disk thus reads like a short transfer, -1.
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return Status::Short;
    case ENOMEDIUM:
        return Status::DriveNotReady;
    case EXDEV:
        return Status::NotSameDevice;
    case EAGAIN:
        return Status::LockViolation;
    case ENOMEM:
        return Status::OutOfMemory;
    case EINVAL:
    case ENOSYS:
    case EOPNOTSUPP:
        return Status::InvalidFunction;
    default:
        return Status::DeviceError; // EIO, ENXIO, ENODEV, ESTALE and other device trouble
    }
}

std::ostream& operator<<(std::ostream& os, FileStatus status)
{
    // A scoped enum does not convert to int by itself.
    return os << StatusNumber(status);
}

} // namespace platform
