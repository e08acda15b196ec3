// The state of the file service, shared by the files that each do one of its jobs: the DOS
// paths (dos_paths.cpp), the handles (file_handles.cpp), the safe replace (safe_replace.cpp),
// the group commits and their journals (group_commit.cpp) and the directory search with the
// disk figures (directory_search.cpp). Only those files include it.
#pragma once

#include "platform/commit_journal.h"
#include "platform/file_service.h"
#include "platform/host_io.h"
#include "platform/kept_listings.h"
#include "platform/result.h"

#include <array>
#include <map>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

constexpr std::size_t CopyBufferBytes = 2048;
constexpr unsigned WriteBits = 0222;

struct FileService::Impl {
    struct OpenEntry {
        int fd = -1;
        Access access = Access::ReadWrite;
        bool created = false;
        bool written = false;
        bool readOnlyAttribute = false;
        bool followLinks = true;         // false: a link at the real name is replaced, not followed
        bool pending = false;            // waits for CommitPending after the close
        FileStatus failure = Status::Ok; // the first failed or short write
        std::string tempPath;
        std::string finalPath;
        std::string requested; // the host path asked for, before a link was followed
    };

    // A file written under its temporary name, waiting for its group. It stays open so that
    // the commit syncs the whole group at once.
    struct Pending {
        std::string requested;
        std::string tempPath;
        std::string finalPath;
        int fd = -1;
    };

    struct Resolved {
        std::string host;
        FileStatus status = Status::Ok;
        std::string askedLast; // the last component as the caller spelled it
    };

    std::map<char, std::string> roots;
    std::map<char, std::vector<std::string>> currentDirs;
    char currentDrive = 'C';
    std::shared_ptr<HostIo> io;
    std::shared_ptr<KeptListingsIo> listings; // the same as io
    std::map<FileHandle, OpenEntry> handles;
    std::vector<Pending> pending;
    std::vector<FoundEntry> results;
    std::size_t nextResult = 0;
    FoundEntry found;
    std::array<unsigned char, CopyBufferBytes> copyBuffer{};
    std::mt19937_64 random{std::random_device{}()};

    Resolved Resolve(const std::string& dosPath) const;
    // Where an absolute path's directory (all of `rest` up to its last separator) was resolved
    // before while the listings are kept: the host path and the last part asked for go into
    // `out`, `rest` keeps only its last part, and the directory is empty. Otherwise `out` is as
    // it was and the directory is returned, to be kept once resolved.
    std::string_view KeptDirectory(char drive, std::string_view& rest, Resolved& out) const;
    // Resolves the components of `rest` onto out.host, which ".." never takes above rootSize.
    void ResolveComponents(char drive, std::string_view directory, std::string_view rest,
                           std::size_t rootSize, Resolved& out) const;
    // The spelling of `name` in the host directory; `exists` tells that it is there.
    std::string ResolveComponent(const std::string& directory, const std::string& name,
                                 bool& exists) const;
    // The failure of a host call on `hostPath` (its negated error): a missing entry is told
    // apart from a missing directory on the way.
    FileError FailureAt(std::int64_t negatedError, const std::string& hostPath) const;
    FileStatus ErrorFor(std::int64_t negatedError, const std::string& hostPath) const
    {
        return FailureAt(negatedError, hostPath).status;
    }

    OpenEntry* Find(FileHandle handle);
    bool Allocate(FileHandle& handle) const;
    // Bytes read until the count or the end of the file.
    Result<std::size_t> ReadFully(int fd, void* destination, std::size_t count);
    // What a write moved: all the bytes, or those before the host call that stopped it, with
    // its errno (ENOSPC for a write that moved nothing).
    struct Written {
        std::size_t bytes = 0;
        int error = 0;
    };
    Written WriteFully(int fd, const void* source, std::size_t count);
    // A fresh temporary name in the directory, opened new: its descriptor. A missing entry is
    // the directory missing.
    Result<int> CreateTemporary(const std::string& directory, unsigned permissions,
                                std::string& path);
    std::string RandomName(const char* suffix);
    // CreateFile and CreatePending; `refusedKind` tells that the name was not a regular file.
    Result<FileHandle> Create(const std::string& path, int attributes, bool followLinks,
                              bool pendingCommit, bool& refusedKind);
    // Opens a regular file (or a link to one) for a host open mode: its descriptor, and what it
    // is in `st`. Anything else is refused (AccessDenied).
    Result<int> OpenRegular(const std::string& host, HostOpen how, HostStat& st);
    // Where a write through the link at `link` lands: the name, in the link's own directory, of
    // the file the link finally leads to. AccessDenied when that file is in another directory
    // (or is one of the service's own temporaries or journals), or when the link leads nowhere.
    Result<std::string> FollowWithinDirectory(const std::string& link) const;
    FileStatus Copy(const std::string& source, const std::string& destination, bool followLinks);
    // Permissions, fsync and close of a created file's temporary, after checking that the
    // real name is still one it may replace. With `keepOpen` the data is only started on
    // its way to the disk and the descriptor stays open, for the sync of its group.
    FileStatus Prepare(OpenEntry& entry, bool keepOpen = false);
    // Gives a pending file up: closes it and removes its temporary.
    void Release(Pending& p);
    FileStatus Commit(OpenEntry& entry);
    void Abandon(OpenEntry& entry);
    // Syncs a directory after a name in it changed; a directory that cannot be opened, or a
    // file system that cannot sync one, is no failure.
    FileStatus SyncDirectory(const std::string& directory);
    // Like SyncDirectory, but a directory that cannot be opened is a failure too.
    FileStatus SyncDirectoryStrictly(const std::string& directory);
    bool IsOwnTemporary(const std::string& hostPath) const;

    // Group commits.
    FileStatus CommitGroup(const std::vector<std::string>& paths,
                           const std::vector<std::string>& deletes, bool& decided,
                           std::string& refused);
    // Takes the pending files the paths name out of the pending list into `group`; false when
    // a path names no pending file (or one already taken).
    bool TakePending(const std::vector<std::string>& paths, std::vector<Pending>& group);
    // Syncs the group's files side by side, then closes each.
    FileStatus SyncAndClose(std::vector<Pending>& group);
    // The renames of the group into the content; a real name that is not a regular file
    // refuses the group.
    FileStatus ListRenames(const std::vector<Pending>& group, JournalContent& content);
    // A commit of one rename or one removal, which needs no journal; `decided` once it is made.
    FileStatus CommitAlone(const JournalContent& content, bool& decided);
    // Where the group's journal is kept: the one directory of its files, else the working one.
    std::string JournalDirectory(const std::vector<Pending>& group,
                                 const JournalContent& content) const;
    // A name made and removed in each directory where the group only deletes.
    FileStatus ProbeDeletingDirectories(const std::string& journalDirectory,
                                        const std::vector<Pending>& group,
                                        const JournalContent& content);
    // Syncs the directories of the temporaries other than the journal's own.
    FileStatus SyncTemporaryDirectories(const std::string& journalDirectory,
                                        const JournalContent& content);
    // Does what a decided journal names, and once more for what failed the first time.
    FileStatus FinishDecided(const std::string& journalPath, const JournalContent& content);
    // The files a group deletes: every spelling of each name's case its directory holds that
    // is not a directory, with its identity. One that cannot be deleted refuses the group, and
    // `refused` names the path it was asked by.
    FileStatus FilesToDelete(const std::vector<std::string>& paths, std::vector<JournalDelete>& out,
                             std::string& refused);
    // A temporary made and removed again: names can be made and removed in the directory.
    FileStatus ProbeDirectory(const std::string& hostDirectory);
    FileStatus WriteJournal(const std::string& journalPath, const std::string& text, bool& placed);
    // Does what the journal names, syncs, removes the journal; nothing while one of the
    // directories it names is not there. With `verify`, renames whose temporary is gone, not a
    // regular file of `owner`, or whose real name is not a regular file are passed over. A
    // delete is made only while the file is the one the journal names. `done` tells that
    // nothing failed.
    FileStatus FinishJournal(const std::string& journalPath, const JournalContent& content,
                             bool verify, std::uint32_t owner, bool& done);
    bool ReadJournal(const std::string& journalPath, std::string& text);
    // The working directory as a host path: the current directory of the current drive.
    std::string WorkingDirectory() const;
    bool IsDirectory(const std::string& hostPath) const;
    // Rolls forward the journals among `names` in the host directory (only those that name a
    // file in `naming`, when it is given); `kept` receives the temporaries of journals still
    // waiting, which the clean-up must not remove. Returns the first failure of a journal of
    // this user that names something still to do and could not be completed.
    FileStatus RollForwardIn(const std::string& hostDirectory,
                             const std::vector<std::string>& names, const std::string& naming,
                             std::set<std::string>& kept);
    // The journals of the host directory (listed as `names`), then those of the working
    // directory that name a file in it.
    FileStatus RollForwardAt(const std::string& hostDirectory,
                             const std::vector<std::string>& names, std::set<std::string>& kept);
    void DropPending(const std::string& requested);
    // The figures of the file system that holds a path, or the root of a drive text.
    Result<HostFsInfo> FsInfo(const std::string& text) const;
};

} // namespace platform
