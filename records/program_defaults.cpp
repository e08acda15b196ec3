#include "records/program_defaults.h"

#include "console/path_text.h"
#include "console/utilities.h"
#include "platform/open_file.h"
#include "records/catalogue.h"
#include "records/file_sets.h"
#include "records/whole_file.h"

#include <limits>

namespace records {

namespace St = platform::Status;

namespace {

constexpr std::uint32_t MaxDefaultsBytes = 4096;
constexpr const char* LockExtension = ".lck";
// How long a change waits for another copy's change of the same file: far longer than one
// takes, short enough that a copy which keeps the lock is soon reported. A try every 5 ms
// (157 retrace periods), 400 of them: two seconds.
constexpr std::uint32_t LockRetryRetraces = 157;
constexpr int LockTries = 400;

// How a reading of the file went.
enum class Reading {
    Read,    // `out` holds what the file says
    Missing, // no file, or a damaged one: nothing to go by
    Failed,  // the file is there but could not be read
};

// The defaults as stored.
Reading ReadDefaultsFile(platform::FileService& files, ProgramDefaults& out)
{
    WholeFileOptions options;
    options.noDirectoryIsMissing = true;
    options.maxSize = MaxDefaultsBytes;
    options.shortFails = true;
    const WholeFile file = ReadWholeFile(files, DefaultsFileName, options);
    if (file.result == WholeFileResult::Failed) {
        return Reading::Failed;
    }
    if (!file.Read() || file.size == 0) {
        return Reading::Missing;
    }
    auto parsed = ParseProgramDefaults(file.bytes);
    if (!parsed) {
        return Reading::Missing;
    }
    out = *parsed;
    return Reading::Read;
}

platform::FileStatus WriteDefaultsFile(platform::FileService& files, const ProgramDefaults& given)
{
    ProgramDefaults d;
    d.defaultFile = IsFileNameText(given.defaultFile) ? given.defaultFile : "";
    d.dataPath = console::HasForbiddenPathBytes(given.dataPath) ? "" : given.dataPath;
    d.startCount = given.startCount;
    const std::string line = FormatProgramDefaults(d);

    const platform::Result<platform::FileHandle> created = files.CreateFile(DefaultsFileName, 0);
    if (!created) {
        return created.Status();
    }
    const platform::FileHandle handle = *created;
    std::uint32_t moved = 0;
    platform::FileStatus status = St::Ok;
    files.WriteBlock(handle, line.data(), std::uint32_t(line.size()), moved, status);
    const platform::FileStatus closed = files.CloseFile(handle);
    return status != St::Ok ? status : closed;
}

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

// A comma and the blanks after it, which other programs write the line with.
bool ReadComma(const std::string& s, std::size_t& pos)
{
    if (pos >= s.size() || s[pos] != ',') {
        return false;
    }
    ++pos;
    while (pos < s.size() && s[pos] == ' ') {
        ++pos;
    }
    return true;
}

} // namespace

std::optional<ProgramDefaults> ParseProgramDefaults(const std::string& bytes)
{
    // A DOS editor ends the file with its end-of-file byte.
    std::string line(console::WithoutEndOfFile(bytes));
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
        if (static_cast<unsigned char>(ch) < 32 || ch == 127) {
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
    while (!number.empty() && number.back() == ' ') {
        number.pop_back();
    }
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

platform::FileStatus WorkingFileLock::Take(platform::FileService& files, platform::Clock& clock,
                                           const std::string& fileName)
{
    const platform::Result<std::string> host = files.HostPath(fileName + LockExtension);
    if (!host) {
        return host.Status();
    }
    for (int tries = 1;; ++tries) {
        switch (lock_.Take(*host)) {
        case platform::LockOutcome::Held:
            return St::Ok;
        case platform::LockOutcome::NoDirectory:
            return St::PathNotFound;
        case platform::LockOutcome::Denied:
        case platform::LockOutcome::ReadOnly:
            return St::AccessDenied;
        case platform::LockOutcome::Busy:
            break;
        }
        // Another copy is making its change: it takes a moment.
        if (tries >= LockTries) {
            return St::AccessDenied;
        }
        clock.WaitRetraces(LockRetryRetraces);
    }
}

ProgramDefaults ReadProgramDefaults(platform::FileService& files)
{
    ProgramDefaults d;
    static_cast<void>(ReadProgramDefaults(files, d));
    return d;
}

bool ReadProgramDefaults(platform::FileService& files, ProgramDefaults& out)
{
    out = ProgramDefaults{};
    const Reading reading = ReadDefaultsFile(files, out);
    if (reading != Reading::Read) {
        out = ProgramDefaults{};
    }
    return reading != Reading::Failed;
}

bool SaveProgramDefaults(platform::FileService& files, const ProgramDefaults& given)
{
    return WriteDefaultsFile(files, given) == St::Ok;
}

platform::FileStatus ChangeProgramDefaults(platform::FileService& files, platform::Clock& clock,
                                           const ProgramDefaults& current,
                                           const std::function<void(ProgramDefaults&)>& change,
                                           ProgramDefaults& written)
{
    WorkingFileLock lock;
    if (const auto locked = lock.Take(files, clock, DefaultsFileName); locked != St::Ok) {
        return locked;
    }
    ProgramDefaults d;
    if (ReadDefaultsFile(files, d) != Reading::Read) {
        d = current;
    }
    change(d);
    written = d;
    return WriteDefaultsFile(files, d);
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

ProgramDefaults LoadProgramDefaults(platform::FileService& files, platform::Clock& clock,
                                    std::string& refusedPath, bool* unread)
{
    refusedPath.clear();
    if (unread != nullptr) {
        *unread = false;
    }
    // A start that cannot have the lock reads all the same but writes nothing over a change
    // another copy may be making.
    WorkingFileLock lock;
    const bool locked = lock.Take(files, clock, DefaultsFileName) == St::Ok;
    ProgramDefaults d;
    if (!ReadProgramDefaults(files, d)) {
        // The user's settings are still in the file: the run makes do without them and
        // leaves the file as it is.
        if (unread != nullptr) {
            *unread = true;
        }
        d.dataPath = DataPathFromCurrentDirectory(files);
        d.startCount = 1;
        return d;
    }
    ProgramDefaults stored = d;
    std::string& path = d.dataPath;
    if (d.startCount < 1 || path.empty()) {
        path = DataPathFromCurrentDirectory(files);
        stored.dataPath = path;
    } else {
        path = console::ExpandBareDrive(path);
        // The rules of a typed path; a directory that cannot be written still serves, for
        // reading its sets.
        if (CheckDataPath(files, path) != PathCheck::NotFound) {
            if (console::IsDriveRoot(path)) {
                path = path.substr(0, 2);
            }
            stored.dataPath = path;
        } else {
            refusedPath = stored.dataPath;
            path = DataPathFromCurrentDirectory(files);
            d.defaultFile.clear();
        }
    }
    if (d.startCount < std::numeric_limits<std::int32_t>::max()) {
        d.startCount += 1;
    }
    stored.startCount = d.startCount;
    // A working directory that cannot be written is no reason not to start.
    if (locked) {
        static_cast<void>(WriteDefaultsFile(files, stored));
    }
    return d;
}

ProgramDefaults LoadProgramDefaults(platform::FileService& files, platform::Clock& clock)
{
    std::string refused;
    return LoadProgramDefaults(files, clock, refused);
}

} // namespace records
