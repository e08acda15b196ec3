/*
 * Turns a recovery journal found on disk into an offer, then carries out the answer to it.
 * FindRecoveryJournal checks the lock or the access to the set, reads and decodes the journal, and
 * compares the digests of the set's files with those in its header. Replaying and keeping aside
 * work from the resulting RecoveryOffer and do not read the journal again, so the tables and files
 * must not change between the offer and its answer. The outcome is left in the model's recovery
 * state, which decides whether later changes are journaled.
 */
#include "records/recovery_replay.h"

#include "console/utilities.h"
#include "platform/open_file.h"
#include "platform/told.h"
#include "records/data_files.h"
#include "records/record_table.h"
#include "records/recovery_apply.h"
#include "records/recovery_journal.h"
#include "records/whole_file.h"

#include <algorithm>

namespace records {

namespace St = platform::Status;
using platform::FileStatus;

namespace {

// A journal longer than this is read this far; the rest counts as cut off.
constexpr std::uint32_t JournalMostBytes = 16u * 1024u * 1024u;

enum class ReadJournal { Read, Missing, Failed };

// `bytes` is filled only when the result is Read; for Missing and Failed it keeps what the caller
// passed in.
ReadJournal ReadWhole(const Storage& s, const std::string& path, std::string& bytes)
{
    WholeFileOptions options;
    options.noDirectoryIsMissing = true;
    options.readLimit = JournalMostBytes;
    WholeFile file = ReadWholeFile(s, path, options);
    switch (file.result) {
    case WholeFileResult::Read:
        bytes = std::move(file.bytes);
        return ReadJournal::Read;
    case WholeFileResult::Missing:
        return ReadJournal::Missing;
    case WholeFileResult::TooLong:
    case WholeFileResult::Failed:
        break;
    }
    return ReadJournal::Failed;
}
// The set's name (upper case) the table was loaded as; empty for the list without a name.
std::string OpenSetName(const RecordModel& m)
{
    return console::UpperCased(console::Trimmed(m.currentFile));
}

// Where the code changes of the journal start to be put back: after the last note that the
// code file was written with them, when the code file is still as it was written then.
std::size_t CodesFrom(const RecoveryOffer& offer, bool& codesChanged)
{
    // An unchanged code file, or a list without a name, gives 0: every code change is put back.
    // Otherwise the last matching note decides. With CodeAdded, CodesWritten, CodeEdited and a
    // code file that matches the note at index 1, the result is 2, so only the edit is put back.
    // When no note matches, `codesChanged` is set and 0 is returned, which leaves each code change
    // to be tried against the table.
    codesChanged = false;
    if (offer.unnamed || offer.codes == offer.header.codes) {
        return 0;
    }
    // The test comes before the decrement, so the unsigned index stops at 0 and an empty list is
    // never entered.
    for (std::size_t k = offer.changes.size(); k-- > 0;) {
        const UnsavedChange& c = offer.changes[k];
        if (c.kind == ChangeKind::CodesWritten && c.codes == offer.codes) {
            return k + 1;
        }
    }
    codesChanged = true;
    return 0;
}

bool IsCodeChange(ChangeKind kind)
{
    return kind == ChangeKind::CodeAdded || kind == ChangeKind::CodeEdited ||
           kind == ChangeKind::CodeDeleted;
}

} // namespace

ChangeCounts CountChanges(const std::vector<UnsavedChange>& changes)
{
    // CodesWritten leaves by `continue`, past the `++n.total` below the switch: one edit and one
    // such note give a total of 1. FindRecoveryJournal needs this to recognise a journal that
    // holds nothing but notes.
    ChangeCounts n;
    for (const UnsavedChange& c : changes) {
        switch (c.kind) {
        case ChangeKind::RecordAdded:
        case ChangeKind::RecordCopied:
            ++n.recordsAdded;
            break;
        case ChangeKind::RecordEdited:
            ++n.recordsEdited;
            break;
        case ChangeKind::RecordDeleted:
            ++n.recordsDeleted;
            break;
        case ChangeKind::CodeAdded:
            ++n.codesAdded;
            break;
        case ChangeKind::CodeEdited:
            ++n.codesEdited;
            break;
        case ChangeKind::CodeDeleted:
            ++n.codesDeleted;
            break;
        case ChangeKind::PageKept:
            ++n.pages;
            break;
        case ChangeKind::OrderSwitched:
            ++n.orderSwitches;
            break;
        case ChangeKind::CodesWritten:
            continue; // no change of the user's
        }
        ++n.total;
    }
    return n;
}

RecoveryOffer FindRecoveryJournal(const Storage& s)
{
    RecordModel& m = s.model;
    RecoveryOffer offer;
    // `kind` is None until something worth telling is found, so each early return below that
    // leaves it alone means there is no offer.
    offer.setName = OpenSetName(m);
    offer.unnamed = offer.setName.empty();
    std::string base;
    if (offer.unnamed) {
        // A blank name does not tell a search result from a list without a name. `openSet` does,
        // as it still names the set whose records were searched.
        if (!m.openSet.empty()) {
            return offer; // a search result
        }
        offer.path = UnnamedRecoveryJournalPath(m);
        if (!s.files.FileExists(offer.path)) {
            return offer;
        }
        // A second copy that keeps its list without a name there has this journal.
        const platform::Result<std::string> lock = s.files.HostPath(UnnamedRecoveryLockPath(m));
        // The lock is taken before the journal is read and stays in the model's recovery state
        // after this returns, so the answer is carried out under it. A host path that cannot be
        // formed counts as Denied, which means no offer.
        const platform::LockOutcome taken =
            lock ? m.recovery.unnamedLock.Take(*lock) : platform::LockOutcome::Denied;
        if (taken != platform::LockOutcome::Held && taken != platform::LockOutcome::ReadOnly) {
            return offer;
        }
        offer.readOnly = taken == platform::LockOutcome::ReadOnly;
    } else {
        base = SetPath(m, offer.setName, "");
        const SetAccess access = m.AccessTo(console::UpperCased(base));
        // A named set takes no lock here: the load has settled its access and noted whether a
        // journal lay beside it.
        if (!m.recovery.foundAtLoad ||
            (access != SetAccess::Writable && access != SetAccess::ReadOnly)) {
            return offer;
        }
        offer.path = RecoveryJournalPath(base);
        offer.readOnly = access == SetAccess::ReadOnly;
    }
    std::string bytes;
    switch (ReadWhole(s, offer.path, bytes)) {
    case ReadJournal::Missing:
        return offer;
    case ReadJournal::Failed:
        offer.kind = RecoveryOffer::Kind::Unusable;
        offer.why = UnusableJournal::Unread;
        offer.keptAsidePath = KeptAsidePath(s.files, offer.path);
        return offer;
    case ReadJournal::Read:
        break;
    }
    const DecodedJournal journal = DecodeRecoveryJournal(bytes);
    offer.keptAsidePath = KeptAsidePath(s.files, offer.path);
    offer.header = journal.header;
    if (journal.reading != JournalReading::Read) {
        offer.kind = RecoveryOffer::Kind::Unusable;
        offer.why = journal.reading == JournalReading::Newer ? UnusableJournal::Newer
                                                             : UnusableJournal::Damaged;
        return offer;
    }
    // Two empty names match, which is the case of a list without a name. The changes are copied
    // into the offer only after this test, so a journal of another set never brings any with it.
    if (journal.header.setName != offer.setName) {
        offer.kind = RecoveryOffer::Kind::Unusable;
        offer.why = UnusableJournal::OtherSet;
        offer.otherSet = journal.header.setName;
        return offer;
    }
    offer.changes = journal.changes;
    offer.counts = CountChanges(journal.changes);
    offer.cutOff = journal.cutOff;
    if (offer.counts.total == 0 && !offer.cutOff) {
        // Nothing in it to put back (a journal whose only entries say the codes were written).
        if (!offer.readOnly) {
            platform::LeftForLater(s.files.DeleteFile(offer.path));
        }
        offer.kind = RecoveryOffer::Kind::None;
        return offer;
    }
    if (!offer.unnamed) {
        bool read = true;
        // Both digests must be in the offer before CodesFrom is called, since it compares
        // `offer.codes`. Only its flag is wanted here; the replay calls it again for the index, so
        // both judge the code file by the same rule.
        offer.records = DigestOfFile(s, base + ".cif", read);
        offer.codes = DigestOfFile(s, base + ".mgr", read);
        bool codesChanged = false;
        CodesFrom(offer, codesChanged);
        offer.changedOnDisk = !read || offer.records != journal.header.records || codesChanged;
    }
    offer.kind = RecoveryOffer::Kind::Changes;
    return offer;
}

ReplayOutcome ReplayRecoveryJournal(const Storage& s, const RecoveryOffer& offer)
{
    RecordModel& m = s.model;
    ReplayOutcome out;
    // A table that began as the one blank record of a record file made anew begins so again.
    const bool recordsAsThen = offer.unnamed || offer.records == offer.header.records;
    if (offer.header.recordsMadeAnew && recordsAsThen && ContentsOf(m) == ListContents::NoRecord) {
        m.recordCount = 1;
        m.records[1].Blank();
    }
    // Worked out before any change is applied, because the first one may fill the blank record. It
    // goes into the new header, so that a later replay can start from the same blank record.
    const bool placeholderBase = ContentsOf(m) == ListContents::BlankRecord &&
                                 (offer.header.recordsMadeAnew || m.recovery.recordsMadeAnew);
    bool codesChanged = false;
    const std::size_t codesFrom = CodesFrom(offer, codesChanged);
    std::vector<UnsavedChange> applied;
    for (std::size_t k = 0; k < offer.changes.size(); ++k) {
        const UnsavedChange& c = offer.changes[k];
        // The notes themselves are never put back or copied to the new journal. Its header carries
        // the present digest of the code file, so CodesFrom gives 0 for it while that file stays
        // the same, and every code change in it counts.
        if (c.kind == ChangeKind::CodesWritten || (IsCodeChange(c.kind) && k < codesFrom)) {
            continue; // the code file holds these already
        }
        if (!offer.unnamed &&
            (c.kind == ChangeKind::PageKept || c.kind == ChangeKind::OrderSwitched)) {
            continue; // a named set's pages and order are on disk as they were made
        }
        switch (ApplyUnsavedChange(s, c, offer.unnamed)) {
        case ApplyOutcome::Applied:
            applied.push_back(c);
            break;
        case ApplyOutcome::Changed:
            out.skipped.push_back({c, NotPutBack::Changed});
            break;
        case ApplyOutcome::NoRoom:
            out.skipped.push_back({c, NotPutBack::NoRoom});
            break;
        }
    }
    BlankTail(m);
    out.applied = int(applied.size());
    if (out.applied > 0) {
        m.unsavedChanges = true;
    }
    if (offer.readOnly) {
        return out; // nothing can be written there: the journal stays as it is
    }
    // The journal as it was holds the changes left out: kept aside before a new one takes its
    // name. When it cannot be, it stays, and nothing is written over it.
    if (!out.skipped.empty()) {
        if (KeepJournalAside(s.files, offer.path, out.keptAs) != St::Ok) {
            out.keptAs.clear();
            // Forget clears `path`, `unnamed` and `blocked`, so it has to run before they are set.
            // For a list without a name it keeps the lock, since its journal is still in place.
            m.recovery.Forget(offer.unnamed);
            m.recovery.path = offer.path;
            m.recovery.unnamed = offer.unnamed;
            m.recovery.blocked = true;
            // `told` is set along with the notice so that the failure is not told again for the
            // next change. With nothing applied there is no unsaved change to warn about.
            if (out.applied > 0) {
                m.recovery.told = true;
                s.notices.RecoveryJournalNotWritten(offer.path);
            }
            return out;
        }
    }
    // A named set whose journal holds only page and order changes arrives here with nothing
    // applied and nothing skipped, and its journal is deleted. When something was skipped, the
    // journal has already been moved aside and there is nothing to delete.
    if (out.applied == 0) {
        if (out.skipped.empty()) {
            platform::LeftForLater(s.files.DeleteFile(offer.path));
        }
        m.recovery.Forget(false);
        return out;
    }
    // The digests are those of the files now, while `began` is carried over from the old journal.
    RecoveryHeader header;
    header.setName = offer.setName;
    header.began = offer.header.began;
    header.recordsMadeAnew = placeholderBase;
    header.records = offer.records;
    header.codes = offer.codes;
    std::string image = EncodeRecoveryHeader(header);
    // Three applied changes are numbered 1 to 3, and 4 is handed on as the first number not yet
    // used.
    std::uint32_t sequence = 1;
    for (const UnsavedChange& c : applied) {
        image += EncodeUnsavedChange(c, sequence++);
    }
    platform::AlreadyTold(
        WriteWholeJournal(s, offer.path, offer.unnamed, image, sequence, offer.header.began));
    return out;
}

bool KeepRecoveryJournalAside(const Storage& s, const RecoveryOffer& offer)
{
    std::string keptAs;
    const FileStatus status = KeepJournalAside(s.files, offer.path, keptAs);
    if (status != St::Ok) {
        // `keptAsidePath` is empty when no name was left to keep it under; the failure is then
        // told of the journal itself.
        ReportFailure(s, offer.keptAsidePath.empty() ? offer.path : offer.keptAsidePath, status,
                      Direction::Write);
        return false;
    }
    s.model.recovery.Forget(false);
    return true;
}

bool RecoveryJournalHoldsChanges(const Storage& s, const std::string& base)
{
    std::string bytes;
    switch (ReadWhole(s, RecoveryJournalPath(base), bytes)) {
    case ReadJournal::Missing:
        return false;
    // A journal that cannot be read counts as holding changes, so a caller does not take it for an
    // empty one.
    case ReadJournal::Failed:
        return true;
    case ReadJournal::Read:
        break;
    }
    if (bytes.empty()) {
        return false;
    }
    const DecodedJournal journal = DecodeRecoveryJournal(bytes);
    return journal.reading != JournalReading::Read || CountChanges(journal.changes).total > 0;
}

} // namespace records
