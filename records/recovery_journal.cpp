#include "records/recovery_journal.h"

#include "console/utilities.h"
#include "platform/open_file.h"
#include "platform/told.h"
#include "records/data_files.h"
#include "records/whole_file.h"

#include <array>

namespace records {

namespace St = platform::Status;
using platform::FileHandle;
using platform::FileStatus;

namespace {

constexpr std::uint32_t DigestPiece = 4096;

// Where the table's changes go, if anywhere.
struct Target {
    std::string path;
    bool unnamed = false;
};

// The journal of the table: the open set's while this copy may write it, or the list without a
// name's while this copy holds its lock. False: the table's changes are journaled nowhere.
bool TableJournal(const Storage& s, Target& target)
{
    RecordModel& m = s.model;
    const std::string name = console::Trimmed(m.currentFile);
    if (!name.empty()) {
        const std::string base = console::UpperCased(SetPath(m, name, ""));
        if (m.AccessTo(base) != SetAccess::Writable || !HoldsSetLock(s, base)) {
            return false;
        }
        target.path = RecoveryJournalPath(SetPath(m, name, ""));
        target.unnamed = false;
        return true;
    }
    if (!m.openSet.empty()) {
        return false; // a search result of the open set
    }
    const platform::Result<std::string> lock = s.files.HostPath(UnnamedRecoveryLockPath(m));
    if (!lock || m.recovery.unnamedLock.Take(*lock) != platform::LockOutcome::Held) {
        return false;
    }
    target.path = UnnamedRecoveryJournalPath(m);
    target.unnamed = true;
    return true;
}

void TellOnce(const Storage& s, const std::string& path)
{
    RecoveryJournalState& st = s.model.recovery;
    if (!st.told) {
        st.told = true;
        s.notices.RecoveryJournalNotWritten(path);
    }
}

// Appends `bytes` to the journal in place and syncs them, when the file is exactly the `durable`
// bytes this copy wrote; false otherwise (nothing can be said of the file then).
bool AppendInPlace(const Storage& s, const std::string& path, const std::string& bytes,
                   std::size_t durable)
{
    auto& files = s.files;
    platform::OpenFile out(files);
    if (out.Open(path, platform::Access::Write) != St::Ok) {
        return false;
    }
    const platform::Result<std::uint32_t> size = files.FileSize(out.Handle());
    if (!size || *size != durable || files.SeekEnd(out.Handle()) != St::Ok) {
        return false;
    }
    std::uint32_t moved = 0;
    FileStatus status = St::Ok;
    files.WriteBlock(out.Handle(), bytes.data(), std::uint32_t(bytes.size()), moved, status);
    if (status != St::Ok || files.SyncData(out.Handle()) != St::Ok) {
        return false;
    }
    return out.Close() == St::Ok;
}

bool WriteWhole(const Storage& s, const std::string& path, const std::string& image)
{
    auto& files = s.files;
    const platform::Result<FileHandle> created = files.CreateFile(path, 0);
    if (!created) {
        return false;
    }
    const FileHandle h = *created;
    std::uint32_t moved = 0;
    FileStatus status = St::Ok;
    files.WriteBlock(h, image.data(), std::uint32_t(image.size()), moved, status);
    const FileStatus closed = files.CloseFile(h);
    return status == St::Ok && closed == St::Ok;
}

// The first change since the table was loaded or saved: the journal's header, after a journal
// this copy did not write has been kept aside.
void Begin(const Storage& s, const Target& target)
{
    RecordModel& m = s.model;
    RecoveryJournalState& st = m.recovery;
    st.Forget(target.unnamed);
    st.path = target.path;
    st.unnamed = target.unnamed;
    if (s.files.FileExists(target.path)) {
        std::string keptAs;
        if (KeepJournalAside(s.files, target.path, keptAs) != St::Ok) {
            st.blocked = true;
            TellOnce(s, target.path);
            return;
        }
        s.notices.RecoveryJournalKeptAside(target.path, keptAs);
    }
    RecoveryHeader header;
    header.began = s.clock.Now();
    header.recordsMadeAnew = st.recordsMadeAnew;
    if (!target.unnamed) {
        const std::string name = console::Trimmed(m.currentFile);
        header.setName = console::UpperCased(name);
        bool read = true;
        header.records = DigestOfFile(s, SetPath(m, name, ".cif"), read);
        header.codes = DigestOfFile(s, SetPath(m, name, ".mgr"), read);
    }
    st.began = header.began;
    st.image = EncodeRecoveryHeader(header);
}

// Puts the state's image on disk: the new bytes appended, or the whole journal anew.
void Flush(const Storage& s, const std::string& added)
{
    RecoveryJournalState& st = s.model.recovery;
    if (st.blocked) {
        return;
    }
    const bool whole = st.durable == 0 || st.rewriteWhole;
    const bool ok =
        whole ? WriteWhole(s, st.path, st.image)
              : AppendInPlace(s, st.path, added, st.durable) || WriteWhole(s, st.path, st.image);
    if (ok) {
        st.durable = st.image.size();
        st.rewriteWhole = false;
        return;
    }
    st.rewriteWhole = true;
    TellOnce(s, st.path);
}

} // namespace

std::string RecoveryJournalPath(const std::string& base)
{
    return base + RecoveryExtension;
}

std::string UnnamedRecoveryJournalPath(const RecordModel& model)
{
    return SetPath(model, UnnamedRecoveryBase, RecoveryExtension);
}

std::string UnnamedRecoveryLockPath(const RecordModel& model)
{
    return SetPath(model, UnnamedRecoveryBase, ".lck");
}

void NoteChange(const Storage& s, const UnsavedChange& change)
{
    RecoveryJournalState& st = s.model.recovery;
    if (st.paused > 0) {
        return;
    }
    Target target;
    if (!TableJournal(s, target)) {
        return;
    }
    // A page of a named set is in its information file already.
    if (change.kind == ChangeKind::PageKept && !target.unnamed) {
        return;
    }
    if (!console::EqualNoCase(st.path, target.path)) {
        Begin(s, target);
    }
    const std::string added = EncodeUnsavedChange(change, st.nextSequence++);
    st.image += added;
    Flush(s, added);
}

void NoteCodesWritten(const Storage& s)
{
    RecordModel& m = s.model;
    RecoveryJournalState& st = m.recovery;
    Target target;
    if (st.paused > 0 || st.path.empty() || !TableJournal(s, target) ||
        !console::EqualNoCase(target.path, st.path)) {
        return;
    }
    if (!m.unsavedChanges && !st.blocked) {
        // The table is what the disk holds: nothing is left to put back.
        if (s.files.DeleteFile(st.path) == St::Ok || !s.files.FileExists(st.path)) {
            st.Forget(st.unnamed);
            return;
        }
    }
    bool read = true;
    const FileDigest codes =
        DigestOfFile(s, SetPath(m, console::Trimmed(m.currentFile), ".mgr"), read);
    NoteChange(s, UnsavedChange::CodesWritten(codes));
}

std::string RecoveryJournalSavedWith(const RecordModel& m, const std::string& base)
{
    const RecoveryJournalState& st = m.recovery;
    if (st.path.empty() || st.blocked) {
        return {};
    }
    if (st.unnamed || console::EqualNoCase(st.path, RecoveryJournalPath(base))) {
        return st.path;
    }
    return {};
}

void DropRecoveryJournal(const Storage& s)
{
    RecoveryJournalState& st = s.model.recovery;
    if (!st.unnamed || st.path.empty() || st.blocked) {
        return;
    }
    // A failure leaves it: the next start offers the list again, and N there keeps it aside.
    platform::LeftForLater(s.files.DeleteFile(st.path));
    st.Forget();
}

FileDigest DigestOfFile(const Storage& s, const std::string& path, bool& read)
{
    FileDigest digest;
    Fnv64 hash;
    WholeFileOptions options;
    options.noDirectoryIsMissing = true;
    options.shortFails = true;
    const WholeFile file =
        ReadFileInPieces(s.files, path, options, DigestPiece, [&hash](std::string_view piece) {
            hash.Add(piece);
            return true;
        });
    if (file.result == WholeFileResult::Missing) {
        return digest;
    }
    if (!file.Read()) {
        read = false;
        return digest;
    }
    digest.exists = true;
    digest.size = file.size;
    digest.hash = hash.Value();
    return digest;
}
std::string KeptAsidePath(platform::FileService& files, const std::string& path)
{
    for (int k = 1; k <= KeptAsideMost; ++k) {
        std::string candidate = path + KeptAsideSuffix;
        if (k > 1) {
            candidate += std::to_string(k);
        }
        if (!files.FileExists(candidate) && !files.DirectoryExists(candidate)) {
            return candidate;
        }
    }
    return {};
}

FileStatus KeepJournalAside(platform::FileService& files, const std::string& path,
                            std::string& keptAs)
{
    keptAs = KeptAsidePath(files, path);
    if (keptAs.empty()) {
        return St::AccessDenied;
    }
    // The rename never replaces a name that is there: an older journal kept aside stays.
    return files.RenameFile(path, keptAs);
}

bool WriteWholeJournal(const Storage& s, const std::string& path, bool unnamed,
                       const std::string& image, std::uint32_t nextSequence,
                       const platform::CalendarTime& began)
{
    RecoveryJournalState& st = s.model.recovery;
    st.Forget(unnamed);
    st.path = path;
    st.unnamed = unnamed;
    st.image = image;
    st.nextSequence = nextSequence;
    st.began = began;
    if (WriteWhole(s, path, image)) {
        st.durable = image.size();
        return true;
    }
    st.rewriteWhole = true;
    TellOnce(s, path);
    return false;
}

} // namespace records
