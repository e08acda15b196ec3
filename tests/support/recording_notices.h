// Notices that record what storage said instead of showing it, for the tests of the layers
// below the boxes.
#pragma once

#include "records/notices.h"

#include <ostream>
#include <string>
#include <vector>

namespace testsupport {

struct Notice {
    enum class Kind {
        FileError,
        TooManyRecords,
        CodesLeftOut,
        NotSaved,
        CatalogueNotSaved,
        ReadOnly,
        Busy,
        JournalNotWritten,
        JournalKeptAside,
    };
    Kind kind;
    std::string path; // upper case as the boxes show it is the views' business: as given here
    platform::FileStatus status = platform::Status::Ok;
    records::Direction direction = records::Direction::Read;
    records::Busy busy = records::Busy::Sorting;
    std::string keptAs = {}; // a journal kept aside: its new name
};

std::ostream& operator<<(std::ostream& os, const Notice& n);

class RecordingNotices : public records::Notices {
public:
    void FileError(const std::string& path, platform::FileStatus status,
                   records::Direction direction) override;
    void TooManyRecords(const std::string& path) override;
    void CodesLeftOut(const std::string& path) override;
    void NotSaved(const std::string& path) override;
    void CatalogueNotSaved() override;
    void ReadOnly(const std::string& path) override;
    void RecoveryJournalNotWritten(const std::string& path) override;
    void RecoveryJournalKeptAside(const std::string& path, const std::string& keptAs) override;
    void ShowBusy(records::Busy what) override;

    // Everything but the busy notices, in order.
    std::vector<Notice> told;
    std::vector<records::Busy> busy;
};

} // namespace testsupport
