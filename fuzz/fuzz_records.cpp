// The record file loader on any bytes: the input is C:\LIST.cif of a fresh program.
//
// A file of at most 40 whole records loads exactly those records (a partial one at the end is
// ignored) with the rest of the table blank; a longer one is refused and leaves the table
// empty. The file itself is never changed and nothing else is made.
#include "fuzz_support.h"
#include "records/data_files.h"

#include <cstring>

namespace {

using fuzzsupport::Require;
using namespace records;

void Check(testsupport::Rig& rig, const std::string& bytes)
{
    shell::Program& p = *rig.program;
    rig.dir.Write("LIST.cif", bytes);
    p.model.dataPath = "C:";
    p.model.currentFile = "LIST";
    // Left over from an earlier file: the load must replace all of it.
    for (int s = 1; s <= MaxRecords; ++s) {
        p.model.records[std::size_t(s)].primaryName().Assign("left over");
    }
    p.model.recordCount = 7;

    const LoadResult result = LoadRecords(p, "C:\\LIST.cif");
    const RecordModel& m = p.model;
    Require(m.recordCount >= 0 && m.recordCount <= MaxRecords, "record count out of 0..40");

    const std::size_t whole = bytes.size() / RecordBytes;
    // A box waits for a key: the only way the keyboard is ever asked.
    Require((rig.keys.Waits() > 0) == (whole > std::size_t(MaxRecords)),
            "a box was shown for a file that loads, or none for one refused");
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
