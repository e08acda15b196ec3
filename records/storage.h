// What the record layer works with: the tables of the open data file, the file service, the
// notices through which it tells the user about failures, and the clock a wait for another
// copy of the program is timed by.
#pragma once

#include "platform/clock.h"
#include "platform/file_service.h"
#include "records/notices.h"
#include "records/record_model.h"

#include <string>

namespace records {

struct Storage {
    RecordModel& model;
    platform::FileService& files;
    Notices& notices;
    platform::Clock& clock;
};

// Tells the user about a failure; success and a short read (the normal end of a file) are
// no failures and tell nothing.
void ReportFailure(const Storage& s, const std::string& path, platform::FileStatus status,
                   Direction direction);

} // namespace records
