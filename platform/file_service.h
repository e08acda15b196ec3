// DOS file and disk services over the host file system.
//
// Paths are DOS paths: an optional drive letter and colon, then components separated by "\"
// (or "/"). A drive letter maps onto a host directory (by default C: is the root of the
// host file system; other letters come from the settings file); a path without a drive is
// on the current drive, and one without a leading separator is relative to that drive's
// current directory. Each component is matched without regard to case against the entries
// that exist (the exact spelling first, then the first case-insensitive match in sorted
// order); a component that does not exist keeps the spelling asked for.
//
// Failures come back as FileStatus numbers; a call that gives a value returns a Result, whose
// failure also keeps the host's errno. Nothing here draws or stops the program.
//
// A file made with CreateFile is written under a temporary name in the same directory and
// takes the real name only when CloseFile finds every write complete and the data synced;
// a failed save therefore leaves the old file as it was. Files made with CreatePending wait
// under their temporary names until CommitPending gives a whole group its real names at once.
//
// Only regular files are ever replaced, opened or copied from: a name that is a directory, a
// FIFO, a socket or a device node, or a link to one, is refused with AccessDenied and left as
// it is. A link at a name that is written (a save, a pending file, a copy's destination, a file
// opened in place for writing) is followed only to a regular file in the link's own directory
// (the save replaces that file and the link stays); a link that leads anywhere else is refused
// with AccessDenied, so that a link planted in a directory others can write never turns a
// write into one outside it. CopyFileNoFollow replaces a link at its destination itself.
// Reading follows links wherever they lead.
#pragma once

#include "platform/file_status.h"
#include "platform/result.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

using FileHandle = std::int16_t;

// How a file is opened.
enum class Access { Read = 0, Write = 1, ReadWrite = 2 };

// Which host directory each drive letter stands for. Letters not in the map are invalid.
struct DriveMap {
    std::map<char, std::string> roots; // 'C' -> "/" ; host paths are absolute
    static DriveMap Default() { return DriveMap{{{'C', "/"}}}; }
};

struct FoundEntry {
    std::string name; // 8.3, as stored on the host
    std::uint32_t size = 0;
    std::uint8_t attributes = 0;
    int day = 1, month = 1, year = 1980;
    int hours = 0, minutes = 0, seconds = 0;
};

// Whether a drive, or a directory on it, can be used.
enum class DriveState {
    Usable,
    Unreadable, // the drive cannot be read (a damaged or unformatted disk)
    NotReady,   // nothing is mounted there, or it is no directory
    Missing,    // no such drive, or no such directory on it
};

struct DiskGeometryInfo {
    std::int64_t sectorsPerCluster = 0;
    std::int64_t totalClusters = 0;
    std::int64_t bytesPerSector = 0;
    // Size of the drive in bytes (64-bit).
    std::int64_t SizeBytes() const { return sectorsPerCluster * totalClusters * bytesPerSector; }
};

// The host system calls the file service uses. Tests replace it to inject faults such as a
// full disk or a failing fsync; the default talks to the real system.
class HostIo;

class FileService {
public:
    // currentHostDirectory: the process's working directory (absolute), which decides the
    // current drive and directory at start.
    FileService(DriveMap drives, std::string currentHostDirectory,
                std::shared_ptr<HostIo> io = nullptr);
    ~FileService();
    FileService(const FileService&) = delete;
    FileService& operator=(const FileService&) = delete;

    // For a run of many operations on the same directories (an import writing forty sets):
    // while one of these lives, each directory is listed once, the listing kept up to date
    // with the service's own changes. A file another program makes meanwhile under a name
    // that differs from one asked for only in case is then not found.
    class KeptListings {
    public:
        explicit KeptListings(FileService& files);
        ~KeptListings();
        KeptListings(const KeptListings&) = delete;
        KeptListings& operator=(const KeptListings&) = delete;

    private:
        FileService& files_;
    };

    // Mapping of a DOS path onto the host; status 3 (or 15 for an unmapped drive) when the
    // path cannot be mapped. Exposed for messages and tests.
    Result<std::string> HostPath(const std::string& dosPath) const;

    bool FileExists(const std::string& path);
    bool DirectoryExists(const std::string& path);

    // Opens an existing regular file (or a link to one; for writing, one in the link's own
    // directory) in place; never waits on the name.
    Result<FileHandle> OpenFile(const std::string& path, Access access, int sharing);
    Result<FileHandle> CreateFile(const std::string& path, int attributes);
    // Closes the handle; for a created file this is where it takes its real name. A failed
    // commit (an earlier failed write, fsync, rename) returns its status and leaves the old
    // file unchanged. A pending file keeps its temporary name (and stays open, its data on
    // its way to the disk) until its group is committed; a failure removes it.
    FileStatus CloseFile(FileHandle handle);

    // Files saved together, all or nothing (the files of one set and the catalogue, or of every
    // set an import writes, at most 128 files): each is made with CreatePending, written and
    // closed with CloseFile; then CommitPending syncs them all and gives every one of them its
    // real name, so that the group is wholly old or wholly new even across a crash. The paths
    // name the real files, in one directory or several. A commit that fails before its journal
    // is in place removes the group's temporary files and leaves every old file; one that fails
    // after it leaves the journal for RollForward, which completes it. A group whose paths are
    // not all pending is given up (InvalidHandle), as is one too large for a journal
    // (InvalidFunction) or one where a name is no longer a regular file (AccessDenied). After
    // the call none of the named files is pending any more.
    Result<FileHandle> CreatePending(const std::string& path, int attributes);
    FileStatus CommitPending(const std::vector<std::string>& paths);
    // How a group commit ended.
    struct CommitResult {
        FileStatus status = Status::Ok;
        // The commit was decided: from then on the group is new, at once or when the journal is
        // rolled forward, even when the status tells of a failure after the decision.
        bool decided = false;
        // The path to delete (as given) that refused the group, when one did.
        std::string refused;
    };
    // The same, deleting files in the same commit: each path names the file in every spelling
    // of its case that its directory holds, and a file is deleted only while it is still the
    // one the commit saw (a name another copy of the program used meanwhile keeps its new
    // file). A name that is not there, or is a directory, is nothing to delete; a read-only
    // file, or one this user may not remove, refuses the group (AccessDenied).
    CommitResult CommitPending(const std::vector<std::string>& paths,
                               const std::vector<std::string>& deletes);
    // Gives the pending files of the paths up: their temporary files are removed.
    void DiscardPending(const std::vector<std::string>& paths);
    // Completes the commits a crash interrupted that name files in the directory: every
    // journal there, and every journal of the working directory (where the journal of a group
    // over several directories is kept) that names a file there, that belongs to this user and
    // is whole is done and removed; a damaged one there names nothing and is removed. Run
    // before anything in the directory is read. Ok, or the failure of a commit that could not
    // be completed (its journal stays).
    FileStatus RollForward(const std::string& directory);

    // A count of 0 moves nothing and leaves moved and status as they were.
    void ReadBlock(FileHandle handle, void* destination, std::uint32_t count, std::uint32_t& moved,
                   FileStatus& status);
    void WriteBlock(FileHandle handle, const void* source, std::uint32_t count,
                    std::uint32_t& moved, FileStatus& status);
    // Reads as many bytes as the text is long into the text's own characters.
    void ReadText(FileHandle handle, std::string& text, std::uint32_t& moved, FileStatus& status);

    // Makes what was written to a file opened in place durable (its data and length, not its
    // times) before it is closed; the close then syncs nothing more.
    FileStatus SyncData(FileHandle handle);

    FileStatus SeekRecord(FileHandle handle, std::uint16_t recordLength,
                          std::uint16_t recordNumber);
    FileStatus SeekEnd(FileHandle handle);
    // Length of the file; the position stays where it was. A failure (a bad handle, a host
    // error) is no size, which is not an empty file.
    Result<std::uint32_t> FileSize(FileHandle handle);

    // Copies a regular file through a temporary file, as a save does; the copy carries the
    // source's times. A destination that is a link to a regular file in its own directory is
    // followed; a link out of it is refused (AccessDenied).
    FileStatus CopyFile(const std::string& source, const std::string& destination);
    // The same, but a link at the destination is never followed: the copy takes the place of
    // the link itself and what it pointed to is left untouched. For directories the program
    // does not keep its own files in, such as a backup's destination.
    FileStatus CopyFileNoFollow(const std::string& source, const std::string& destination);
    FileStatus RenameFile(const std::string& oldPath, const std::string& newPath);
    FileStatus DeleteFile(const std::string& path);

    // Ordinary files of the pattern's directory whose names fit 8.3 and match the pattern's
    // last component ("*" and "?" as in DOS). 0 when a file was found.
    FileStatus FindFirst(const std::string& pattern, int attributeMask);
    FileStatus FindNext();
    const FoundEntry& Found() const;

    // Free bytes and geometry of the file system that holds the path; a text of one letter
    // (or a letter and a colon) names the root of that drive; empty means the current drive.
    // A drive that is not mapped, or a path that is not there, has neither.
    Result<std::int64_t> DiskFreeBytes(const std::string& pathOrDrive);
    Result<DiskGeometryInfo> DiskGeometry(const std::string& pathOrDrive);

    char CurrentDrive() const;
    // The current directory of the current drive, without drive and leading backslash.
    std::string CurrentDirectory() const;
    DriveState DriveCheck(const std::string& pathOrDrive);

    // Tidies a directory after a crash: first RollForward, then removes the program's own
    // temporary files left there (regular files with its temporary names, older than a
    // minute, not named by a journal still waiting). Links and anything else are never
    // touched. Works on any directory, a backup's destination as well as the data directory.
    void RemoveLeftoverTemporaries(const std::string& directory);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
