// What the record layer tells, printed as lines on a stream (the command's standard error).
#pragma once

#include "records/notices.h"

#include <ostream>

namespace convert {

class StreamNotices : public records::Notices {
public:
    explicit StreamNotices(std::ostream& out) : out_(out) {}
    void FileError(const std::string& path, platform::FileStatus status,
                   records::Direction direction) override;
    void TooManyRecords(const std::string& path) override;
    void CodesLeftOut(const std::string& path) override;
    void NotSaved(const std::string& path) override;
    void CatalogueNotSaved() override;
    void ReadOnly(const std::string& path) override;
    // The converter journals no changes of a table; these are told all the same.
    void RecoveryJournalNotWritten(const std::string& path) override;
    void RecoveryJournalKeptAside(const std::string& path, const std::string& keptAs) override;
    void ShowBusy(records::Busy) override {}
    // How many failures were told.
    int failures = 0;

private:
    std::ostream& out_;
};

} // namespace convert
