// Set access: the lock of a set, and the open set and how it may be written.
#include "console/utilities.h"
#include "records/catalogue.h"
#include "records/data_file_parts.h"
#include "records/data_files.h"

namespace records {

namespace St = platform::Status;
using platform::FileStatus;

platform::Result<platform::LockOutcome> TakeSetLock(const Storage& s, const std::string& base)
{
    const platform::Result<std::string> host = s.files.HostPath(base + ".lck");
    if (!host) {
        return host.Error();
    }
    return s.model.setLock.Take(*host);
}

FileStatus LockFailureStatus(const platform::Result<platform::LockOutcome>& taken)
{
    return taken ? St::PathNotFound : taken.Status();
}

bool HoldsLockOf(const Storage& s, const std::string& base)
{
    const platform::Result<std::string> host = s.files.HostPath(base + ".lck");
    return host && !host->empty() && s.model.setLock.HeldPath() == *host;
}

void SetOpenSet(RecordModel& m, const std::string& base, SetAccess access)
{
    // The tables are the set as it is on disk: nothing of theirs is journaled yet.
    m.recovery.Forget();
    m.recovery.foundAtLoad = false;
    m.recovery.recordsMadeAnew = false;
    m.openSet = console::UpperCased(base);
    m.openSetAccess = access;
}

bool HoldsSetLock(const Storage& s, const std::string& base)
{
    return HoldsLockOf(s, base);
}

bool MayWriteSet(const Storage& s, const std::string& base, const std::string& path)
{
    const RecordModel& m = s.model;
    switch (m.AccessTo(console::UpperCased(base))) {
    case SetAccess::Unread:
        s.notices.NotSaved(path);
        return false;
    case SetAccess::Denied:
        ReportFailure(s, path, St::AccessDenied, Direction::Write);
        return false;
    case SetAccess::ReadOnly:
        s.notices.ReadOnly(path);
        return false;
    case SetAccess::None:
    case SetAccess::Writable:
        break;
    }
    const platform::Result<platform::LockOutcome> taken = TakeSetLock(s, base);
    switch (taken.ValueOr(platform::LockOutcome::NoDirectory)) {
    case platform::LockOutcome::Held:
        // A commit a failure cut off in the set's directory is completed before anything is
        // written there, so that it cannot overtake this write at the next start.
        if (const FileStatus settled = s.files.RollForward(DirectoryOf(base)); settled != St::Ok) {
            ReportFailure(s, path, settled, Direction::Write);
            return false;
        }
        return true;
    case platform::LockOutcome::Busy:
    case platform::LockOutcome::Denied:
        ReportFailure(s, path, St::AccessDenied, Direction::Write);
        return false;
    case platform::LockOutcome::ReadOnly:
        s.notices.ReadOnly(path);
        return false;
    case platform::LockOutcome::NoDirectory:
        ReportFailure(s, path, LockFailureStatus(taken), Direction::Write);
        return false;
    }
    return false;
}

} // namespace records
