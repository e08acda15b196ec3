// The catalogue loader on any bytes, then the load of the data file set it names first. The
// input is mlstfn.mlt in the working directory; the data directory is C:. For an input of odd
// length the set's files are there (two records, two codes and information pages, one of them
// an orphan); otherwise the set is new.
//
// The catalogue holds the first 40 whole entries as stored and is marked unread when the file
// has more. The set takes the name order of the last entry naming it ("first" unless that
// says "last"), holds its records and codes, and has its information file rebuilt to the pages
// of its records (in either name order) when it had more, the page dropped kept beside it.
#include "console/utilities.h"
#include "fuzz_support.h"
#include "records/catalogue.h"
#include "records/data_files.h"

#include <cstring>
#include <vector>

namespace {

using fuzzsupport::Require;
using namespace records;

std::string Page(const std::string& key, const std::string& line)
{
    InfoRecord page;
    page.key.Assign(key);
    page.lines[0].Assign(line);
    return std::string(reinterpret_cast<const char*>(&page), sizeof page);
}

struct SetFiles {
    std::string cif;
    std::string mgr;
    std::string inf;
};

SetFiles FixedSet()
{
    SetFiles s;
    s.cif = testsupport::CifBytes({
        testsupport::MakeRecord({"Ann Smith"}),
        testsupport::MakeRecord({"Bob Jones", "", "", "", "Mr Ted Baker"}),
    });
    CodeEntry first("Friends F");
    CodeEntry second("Work W");
    s.mgr = std::string(first.bytes.data(), first.bytes.size()) +
            std::string(second.bytes.data(), second.bytes.size());
    // Keys in the first name order: whichever order the entry names, they are the records'.
    s.inf = Page("Ann Smith", "first page") + Page("Nobody", "an orphan") +
            Page("Bob Jones                      *baker", "with attention");
    return s;
}

void Check(testsupport::StorageRig& rig, const std::string& bytes)
{
    RecordModel& m = rig.model;
    rig.dir.Write(CatalogueFileName, bytes);
    for (int s = 1; s <= MaxRecords; ++s) {
        m.catalogue[std::size_t(s)].name.Assign("LEFTOVER");
    }
    m.fileCount = 5;
    m.catalogueUnread = true;

    LoadCatalogue(rig.store());
    Require(m.fileCount >= 0 && m.fileCount <= MaxRecords, "file count out of 0..40");
    const std::size_t entries = bytes.size() / CatalogueEntryBytes;
    Require(std::size_t(m.fileCount) == std::min<std::size_t>(entries, MaxRecords),
            "the file count is not the whole entries, at most 40");
    Require(m.catalogueUnread == (entries > std::size_t(MaxRecords)),
            "the catalogue is marked unread wrongly");
    for (int s = 1; s <= m.fileCount; ++s) {
        Require(std::memcmp(&m.catalogue[std::size_t(s)],
                            bytes.data() + std::size_t(s - 1) * CatalogueEntryBytes,
                            CatalogueEntryBytes) == 0,
                "a catalogue entry differs from its bytes in the file");
    }
    for (int s = m.fileCount + 1; s <= MaxRecords; ++s) {
        Require(m.catalogue[std::size_t(s)].name.Text() == std::string(8, ' ') &&
                    m.catalogue[std::size_t(s)].order.Text() == std::string(60, ' '),
                "the tail of the catalogue is not blank");
    }
    Require(fuzzsupport::ToldExactly(rig, {}), "loading the catalogue told something");

    std::string name;
    for (int s = 1; s <= m.fileCount && name.empty(); ++s) {
        if (IsUsableFileName(CatalogueName(m.catalogue[std::size_t(s)]))) {
            name = CatalogueName(m.catalogue[std::size_t(s)]);
        }
    }
    if (name.empty()) {
        fuzzsupport::RequireOnly(rig, {CatalogueFileName});
        return;
    }
    // The order the set must take: the last entry naming it decides.
    NameOrder order = NameOrder::First;
    for (int s = 1; s <= m.fileCount; ++s) {
        const CatalogueEntry& e = m.catalogue[std::size_t(s)];
        if (console::UpperCased(CatalogueName(e)) == console::UpperCased(name)) {
            order = console::Trimmed(e.order.View()) == "last" ? NameOrder::Last : NameOrder::First;
        }
    }

    const bool withFiles = bytes.size() % 2 == 1;
    const SetFiles set = FixedSet();
    if (withFiles) {
        rig.dir.Write(name + ".cif", set.cif);
        rig.dir.Write(name + ".mgr", set.mgr);
        rig.dir.Write(name + ".inf", set.inf);
    }
    m.dataPath = "C:";
    m.currentFile = name;
    // The other order beforehand, so that taking the entry's order shows.
    m.nameOrder = order == NameOrder::Last ? NameOrder::First : NameOrder::Last;
    const LoadResult result = LoadFileSet(rig.store());

    Require(m.recordCount >= 0 && m.recordCount <= MaxRecords, "record count out of 0..40");
    Require(m.codeCount >= 0 && m.codeCount <= MaxRecords, "code count out of 0..40");
    Require(m.infoCount >= 0 && m.infoCount <= MaxRecords, "information count out of 0..40");
    Require(m.nameOrder == order, "the set did not take the name order of its entry");
    Require(!records::LoadFailed(m.openSetAccess), "a readable set was marked unread");
    Require(fuzzsupport::ToldExactly(rig, {}), "loading a healthy set told something");
    Require(result == (withFiles ? LoadResult::Loaded : LoadResult::Missing),
            "the load's result does not say whether the set was there");
    // With its files the set has more pages than records: the information file is rebuilt.
    Require(rig.notices.busy == std::vector<Busy>(withFiles ? 1 : 0, Busy::Optimizing),
            "the busy notice does not go with the rebuild");
    if (withFiles) {
        Require(m.recordCount == 2 && m.codeCount == 2, "the set's records or codes are wrong");
        // The rebuilt file keeps the records' pages in file order; the orphan is set aside.
        const std::string pages = set.inf.substr(0, InfoRecordBytes) +
                                  set.inf.substr(2 * InfoRecordBytes, InfoRecordBytes);
        const std::string inf = fuzzsupport::ReadHostFile(rig.dir.path() / (name + ".inf"));
        Require(inf == pages, "the information file was not rebuilt to its records' pages");
        Require(fuzzsupport::ReadHostFile(rig.dir.path() / (name + OrphanPagesExtension)) ==
                    set.inf.substr(InfoRecordBytes, InfoRecordBytes),
                "the orphan page was not kept beside the set");
        Require(m.infoCount == int(inf.size() / InfoRecordBytes),
                "the information count is not the rebuilt file's pages");
        fuzzsupport::RequireOnly(rig, {CatalogueFileName, name + ".cif", name + ".mgr",
                                       name + ".inf", name + ".lck", name + OrphanPagesExtension});
    } else {
        // A new set shows as one blank record and one blank code.
        Require(m.recordCount == 1 && m.codeCount == 1, "a new set is not one blank record");
        Require(fuzzsupport::ReadHostFile(rig.dir.path() / (name + ".cif")).empty(),
                "the record file of a new set is not empty");
        fuzzsupport::RequireOnly(rig, {CatalogueFileName, name + ".cif", name + ".lck"});
    }
    Require(fuzzsupport::ReadHostFile(rig.dir.path() / CatalogueFileName) == bytes,
            "loading changed the catalogue");
}

} // namespace

TESSALY_FUZZ_TARGET(Check)
