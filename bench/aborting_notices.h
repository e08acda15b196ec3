// Notices for the benchmarks: a failure ends the run, since a benchmark of a failing disk
// measures nothing.
#pragma once

#include "records/notices.h"

#include <cstdlib>
#include <string>

namespace bench {

class AbortingNotices : public records::Notices {
public:
    void FileError(const std::string&, platform::FileStatus, records::Direction) override
    {
        std::abort();
    }
    void TooManyRecords(const std::string&) override { std::abort(); }
    void CodesLeftOut(const std::string&) override { std::abort(); }
    void NotSaved(const std::string&) override { std::abort(); }
    void CatalogueNotSaved() override { std::abort(); }
    void ReadOnly(const std::string&) override { std::abort(); }
    void RecoveryJournalNotWritten(const std::string&) override { std::abort(); }
    void RecoveryJournalKeptAside(const std::string&, const std::string&) override { std::abort(); }
    void ShowBusy(records::Busy) override {}
};

} // namespace bench
