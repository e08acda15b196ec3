// The boxes and notices through which storage tells the user what happened: the file error
// box, the boxes of a set's own (too many records, codes left out, not saved over, on a disk that
// cannot be written) and the
// "busy" notices in the menu area.
#pragma once

#include "console/console.h"
#include "records/notices.h"

namespace views {

class BoxNotices : public records::Notices {
public:
    explicit BoxNotices(console::Console& con) : con_(con) {}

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

private:
    console::Console& con_;
};

// The program defaults file is there but could not be read at start, so it is not saved over.
void ShowDefaultsNotRead(console::Console& con);

} // namespace views
