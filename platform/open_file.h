// A file of the file service opened for reading or writing in place, closed on every path
// out of the scope that opened it. Files created anew are not held this way: their close is
// where they take their real name, which the caller must see happen.
#pragma once

#include "platform/file_service.h"

#include <string>

namespace platform {

class OpenFile {
public:
    explicit OpenFile(FileService& files) : files_(files) {}
    ~OpenFile() { Close(); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    // Opens `path` with the access mode (Access::Read, Write or ReadWrite), sharing mode 0.
    // Pre: no file is open through this handle.
    FileStatus Open(const std::string& path, Access access)
    {
        const Result<FileHandle> opened = files_.OpenFile(path, access, 0);
        open_ = opened.Ok();
        handle_ = opened.ValueOr(0);
        return opened.Status();
    }
    // Closes now; nothing when nothing is open.
    FileStatus Close()
    {
        if (!open_) {
            return Status::Ok;
        }
        open_ = false;
        return files_.CloseFile(handle_);
    }
    bool IsOpen() const { return open_; }
    FileHandle Handle() const { return handle_; }

private:
    FileService& files_;
    FileHandle handle_ = 0;
    bool open_ = false;
};

} // namespace platform
