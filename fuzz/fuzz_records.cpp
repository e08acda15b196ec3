// The record file loader on any bytes: the input is C:\LIST.cif of fresh tables.
//
// A file of at most 40 whole records loads exactly those records (a partial one at the end is
// ignored) with the rest of the table blank; a longer one is refused, is told, and leaves the
// table empty. The file itself is never changed and nothing else is made.
#include "fuzz_support.h"
#include "records/data_files.h"

#include <cstring>

namespace {

using fuzzsupport::Require;
using namespace records;

void Check(testsupport::StorageRig& rig, const std::string& bytes)
{
    RecordModel& m = rig.model;
    rig.dir.Write("LIST.cif", bytes);
    m.dataPath = "C:";
    m.currentFile = "LIST";
    // Left over from an earlier file: the load must replace all of it.
    for (int s = 1; s <= MaxRecords; ++s) {
        m.records[std::size_t(s)].PrimaryNameText().Assign("left over");
    }
    m.recordCount = 7;

    const LoadResult result = LoadRecords(rig.store(), "C:\\LIST.cif");
    Require(m.recordCount >= 0 && m.recordCount <= MaxRecords, "record count out of 0..40");

    const std::size_t whole = bytes.size() / RecordBytes;
    using Kind = testsupport::Notice::Kind;
    Require(whole > std::size_t(MaxRecords)
                ? fuzzsupport::ToldExactly(rig, {{Kind::TooManyRecords, "C:\\LIST.cif"}})
                : fuzzsupport::ToldExactly(rig, {}),
            "a file that loads was told about, or one refused was not");
    Require(rig.notices.busy.empty(), "loading records told it was busy");
    if (whole > std::size_t(MaxRecords)) {
        Require(result == LoadResult::Failed, "a file of more than 40 records was not refused");
        Require(m.recordCount == 0, "a refused file left records in the table");
    } else {
        Require(result == LoadResult::Loaded, "a readable file of at most 40 records failed");
        Require(std::size_t(m.recordCount) == whole, "the count is not the whole records");
        for (std::size_t k = 0; k < whole; ++k) {
            Require(std::memcmp(&m.records[k + 1], bytes.data() + k * RecordBytes, RecordBytes) ==
                        0,
                    "a record differs from its bytes in the file");
        }
    }
    for (int s = m.recordCount + 1; s <= MaxRecords; ++s) {
        Require(m.records[std::size_t(s)] == ContactRecord{}, "the tail of the table is not blank");
    }
    Require(fuzzsupport::ReadHostFile(rig.dir.path() / "LIST.cif") == bytes,
            "loading changed the record file");
    fuzzsupport::RequireOnly(rig, {"LIST.cif"});
}

} // namespace

TESSALY_FUZZ_TARGET(Check)
