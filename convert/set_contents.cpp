/*
 * Loads a data file set into a SetContents and finds, for a record, its information page and its
 * contact. ReadSetContents loads the files through the shared tables, copies what they gave into
 * the set, and calls Prepare last. Prepare makes the category codes and the page keys, which
 * PageIndexOf, PageOf and ContactOf then use without reading a file again.
 */
#include "convert/set_contents.h"

#include "console/utilities.h"
#include "convert/mapping.h"
#include "records/catalogue.h"
#include "records/data_files.h"
#include "records/record_table.h"

#include <cstring>
#include <ostream>

namespace convert {

void SetContents::Prepare()
{
    categoryCodes = CategoryCodesOfSet(codes);
    pageKeys.clear();
    // The division drops an incomplete page at the end: a file of two pages and a half gives two
    // keys. PageOf relies on this, as it copies a whole page at any index that has a key.
    const std::size_t count = std::min<std::size_t>(pages.size() / records::InfoRecordBytes,
                                                    std::size_t(records::MaxRecords));
    for (std::size_t k = 0; k < count; ++k) {
        pageKeys.emplace_back(console::TrimmedView(
            std::string_view(pages).substr(k * records::InfoRecordBytes, records::InfoKeyBytes)));
    }
}

int SetContents::PageIndexOf(const records::ContactRecord& record) const
{
    // The key is cut to the length a page stores and then trimmed, just as Prepare does with the
    // keys of the pages; otherwise a long or padded name would never match.
    const std::string key = records::InfoKeyOfRecord(record, order);
    const std::string_view trimmed =
        console::TrimmedView(std::string_view(key).substr(0, records::InfoKeyBytes));
    for (std::size_t k = 0; k < pageKeys.size(); ++k) {
        if (pageKeys[k] == trimmed) {
            return int(k);
        }
    }
    return -1;
}

bool SetContents::PageOf(const records::ContactRecord& record, records::InfoRecord& page) const
{
    const int at = PageIndexOf(record);
    if (at >= 0) {
        std::memcpy(&page, pages.data() + std::size_t(at) * records::InfoRecordBytes,
                    records::InfoRecordBytes);
    }
    return at >= 0;
}

Contact SetContents::ContactOf(const records::ContactRecord& record) const
{
    records::InfoRecord page;
    // The page is filled only when PageOf returns true, so in every other case a null pointer is
    // passed instead of it.
    const bool hasPage = records::IsInfoEntry(record) && PageOf(record, page);
    return ContactOfRecord(record, order, categoryCodes, hasPage ? &page : nullptr);
}

bool HasNoName(const records::ContactRecord& record)
{
    return console::TrimmedView(record.PrimaryNameText().View()).empty();
}

bool ReadSetContents(Environment& env, Tables& t, const std::string& name, SetContents& set)
{
    records::RecordModel& m = t.model;
    const std::string base = records::SetPath(m, name, "");
    if (!env.files.FileExists(base + ".cif")) {
        env.err << "tessaly-convert: there is no data file " << name << " in " << m.dataPath
                << "\n";
        return false;
    }
    set.name = name;
    set.order = records::EntryOrder(m, name);
    if (records::LoadRecords(t.store, base + ".cif") != records::LoadResult::Loaded) {
        return false;
    }
    // The tables count from 1, so element 0 is skipped: with a recordCount of 3, elements 1 to 3
    // become records 0 to 2 here.
    set.records.assign(m.records.begin() + 1, m.records.begin() + 1 + m.recordCount);
    set.codes.clear();
    if (records::LoadCodes(t.store, base + ".mgr") == records::LoadResult::Loaded) {
        set.codes.assign(m.codes.begin() + 1, m.codes.begin() + 1 + m.codeCount);
    }
    set.codesAside = m.codesAside.Count();
    set.pages.clear();
    const std::string inf = base + ".inf";
    const platform::FileStatus status = ReadWholeFile(env.files, inf, set.pages);
    // A missing information file is no failure: the pages stay empty and PageIndexOf gives -1 for
    // every record.
    if (status != platform::Status::Ok && status != platform::Status::FileNotFound) {
        env.notices.FileError(inf, status, records::Direction::Read);
        return false;
    }
    set.Prepare();
    return true;
}

} // namespace convert
