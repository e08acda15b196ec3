#include "records/program_defaults.h"

#include "console/path_text.h"
#include "console/utilities.h"
#include "platform/open_file.h"
#include "records/catalogue.h"

#include <limits>

namespace records {

namespace {

constexpr std::uint32_t MaxDefaultsBytes = 4096;

// A text item between double quotes, starting at pos.
bool ReadQuoted(const std::string& s, std::size_t& pos, std::string& out)
{
    if (pos >= s.size() || s[pos] != '"') {
        return false;
    }
    std::size_t end = s.find('"', pos + 1);
    if (end == std::string::npos) {
        return false;
    }
    out = s.substr(pos + 1, end - pos - 1);
    pos = end + 1;
    return true;
}

bool ReadComma(const std::string& s, std::size_t& pos)
{
    if (pos >= s.size() || s[pos] != ',') {
        return false;
    }
    ++pos;
    return true;
}

} // namespace

std::optional<ProgramDefaults> ParseProgramDefaults(const std::string& bytes)
{
    std::string line = bytes;
    // One line: the end of line may be CR LF, LF, or missing; nothing may follow it.
    if (auto nl = line.find('\n'); nl != std::string::npos) {
        if (line.find_first_not_of("\r\n", nl) != std::string::npos) {
            return std::nullopt;
        }
        line.resize(nl);
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    for (char ch : line) {
        if ((unsigned char)ch < 32 || ch == 127) {
            return std::nullopt; // binary bytes: a damaged file
        }
    }
    ProgramDefaults d;
    std::size_t pos = 0;
    if (!ReadQuoted(line, pos, d.defaultFile) || !ReadComma(line, pos) ||
        !ReadQuoted(line, pos, d.dataPath) || !ReadComma(line, pos)) {
        return std::nullopt;
    }
    std::string number = line.substr(pos);
    if (number.empty() || number.size() > 10) {
        return std::nullopt;
    }
    std::int64_t count = 0;
    for (char ch : number) {
        if (ch < '0' || ch > '9') {
            return std::nullopt;
        }
        count = count * 10 + (ch - '0');
    }
    if (count > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    d.startCount = std::int32_t(count);
    if (!IsFileNameText(d.defaultFile)) {
        d.defaultFile.clear();
    }
    if (console::HasForbiddenPathBytes(d.dataPath)) {
        d.dataPath.clear();
    }
    return d;
}

std::string FormatProgramDefaults(const ProgramDefaults& d)
{
    return "\"" + d.defaultFile + "\",\"" + d.dataPath + "\"," + std::to_string(d.startCount) +
           "\r\n";
}

ProgramDefaults ReadProgramDefaults(platform::FileService& files)
{
    ProgramDefaults d;
    platform::OpenFile in(files);
    if (!files.FileExists(DefaultsFileName) ||
        in.Open(DefaultsFileName, platform::Access::Read) != platform::Status::Ok) {
        return d;
    }
    std::uint32_t size = 0;
    if (files.FileSize(in.Handle(), size) == platform::Status::Ok && size > 0 &&
        size <= MaxDefaultsBytes) {
        std::string bytes(size, '\0');
        std::uint32_t moved = 0;
        platform::FileStatus status = platform::Status::Ok;
        files.ReadBlock(in.Handle(), bytes.data(), size, moved, status);
        if (status == platform::Status::Ok) {
            if (auto parsed = ParseProgramDefaults(bytes)) {
                d = *parsed;
            }
        }
    }
    return d;
}

bool SaveProgramDefaults(platform::FileService& files, const ProgramDefaults& given)
{
    ProgramDefaults d;
    d.defaultFile = IsFileNameText(given.defaultFile) ? given.defaultFile : "";
    d.dataPath = console::HasForbiddenPathBytes(given.dataPath) ? "" : given.dataPath;
    d.startCount = given.startCount;
    const std::string line = FormatProgramDefaults(d);

    platform::FileHandle handle = 0;
    if (files.CreateFile(DefaultsFileName, 0, handle) != platform::Status::Ok) {
        return false;
    }
    std::uint32_t moved = 0;
    platform::FileStatus status = platform::Status::Ok;
    files.WriteBlock(handle, line.data(), std::uint32_t(line.size()), moved, status);
    platform::FileStatus closed = files.CloseFile(handle);
    return status == platform::Status::Ok && closed == platform::Status::Ok;
}

std::string DataPathFromCurrentDirectory(platform::FileService& files)
{
    std::string drive(1, files.CurrentDrive());
    drive += ':';
    std::string directory = files.CurrentDirectory();
    if (directory.empty() || !files.DirectoryExists(drive + "\\" + directory)) {
        return drive;
    }
    return drive + "\\" + directory;
}

ProgramDefaults LoadProgramDefaults(platform::FileService& files)
{
    ProgramDefaults d = ReadProgramDefaults(files);
    std::string& path = d.dataPath;
    if (d.startCount < 1 || path.empty()) {
        path = DataPathFromCurrentDirectory(files);
    } else {
        path = console::ExpandBareDrive(path);
        if (files.DirectoryExists(path)) {
            if (console::IsDriveRoot(path)) {
                path = path.substr(0, 2);
            }
        } else {
            path = DataPathFromCurrentDirectory(files);
        }
    }
    if (d.startCount < std::numeric_limits<std::int32_t>::max()) {
        d.startCount += 1;
    }
    // A working directory that cannot be written is no reason not to start.
    static_cast<void>(SaveProgramDefaults(files, d));
    return d;
}

} // namespace records
