// The record tables over a fresh temporary directory (drive C:, also the working directory),
// with the data directory C:\DATA and the open file LIST. The file service talks to the real
// disk through the shared fault-injecting host I/O, and what storage tells the user is
// recorded. Also a small rig for the backup copy: a second drive, a fixed free space and a
// progress that records what it was told and answers the disk-full question from a script.
#pragma once

#include "platform/file_service.h"
#include "records/backup.h"
#include "records/notices.h"
#include "records/record_model.h"
#include "records/storage.h"
#include "support/backup_data.h"
#include "support/faulty_io.h"
#include "support/recording_notices.h"
#include "support/storage_rig.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace recordstest {

namespace fs = std::filesystem;
namespace St = platform::Status;

using records::Direction;
using testsupport::Call;
using testsupport::Fault;
using testsupport::Notice;

// The shared fault seam, also noting each counted host call (so a test can name the call it
// failed) and the removals it refused: a temporary file left behind is only excusable when its
// removal was one of them.
class FaultyIo : public testsupport::FaultyIo {
    using Base = testsupport::FaultyIo;

public:
    int Open(const std::string& path, platform::HostOpen how, unsigned permissions) override
    {
        const int before = calls;
        const int r = Base::Open(path, how, permissions);
        Note(before, "open", path);
        return r;
    }
    std::int64_t Read(int fd, void* buffer, std::size_t count) override
    {
        const int before = calls;
        const auto r = Base::Read(fd, buffer, count);
        Note(before, "read", PathOf(fd));
        return r;
    }
    std::int64_t Write(int fd, const void* buffer, std::size_t count) override
    {
        const int before = calls;
        const auto r = Base::Write(fd, buffer, count);
        Note(before, "write", PathOf(fd));
        return r;
    }
    std::int64_t Seek(int fd, std::int64_t offset, platform::HostSeek whence) override
    {
        const int before = calls;
        const auto r = Base::Seek(fd, offset, whence);
        Note(before, "seek", PathOf(fd));
        return r;
    }
    int Fsync(int fd) override
    {
        const int before = calls;
        const int r = Base::Fsync(fd);
        Note(before, "fsync", PathOf(fd));
        return r;
    }
    int Close(int fd) override
    {
        const int before = calls;
        const std::string path = PathOf(fd);
        const int r = Base::Close(fd);
        Note(before, "close", path);
        return r;
    }
    int Fstat(int fd, platform::HostStat& out) override
    {
        const int before = calls;
        const int r = Base::Fstat(fd, out);
        Note(before, "fstat", PathOf(fd));
        return r;
    }
    int Stat(const std::string& path, platform::HostStat& out) override
    {
        const int before = calls;
        const int r = Base::Stat(path, out);
        Note(before, "stat", path);
        return r;
    }
    int Lstat(const std::string& path, platform::HostStat& out) override
    {
        const int before = calls;
        const int r = Base::Lstat(path, out);
        Note(before, "lstat", path);
        return r;
    }
    int ListDirectory(const std::string& path, std::vector<std::string>& names) override
    {
        const int before = calls;
        const int r = Base::ListDirectory(path, names);
        Note(before, "list", path);
        return r;
    }
    int StatFs(const std::string& path, platform::HostFsInfo& out) override
    {
        const int before = calls;
        const int r = Base::StatFs(path, out);
        Note(before, "statfs", path);
        return r;
    }
    int Rename(const std::string& from, const std::string& to) override
    {
        const int before = calls;
        const int r = Base::Rename(from, to);
        Note(before, "rename", from);
        return r;
    }
    int RenameNoReplace(const std::string& from, const std::string& to) override
    {
        const int before = calls;
        const int r = Base::RenameNoReplace(from, to);
        Note(before, "rename", from);
        return r;
    }
    int Link(const std::string& from, const std::string& to) override
    {
        const int before = calls;
        const int r = Base::Link(from, to);
        Note(before, "link", from);
        return r;
    }
    int Unlink(const std::string& path) override
    {
        const int before = calls;
        const int r = Base::Unlink(path);
        Note(before, "unlink", path);
        if (r < 0) {
            refusedUnlinks.push_back(path);
        }
        return r;
    }

    // Back to a healthy disk, with the counts and notes cleared.
    void Heal()
    {
        faults.clear();
        failAt = 0;
        failFromThenOn = false;
        ClearCounts();
    }
    void ClearCounts()
    {
        fired = 0;
        calls = 0;
        failedCall = "none";
        refusedUnlinks.clear();
    }

    // The counted call numbered failAt since the counts were cleared, e.g. "fstat LIST.cif";
    // "none" when there was no such call.
    std::string failedCall = "none";
    std::vector<std::string> refusedUnlinks;

private:
    // Only the call that fails is named (the one a test's messages show): naming every call
    // took a tenth of the time of the tests that fail each call in turn.
    void Note(int before, const char* what, const std::string& path)
    {
        if (calls > before && calls == failAt) {
            failedCall = std::string(what) + " " + fs::path(path).filename().string();
        }
    }
};

// What storage tells, as comparable text.
inline std::string Text(const Notice& n)
{
    std::ostringstream os;
    os << n;
    return os.str();
}

inline std::vector<std::string> Texts(const std::vector<Notice>& notices)
{
    std::vector<std::string> out;
    for (const auto& n : notices) {
        out.push_back(Text(n));
    }
    return out;
}

inline Notice FileError(const std::string& path, platform::FileStatus status, Direction direction)
{
    return {Notice::Kind::FileError, path, status, direction};
}

inline Notice Told(Notice::Kind kind, const std::string& path = "")
{
    return {kind, path};
}

class RecordsTest : public ::testing::Test {
public:
    RecordsTest() { Reset(); }

    // Fresh tables over a new directory with an empty data directory; the disk is healthy.
    void Reset()
    {
        io->Heal();
        rig.reset(); // its set lock goes first
        testsupport::RigOptions options;
        options.io = io;
        rig = std::make_unique<testsupport::StorageRig>(options);
        fs::create_directories(rig->dir.path() / "DATA");
        rig->model.dataPath = "C:\\DATA";
        rig->model.currentFile = "LIST";
    }

    records::Storage s() { return rig->store(); }
    records::RecordModel& m() { return rig->model; }
    const testsupport::TempDir& dir() const { return rig->dir; }
    std::vector<Notice>& told() { return rig->notices.told; }
    std::vector<records::Busy>& busy() { return rig->notices.busy; }

    std::string Data(const std::string& name) const { return dir().Read("DATA/" + name); }
    bool HasData(const std::string& name) const { return dir().Exists("DATA/" + name); }
    void PutData(const std::string& name, const std::string& bytes) const
    {
        dir().Write("DATA/" + name, bytes);
    }
    // The names in the data directory, sorted, one per line.
    std::string Listing() const { return dir().Listing("DATA"); }

    std::shared_ptr<FaultyIo> io = std::make_shared<FaultyIo>();
    std::unique_ptr<testsupport::StorageRig> rig;
};

// Builders of file images.

inline std::string Trim(const std::string& s)
{
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) {
        return "";
    }
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

inline std::string Field(const std::string& text)
{
    std::string f = text.substr(0, 37);
    f.resize(37, ' ');
    return f;
}

inline records::ContactRecord Rec(const std::string& name, const std::string& attention = "",
                                  const std::string& notes2 = "", const std::string& phone = "")
{
    records::ContactRecord r;
    r.PrimaryNameText().Assign(name);
    r.AttentionText().Assign(attention);
    r.Notes2Text().Assign(notes2);
    r.FieldText(records::Phone).Assign(phone);
    return r;
}

inline std::string Cif(const std::vector<records::ContactRecord>& rs)
{
    return testsupport::CifBytes(rs);
}

inline std::string Catalogue(const std::vector<std::pair<std::string, std::string>>& entries)
{
    return testsupport::CatalogueBytes(entries);
}

// The complete records of a .cif image.
inline std::vector<records::ContactRecord> Records(const std::string& bytes)
{
    std::vector<records::ContactRecord> out(bytes.size() / records::RecordBytes);
    if (!out.empty()) {
        std::memcpy(static_cast<void*>(out.data()), bytes.data(),
                    out.size() * records::RecordBytes);
    }
    return out;
}

inline std::string Page(const std::string& key, const std::string& firstLine)
{
    std::string out = Field(key);
    std::string line = firstLine.substr(0, 80);
    line.resize(80, ' ');
    out += line;
    out += std::string(11 * 80, ' ');
    return out;
}

// The key and first line of each complete page of a .inf image.
inline std::vector<std::pair<std::string, std::string>> Pages(const std::string& bytes)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (std::size_t at = 0; at + records::InfoRecordBytes <= bytes.size();
         at += records::InfoRecordBytes) {
        out.emplace_back(Trim(bytes.substr(at, 37)), Trim(bytes.substr(at + 37, 80)));
    }
    return out;
}

// A backup progress that records what it was told, in order, and answers the disk-full
// question from a script (an answer missing counts as the input gone: end the backup).
class RecordingProgress : public records::BackupProgress {
public:
    void NoFilesFound() override { events.push_back("no files"); }
    void Saving(const std::string& name, std::int64_t sizeBytes, std::int64_t freeBytes) override
    {
        events.push_back("saving " + name + " " + std::to_string(sizeBytes) + " " +
                         std::to_string(freeBytes));
    }
    bool RetryAfterDiskFull() override
    {
        events.push_back("disk full");
        if (onDiskFull) {
            onDiskFull();
        }
        if (answers.empty()) {
            return false;
        }
        const bool retry = answers.front();
        answers.pop_front();
        return retry;
    }
    void CopyFailed(const std::string& path, platform::FileStatus status,
                    Direction direction) override
    {
        events.push_back("failed " + path);
        failures.push_back(FileError(path, status, direction));
        if (onCopyFailed) {
            onCopyFailed();
        }
    }

    std::vector<std::string> events;
    std::vector<Notice> failures;
    std::deque<bool> answers;
    std::function<void()> onDiskFull;
    std::function<void()> onCopyFailed;
};

// Drive C: holds the working directory C:\PROG and the data directory C:\DATA; drive D: is a
// second folder. The free space every file system reports is fixed, so the figures told are
// known.
class BackupTest : public ::testing::Test, protected testsupport::BackupData {
protected:
    BackupTest()
    {
        testsupport::RigOptions options;
        options.io = io;
        options.workingSubdirectory = "PROG";
        options.extraDrives = {{'D', "DDRIVE"}};
        rig = std::make_unique<testsupport::StorageRig>(options);
        fs::create_directories(C() / "DATA");
    }

    fs::path C() const { return rig->dir.path(); }
    fs::path D() const { return rig->dir.path() / "DDRIVE"; }
    fs::path DataDirectory() const override { return C() / "DATA"; }
    platform::FileService& files() { return *rig->files; }

    records::BackupOutcome BackUp(const std::string& destination, const std::string& pattern,
                                  const std::string& dataPath = "C:\\DATA")
    {
        return records::BackupDataFiles(files(), dataPath, destination, pattern, progress);
    }

    // Runs the three backups the exit question runs.
    void BackUpAll(const std::string& destination)
    {
        for (const char* pattern : {"*.cif", "*.mgr", "*.inf"}) {
            EXPECT_EQ(BackUp(destination, pattern), records::BackupOutcome::Finished) << pattern;
        }
    }

    std::unique_ptr<testsupport::StorageRig> rig;
    RecordingProgress progress;
};

} // namespace recordstest
