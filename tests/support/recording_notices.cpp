/*
 * Keeps what storage reports as values that a test can inspect afterwards. The overrides append to
 * one list in the order of the calls, except that ShowBusy has a list to itself, so busy notices
 * never shift the positions of the others. The stream operator gives a notice a readable form,
 * which GoogleTest picks up for its failure messages.
 */
#include "support/recording_notices.h"

namespace testsupport {

std::ostream& operator<<(std::ostream& os, const Notice& n)
{
    // The texts are indexed by the value of Notice::Kind, so both must keep the same order, and a
    // new kind needs its text at the same place. "busy" holds its place although ShowBusy makes no
    // Notice.
    static const char* Kinds[] = {"file error", "too many records",    "codes left out",
                                  "not saved",  "catalogue not saved", "read only",
                                  "busy",       "journal not written", "journal kept aside"};
    os << "[" << Kinds[int(n.kind)];
    if (!n.path.empty()) {
        os << " " << n.path;
    }
    // Other kinds leave status and direction at their defaults, so printing them would mislead: a
    // NotSaved for A.cif reads "[not saved A.cif]".
    if (n.kind == Notice::Kind::FileError) {
        os << " status " << n.status
           << (n.direction == records::Direction::Read ? " reading" : " writing");
    }
    return os << "]";
}

void RecordingNotices::FileError(const std::string& path, platform::FileStatus status,
                                 records::Direction direction)
{
    told.push_back({Notice::Kind::FileError, path, status, direction});
}

void RecordingNotices::TooManyRecords(const std::string& path)
{
    told.push_back({Notice::Kind::TooManyRecords, path});
}

void RecordingNotices::CodesLeftOut(const std::string& path)
{
    told.push_back({Notice::Kind::CodesLeftOut, path});
}

void RecordingNotices::NotSaved(const std::string& path)
{
    told.push_back({Notice::Kind::NotSaved, path});
}

void RecordingNotices::CatalogueNotSaved()
{
    told.push_back({Notice::Kind::CatalogueNotSaved, ""});
}

void RecordingNotices::ReadOnly(const std::string& path)
{
    told.push_back({Notice::Kind::ReadOnly, path});
}

void RecordingNotices::RecoveryJournalNotWritten(const std::string& path)
{
    told.push_back({Notice::Kind::JournalNotWritten, path});
}

void RecordingNotices::RecoveryJournalKeptAside(const std::string& path, const std::string& keptAs)
{
    Notice n{Notice::Kind::JournalKeptAside, path};
    // The new name is set by member because status, direction and busy stand before it in the
    // struct. The stream operator does not print it, so a test has to look at it directly.
    n.keptAs = keptAs;
    told.push_back(n);
}

void RecordingNotices::ShowBusy(records::Busy what)
{
    busy.push_back(what);
}

} // namespace testsupport
