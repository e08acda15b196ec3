// A group commit (CreatePending ... CommitPending) writes, syncs and closes every temporary
// first and looks at each file it is to delete, then writes a journal (platform/commit_journal.h
// gives its text) through a temporary, synced and renamed into place, so it is whole or absent.
// Its name is ".~tsy<10 hex digits>.jnl", a dot-name like the temporaries that no search lists.
// A group in one directory keeps its journal there; a group over several directories (a set's
// files and the catalogue of the working directory) keeps it in the working directory, the
// current directory of the current drive, which every start rolls forward before it reads
// anything. RollForward of a directory completes the journals there and those of the working
// directory that name a file in it.
//
// Once the journal and its directory are synced the commit is decided: each temporary is
// renamed over its real name, each file to delete that is still the file the commit saw (its
// device, inode, size and modification time) is removed, the directories are synced and the
// journal is removed. A journal found later (after a crash) is rolled forward the same way: the
// temporaries still there take their names, the files still there go. A journal that does not
// read back exactly in its form names nothing and is removed; its temporaries are left to the
// usual clean-up of old ones. Only journals owned by the user running the program are acted on,
// and only temporaries with the program's names that sit in the same directory as their real
// names are renamed, never over anything but a regular file.

#include "platform/ascii.h"
#include "platform/file_service_impl.h"
#include "platform/host_paths.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <unistd.h>
#include <unordered_map>

namespace platform {

namespace {

FileIdentity IdentityOf(const HostStat& st)
{
    return {st.device, st.inode, st.size, st.modified.seconds, st.modified.nanoseconds};
}

// Whether the journal names a file (or a temporary) in the host directory.
bool NamesFileIn(const JournalContent& content, const std::string& hostDirectory)
{
    return std::any_of(content.renames.begin(), content.renames.end(),
                       [&](const JournalRename& r) { return ParentOf(r.real) == hostDirectory; }) ||
           std::any_of(content.deletes.begin(), content.deletes.end(),
                       [&](const JournalDelete& d) { return ParentOf(d.path) == hostDirectory; });
}

} // namespace

FileStatus FileService::Impl::CommitGroup(const std::vector<std::string>& paths,
                                          const std::vector<std::string>& deletePaths,
                                          bool& decided, std::string& refused)
{
    decided = false;
    refused.clear();
    // The group leaves the pending list now: whatever happens, none of it stays pending.
    std::vector<Pending> group;
    const bool allPending = TakePending(paths, group);
    auto giveUp = [&group, this](FileStatus status) {
        for (Pending& p : group) {
            Release(p);
        }
        return status;
    };
    if (!allPending) {
        return giveUp(Status::InvalidHandle);
    }
    JournalContent content;
    if (const FileStatus listed = FilesToDelete(deletePaths, content.deletes, refused);
        listed != Status::Ok) {
        return giveUp(listed);
    }
    for (const JournalDelete& d : content.deletes) {
        for (const Pending& p : group) {
            if (d.path == p.finalPath || d.path == p.requested) {
                refused = p.requested;
                return giveUp(Status::InvalidFunction); // a file both written and deleted
            }
        }
    }
    if (group.size() > JournalMaxRenames || content.deletes.size() > JournalMaxDeletes) {
        return giveUp(Status::InvalidFunction);
    }
    if (group.empty() && content.deletes.empty()) {
        decided = true; // nothing to do: the group is as new as it will be
        return Status::Ok;
    }
    if (const FileStatus synced = SyncAndClose(group); synced != Status::Ok) {
        return giveUp(synced);
    }
    if (const FileStatus listed = ListRenames(group, content); listed != Status::Ok) {
        return giveUp(listed);
    }
    if (content.renames.size() + content.deletes.size() == 1) {
        const FileStatus alone = CommitAlone(content, decided);
        return decided ? alone : giveUp(alone);
    }
    const std::string journalDirectory = JournalDirectory(group, content);
    if (const FileStatus probed = ProbeDeletingDirectories(journalDirectory, group, content);
        probed != Status::Ok) {
        return giveUp(probed);
    }
    const std::string text = EncodeJournal(journalDirectory, content);
    if (std::int64_t(text.size()) > JournalMaxBytes) {
        return giveUp(Status::InvalidFunction);
    }
    if (const FileStatus synced = SyncTemporaryDirectories(journalDirectory, content);
        synced != Status::Ok) {
        return giveUp(synced);
    }
    const std::string journalPath = JoinHost(journalDirectory, RandomName(JournalSuffix));
    bool placed = false;
    const FileStatus written = WriteJournal(journalPath, text, placed);
    // Not known to be on the disk: the commit is not decided, and is given up whole. A journal
    // in place that cannot be taken back may still be rolled forward: that decides it.
    if (written != Status::Ok && (!placed || io->Unlink(journalPath) == 0)) {
        return giveUp(written);
    }
    // Decided: from here on the group is new, now or at the roll-forward.
    decided = true;
    const FileStatus finished = FinishDecided(journalPath, content);
    return written != Status::Ok ? written : finished;
}

bool FileService::Impl::TakePending(const std::vector<std::string>& paths,
                                    std::vector<Pending>& group)
{
    bool missing = false;
    std::unordered_map<std::string_view, std::size_t> pendingAt; // the first of each name
    for (std::size_t k = pending.size(); k-- > 0;) {
        pendingAt[pending[k].requested] = k;
    }
    std::vector<bool> taken(pending.size());
    for (const std::string& path : paths) {
        const Resolved r = Resolve(path);
        const auto it = r.status == Status::Ok ? pendingAt.find(r.host) : pendingAt.end();
        if (it == pendingAt.end() || taken[it->second]) {
            missing = true;
            continue;
        }
        taken[it->second] = true;
        group.push_back(pending[it->second]);
    }
    std::size_t kept = 0;
    for (std::size_t k = 0; k < pending.size(); ++k) {
        if (!taken[k]) {
            pending[kept++] = std::move(pending[k]);
        }
    }
    pending.resize(kept);
    return !missing;
}

FileStatus FileService::Impl::SyncAndClose(std::vector<Pending>& group)
{
    // Every file's data on the disk before any name changes: their writing was started at
    // their close, and they are synced side by side.
    std::vector<int> fds;
    for (const Pending& p : group) {
        fds.push_back(p.fd);
    }
    if (const int r = io->FsyncAll(fds); r < 0) {
        return StatusForHostError(-r);
    }
    for (Pending& p : group) {
        const int r = io->Close(p.fd);
        p.fd = -1;
        if (r < 0) {
            return StatusForHostError(-r);
        }
    }
    return Status::Ok;
}

FileStatus FileService::Impl::ListRenames(const std::vector<Pending>& group,
                                          JournalContent& content)
{
    for (const Pending& p : group) {
        // Only regular files are replaced; looked at before the commit is decided.
        HostStat st;
        const int r = io->Lstat(p.finalPath, st);
        if (r == 0 && st.kind != HostStat::Kind::Regular) {
            return Status::AccessDenied;
        }
        if (r != 0 && r != -ENOENT) {
            return ErrorFor(r, p.finalPath);
        }
        content.renames.push_back({p.tempPath, p.finalPath});
    }
    return Status::Ok;
}

FileStatus FileService::Impl::CommitAlone(const JournalContent& content, bool& decided)
{
    // One rename, or one removal, is all or nothing by itself.
    std::string changed;
    if (!content.renames.empty()) {
        const JournalRename& only = content.renames.front();
        if (const int r = io->Rename(only.temporary, only.real); r < 0) {
            return ErrorFor(r, only.real);
        }
        changed = only.real;
    } else {
        const JournalDelete& only = content.deletes.front();
        if (const int r = io->Unlink(only.path); r < 0 && r != -ENOENT) {
            return ErrorFor(r, only.path);
        }
        changed = only.path;
    }
    decided = true;
    return SyncDirectory(ParentOf(changed));
}

std::string FileService::Impl::JournalDirectory(const std::vector<Pending>& group,
                                                const JournalContent& content) const
{
    std::set<std::string> directories;
    for (const Pending& p : group) {
        directories.insert(ParentOf(p.requested));
    }
    for (const JournalDelete& d : content.deletes) {
        directories.insert(ParentOf(d.path));
    }
    return directories.size() == 1 ? *directories.begin() : WorkingDirectory();
}

FileStatus FileService::Impl::ProbeDeletingDirectories(const std::string& journalDirectory,
                                                       const std::vector<Pending>& group,
                                                       const JournalContent& content)
{
    // A decided commit must be able to finish: where the group removes files but makes none
    // (not even its journal), a name is made and removed first.
    std::set<std::string> tried{journalDirectory};
    for (const Pending& p : group) {
        tried.insert(ParentOf(p.tempPath));
    }
    for (const JournalDelete& d : content.deletes) {
        const std::string directory = ParentOf(d.path);
        if (tried.insert(directory).second) {
            if (const FileStatus probed = ProbeDirectory(directory); probed != Status::Ok) {
                return probed;
            }
        }
    }
    return Status::Ok;
}

FileStatus FileService::Impl::SyncTemporaryDirectories(const std::string& journalDirectory,
                                                       const JournalContent& content)
{
    // The temporaries' own names are on the disk before a journal names them (the journal's
    // directory is synced with the journal).
    std::set<std::string> elsewhere;
    for (const JournalRename& r : content.renames) {
        if (ParentOf(r.temporary) != journalDirectory) {
            elsewhere.insert(ParentOf(r.temporary));
        }
    }
    for (const std::string& other : elsewhere) {
        if (const FileStatus synced = SyncDirectoryStrictly(other); synced != Status::Ok) {
            return synced;
        }
    }
    return Status::Ok;
}

FileStatus FileService::Impl::FinishDecided(const std::string& journalPath,
                                            const JournalContent& content)
{
    const auto user = std::uint32_t(::geteuid());
    bool done = false;
    FileStatus status = FinishJournal(journalPath, content, false, user, done);
    if (status != Status::Ok && !done) {
        // Something failed: once more for what is still to do, then the journal stays.
        status = FinishJournal(journalPath, content, true, user, done);
    }
    return status;
}

FileStatus FileService::Impl::FilesToDelete(const std::vector<std::string>& paths,
                                            std::vector<JournalDelete>& out, std::string& refused)
{
    out.clear();
    const auto user = std::uint32_t(::geteuid());
    // Each directory listed once, and looked at once.
    std::map<std::string, std::vector<std::string>> names;
    std::map<std::string, HostStat> directoryStats;
    for (const std::string& path : paths) {
        const Resolved r = Resolve(path);
        refused = path;
        if (r.status != Status::Ok) {
            return r.status;
        }
        const std::string directory = ParentOf(r.host);
        const std::string name = r.askedLast.empty() ? BaseName(r.host) : r.askedLast;
        auto listed = names.find(directory);
        if (listed == names.end()) {
            std::vector<std::string> entries;
            const int l = io->ListDirectory(directory, entries);
            if (l < 0 && l != -ENOENT && l != -ENOTDIR) {
                return StatusForHostError(-l, true);
            }
            HostStat st;
            if (l == 0 && io->Stat(directory, st) == 0) {
                directoryStats[directory] = st;
            }
            listed = names.emplace(directory, std::move(entries)).first;
        }
        for (const std::string& spelling : listed->second) {
            if (!EqualNoCase(spelling, name)) {
                continue;
            }
            const std::string host = JoinHost(directory, spelling);
            HostStat st;
            const int looked = io->Lstat(host, st);
            if (looked == -ENOENT) {
                continue;
            }
            if (looked != 0) {
                return ErrorFor(looked, host);
            }
            if (st.kind == HostStat::Kind::Directory) {
                continue; // no file of the name: nothing of it is deleted
            }
            if (st.kind == HostStat::Kind::Regular && (st.permissions & WriteBits) == 0) {
                return Status::AccessDenied; // a read-only file is not deleted
            }
            // In a directory where only a file's owner may remove it, another user's file
            // would stop the commit half-way.
            const auto dir = directoryStats.find(directory);
            if (user != 0 && dir != directoryStats.end() &&
                (dir->second.permissions & 01000) != 0 && st.owner != user &&
                dir->second.owner != user) {
                return Status::AccessDenied;
            }
            const bool seen = std::any_of(
                out.begin(), out.end(), [&host](const JournalDelete& d) { return d.path == host; });
            if (!seen) {
                out.push_back({host, IdentityOf(st)});
            }
        }
    }
    refused.clear();
    return Status::Ok;
}

FileStatus FileService::Impl::ProbeDirectory(const std::string& hostDirectory)
{
    std::string probe;
    const Result<int> fd = CreateTemporary(hostDirectory, 0600, probe);
    if (!fd) {
        return fd.Status();
    }
    io->Close(*fd);
    if (const int r = io->Unlink(probe); r < 0) {
        io->Unlink(probe); // once more, so that no probe is left behind
        return StatusForHostError(-r);
    }
    return Status::Ok;
}

FileStatus FileService::Impl::WriteJournal(const std::string& journalPath, const std::string& text,
                                           bool& placed)
{
    placed = false;
    const std::string directory = ParentOf(journalPath);
    std::string tempPath;
    const Result<int> created = CreateTemporary(directory, 0600, tempPath);
    if (!created) {
        return created.Status();
    }
    const int fd = *created;
    FileStatus status = Status::Ok;
    if (const Written written = WriteFully(fd, text.data(), text.size()); written.error != 0) {
        status = StatusForHostError(written.error);
    } else if (const int synced = io->Fsync(fd); synced < 0) {
        status = StatusForHostError(-synced);
    }
    const int closed = io->Close(fd);
    if (status == Status::Ok && closed < 0) {
        status = StatusForHostError(-closed);
    }
    if (status == Status::Ok) {
        if (const int renamed = io->Rename(tempPath, journalPath); renamed < 0) {
            status = ErrorFor(renamed, journalPath);
        } else {
            placed = true;
            return SyncDirectoryStrictly(directory);
        }
    }
    io->Unlink(tempPath);
    return status;
}

FileStatus FileService::Impl::FinishJournal(const std::string& journalPath,
                                            const JournalContent& content, bool verify,
                                            std::uint32_t owner, bool& done)
{
    FileStatus status = Status::Ok;
    auto fail = [&status](FileStatus s) {
        if (status == Status::Ok) {
            status = s;
        }
    };
    std::set<std::string> directories;
    for (const JournalRename& e : content.renames) {
        directories.insert(ParentOf(e.real));
    }
    for (const JournalDelete& d : content.deletes) {
        directories.insert(ParentOf(d.path));
    }
    // A directory that is not there (a disk not mounted) holds part of the commit: nothing of
    // it is done until it is back, so that no part is done without the others.
    for (const std::string& directory : directories) {
        if (!IsDirectory(directory)) {
            done = false;
            return Status::PathNotFound;
        }
    }
    for (const JournalRename& e : content.renames) {
        if (verify) {
            HostStat st;
            const int r = io->Lstat(e.temporary, st);
            if (r == -ENOENT || r == -ENOTDIR) {
                continue; // it has its real name already
            }
            if (r != 0) {
                fail(StatusForHostError(-r));
                continue;
            }
            if (st.kind != HostStat::Kind::Regular || st.owner != owner) {
                continue; // not the file the journal's writer made
            }
            if (io->Lstat(e.real, st) == 0 && st.kind != HostStat::Kind::Regular) {
                continue; // only a regular file is ever replaced
            }
        }
        if (const int r = io->Rename(e.temporary, e.real); r < 0) {
            fail(ErrorFor(r, e.real));
        }
    }
    for (const JournalDelete& d : content.deletes) {
        HostStat st;
        const int r = io->Lstat(d.path, st);
        if (r == -ENOENT || r == -ENOTDIR) {
            continue; // gone already
        }
        if (r != 0) {
            fail(ErrorFor(r, d.path));
            continue;
        }
        if (st.kind == HostStat::Kind::Directory || !(IdentityOf(st) == d.identity)) {
            continue; // another file took the name since: it stays
        }
        if (const int removed = io->Unlink(d.path); removed < 0 && removed != -ENOENT) {
            fail(ErrorFor(removed, d.path));
        }
    }
    done = status == Status::Ok;
    if (!done) {
        return status;
    }
    // The new names are on the disk before the journal that could redo them goes.
    for (const std::string& directory : directories) {
        if (const FileStatus synced = SyncDirectoryStrictly(directory); synced != Status::Ok) {
            return synced;
        }
    }
    io->Unlink(journalPath); // a journal left behind names nothing still to do
    return Status::Ok;
}

bool FileService::Impl::ReadJournal(const std::string& journalPath, std::string& text)
{
    HostStat st;
    const Result<int> fd = OpenRegular(journalPath, HostOpen::Read, st);
    if (!fd) {
        return false;
    }
    // One byte more than a journal may hold shows one that is too long.
    text.assign(std::size_t(std::clamp<std::int64_t>(st.size, 0, JournalMaxBytes) + 1), '\0');
    const Result<std::size_t> got = ReadFully(*fd, text.data(), text.size());
    io->Close(*fd);
    if (!got) {
        return false;
    }
    text.resize(*got);
    return true;
}

bool FileService::Impl::IsDirectory(const std::string& hostPath) const
{
    HostStat st;
    return io->Stat(hostPath, st) == 0 && st.kind == HostStat::Kind::Directory;
}

std::string FileService::Impl::WorkingDirectory() const
{
    const Resolved r = Resolve(".");
    return r.status == Status::Ok ? r.host : std::string();
}

FileStatus FileService::Impl::RollForwardIn(const std::string& hostDirectory,
                                            const std::vector<std::string>& names,
                                            const std::string& naming, std::set<std::string>& kept)
{
    const auto user = std::uint32_t(::geteuid());
    FileStatus status = Status::Ok;
    for (const std::string& name : names) {
        if (!IsJournalName(name)) {
            continue;
        }
        const std::string path = JoinHost(hostDirectory, name);
        HostStat st;
        std::string text;
        if (io->Lstat(path, st) != 0 || st.kind != HostStat::Kind::Regular ||
            !ReadJournal(path, text)) {
            continue; // not a journal that can be read now: nothing is done with it
        }
        JournalContent content;
        const bool whole = DecodeJournal(hostDirectory, text, content);
        if (!naming.empty() && !NamesFileIn(content, naming)) {
            continue; // another directory's business
        }
        auto keep = [&content, &kept] {
            for (const JournalRename& e : content.renames) {
                kept.insert(e.temporary);
            }
        };
        if (st.owner != user) {
            keep(); // another user's: neither followed nor removed, and what it names is kept
            continue;
        }
        if (!whole) {
            io->Unlink(path);
            continue;
        }
        bool done = false;
        if (const FileStatus finished = FinishJournal(path, content, true, st.owner, done);
            finished != Status::Ok) {
            keep();
            if (status == Status::Ok) {
                status = finished;
            }
        }
    }
    return status;
}

FileStatus FileService::Impl::RollForwardAt(const std::string& hostDirectory,
                                            const std::vector<std::string>& names,
                                            std::set<std::string>& kept)
{
    FileStatus status = RollForwardIn(hostDirectory, names, "", kept);
    const std::string working = WorkingDirectory();
    std::vector<std::string> workingNames;
    if (!working.empty() && working != hostDirectory &&
        io->ListDirectory(working, workingNames) == 0) {
        const FileStatus there = RollForwardIn(working, workingNames, hostDirectory, kept);
        if (status == Status::Ok) {
            status = there;
        }
    }
    return status;
}

FileStatus FileService::CommitPending(const std::vector<std::string>& paths)
{
    return CommitPending(paths, {}).status;
}

FileService::CommitResult FileService::CommitPending(const std::vector<std::string>& paths,
                                                     const std::vector<std::string>& deletes)
{
    CommitResult result;
    result.status = impl_->CommitGroup(paths, deletes, result.decided, result.refused);
    return result;
}

void FileService::DiscardPending(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths) {
        const Impl::Resolved r = impl_->Resolve(path);
        if (r.status == Status::Ok) {
            impl_->DropPending(r.host);
        }
    }
}

FileStatus FileService::RollForward(const std::string& directory)
{
    const Impl::Resolved r = impl_->Resolve(directory.empty() ? std::string(".") : directory);
    std::vector<std::string> names;
    if (r.status != Status::Ok || impl_->io->ListDirectory(r.host, names) != 0) {
        names.clear();
    }
    std::set<std::string> kept;
    return r.status != Status::Ok ? Status::Ok : impl_->RollForwardAt(r.host, names, kept);
}

void FileService::RemoveLeftoverTemporaries(const std::string& directory)
{
    Impl::Resolved r = impl_->Resolve(directory.empty() ? std::string(".") : directory);
    if (r.status != Status::Ok) {
        return;
    }
    std::vector<std::string> names;
    if (impl_->io->ListDirectory(r.host, names) != 0) {
        return;
    }
    // Interrupted commits first: what their journals name is not a leftover.
    std::set<std::string> kept;
    impl_->RollForwardAt(r.host, names, kept);
    for (const std::string& name : names) {
        if (!IsTemporaryName(name)) {
            continue;
        }
        std::string path = JoinHost(r.host, name);
        if (kept.count(path) != 0 || impl_->IsOwnTemporary(path)) {
            continue;
        }
        // A temporary younger than a minute may belong to a save another copy of the program
        // is making right now; a crash's leftovers are older. Only regular files are removed
        // (a link is never followed nor removed).
        HostStat st;
        if (impl_->io->Lstat(path, st) == 0 && st.kind == HostStat::Kind::Regular &&
            st.modified.seconds < std::int64_t(std::time(nullptr)) - 60) {
            impl_->io->Unlink(path);
        }
    }
}

} // namespace platform
