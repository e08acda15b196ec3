// What a file call gives back: its value, or the failure that stopped it. A failure keeps the
// host's error number (errno) when a host call failed, beside the DOS status the program
// compares and shows (the file error box takes the status).
#pragma once

#include "platform/file_status.h"

#include <optional>
#include <utility>

namespace platform {

struct FileError {
    FileStatus status = FileStatus::Ok;
    int hostError = 0; // the errno of the host call that failed; 0 for a refusal of the service

    // A host call that failed with `error` (positive, as in errno); `directoryMissing` as for
    // StatusForHostError.
    static FileError FromHost(int error, bool directoryMissing = false)
    {
        return {StatusForHostError(error, directoryMissing), error};
    }
    // A refusal of the service's own (a bad handle, a name that is no regular file).
    static FileError Refused(FileStatus status) { return {status, 0}; }
};

template <typename T> class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    // Pre: error.status is not Ok.
    Result(FileError error) : error_(error) {}

    bool Ok() const { return value_.has_value(); }
    explicit operator bool() const { return Ok(); }
    // Pre: Ok().
    const T& operator*() const { return *value_; }
    T& operator*() { return *value_; }
    const T* operator->() const { return &*value_; }
    T ValueOr(T fallback) const { return value_ ? *value_ : std::move(fallback); }

    // Ok with a value, else the failure's DOS status.
    FileStatus Status() const { return Ok() ? FileStatus::Ok : error_.status; }
    // The failure's errno; 0 with a value or for a refusal of the service.
    int HostError() const { return Ok() ? 0 : error_.hostError; }
    // Pre: !Ok().
    const FileError& Error() const { return error_; }

private:
    std::optional<T> value_;
    FileError error_;
};

} // namespace platform
