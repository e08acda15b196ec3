/*
 * Turns what the record layer reports into lines on the stream given to the constructor. Notices
 * of something that could not be read, held or written also raise the count of failures, while
 * those for codes left out and a journal kept aside only print. FileError takes its words for a
 * status from Meaning.
 */
#include "convert/stderr_notices.h"

namespace convert {

namespace {

const char* Meaning(platform::FileStatus status)
{
    using platform::FileStatus;
    switch (status) {
    case FileStatus::FileNotFound:
        return "file not found";
    case FileStatus::PathNotFound:
        return "directory not found";
    case FileStatus::AccessDenied:
        return "access denied (another copy of the program may have it open)";
    case FileStatus::Short:
        return "the disk is full";
    case FileStatus::InvalidDrive:
        return "no such drive";
    case FileStatus::DeviceError:
        return "device error";
    // A status without words of its own is still told apart by the number FileError prints after
    // it.
    default:
        return "failed";
    }
}

} // namespace

void StreamNotices::FileError(const std::string& path, platform::FileStatus status,
                              records::Direction direction)
{
    // A read that ends in FileNotFound prints "cannot read", the path, "file not found" and the
    // status number in parentheses.
    ++failures;
    out_ << "tessaly-convert: cannot "
         << (direction == records::Direction::Read ? "read " : "write ") << path << ": "
         << Meaning(status) << " (" << platform::StatusNumber(status) << ")\n";
}

void StreamNotices::TooManyRecords(const std::string& path)
{
    ++failures;
    out_ << "tessaly-convert: " << path << " holds more than 40 records\n";
}

void StreamNotices::CodesLeftOut(const std::string& path)
{
    // Not counted in failures, because the work goes on with the first 40 codes.
    out_ << "tessaly-convert: " << path << " holds more than 40 codes; the first 40 are used\n";
}

void StreamNotices::NotSaved(const std::string& path)
{
    ++failures;
    out_ << "tessaly-convert: " << path << " could not be read whole, so it was not written\n";
}

void StreamNotices::CatalogueNotSaved()
{
    ++failures;
    out_ << "tessaly-convert: the catalogue could not be read whole, so it was not written\n";
}

void StreamNotices::ReadOnly(const std::string& path)
{
    ++failures;
    out_ << "tessaly-convert: " << path << " is where nothing can be written\n";
}

void StreamNotices::RecoveryJournalNotWritten(const std::string& path)
{
    ++failures;
    out_ << "tessaly-convert: cannot write " << path << "\n";
}

void StreamNotices::RecoveryJournalKeptAside(const std::string& path, const std::string& keptAs)
{
    // Not counted either: the journal still exists, under the name in keptAs.
    out_ << "tessaly-convert: " << path << " was kept as " << keptAs << "\n";
}

} // namespace convert
