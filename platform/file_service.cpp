// Placeholder: every operation fails until the host implementation lands.
#include "platform/file_service.h"

namespace platform {

class HostIo {};

struct FileService::Impl {
    DriveMap drives;
    std::string cwd;
    FoundEntry found;
};

FileService::FileService(DriveMap drives, std::string currentHostDirectory,
                         std::shared_ptr<HostIo> /*io*/)
    : impl_(std::make_unique<Impl>(Impl{std::move(drives), std::move(currentHostDirectory), {}}))
{
}
FileService::~FileService() = default;
std::string FileService::HostPath(const std::string&, FileStatus& status) const
{
    status = Status::PathNotFound;
    return {};
}
bool FileService::FileExists(const std::string&) { return false; }
bool FileService::DirectoryExists(const std::string&) { return false; }
FileStatus FileService::OpenFile(const std::string&, int, int, FileHandle&)
{
    return Status::PathNotFound;
}
FileStatus FileService::CreateFile(const std::string&, int, FileHandle&)
{
    return Status::PathNotFound;
}
FileStatus FileService::CloseFile(FileHandle) { return Status::InvalidHandle; }
void FileService::ReadBlock(FileHandle, void*, std::uint32_t, std::uint32_t&, FileStatus& s)
{
    s = Status::InvalidHandle;
}
void FileService::WriteBlock(FileHandle, const void*, std::uint32_t, std::uint32_t&,
                             FileStatus& s)
{
    s = Status::InvalidHandle;
}
void FileService::ReadText(FileHandle, std::string&, std::uint32_t&, FileStatus& s)
{
    s = Status::InvalidHandle;
}
FileStatus FileService::SeekRecord(FileHandle, std::uint16_t, std::uint16_t)
{
    return Status::InvalidHandle;
}
FileStatus FileService::SeekEnd(FileHandle) { return Status::InvalidHandle; }
std::uint32_t FileService::FileSize(FileHandle) { return 0; }
FileStatus FileService::CopyFile(const std::string&, const std::string&) { return Status::Short; }
FileStatus FileService::RenameFile(const std::string&, const std::string&)
{
    return Status::PathNotFound;
}
FileStatus FileService::DeleteFile(const std::string&) { return Status::PathNotFound; }
FileStatus FileService::FindFirst(const std::string&, int) { return 18; }
FileStatus FileService::FindNext() { return 18; }
const FoundEntry& FileService::Found() const { return impl_->found; }
std::int64_t FileService::DiskFreeBytes(const std::string&) { return -1; }
DiskGeometryInfo FileService::DiskGeometry(const std::string&) { return {}; }
char FileService::CurrentDrive() const { return 'C'; }
std::string FileService::CurrentDirectory() const { return {}; }
int FileService::DriveCheck(const std::string&) { return 3; }
void FileService::RemoveLeftoverTemporaries(const std::string&) {}

}  // namespace platform
