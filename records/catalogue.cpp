#include "records/catalogue.h"

#include "console/utilities.h"
#include "platform/ascii.h"
#include "platform/open_file.h"
#include "records/record_table.h"
#include "records/table_order.h"

#include <algorithm>

namespace records {

namespace St = platform::Status;
using platform::FileHandle;
using platform::FileStatus;

namespace {

void BlankCatalogue(RecordModel& m)
{
    for (int s = 1; s <= MaxRecords; ++s) {
        m.catalogue[std::size_t(s)] = CatalogueEntry{};
    }
}

int EntryCount(const RecordModel& m)
{
    return std::clamp<int>(m.fileCount, 0, MaxRecords);
}

} // namespace

bool IsFileNameText(std::string_view name)
{
    return !name.empty() && name.size() <= std::size_t(CatalogueNameBytes) &&
           std::all_of(name.begin(), name.end(), platform::IsAsciiLetterOrDigit);
}

bool IsUsableFileName(std::string_view name)
{
    return IsFileNameText(console::TrimmedView(name));
}

std::string CatalogueName(const CatalogueEntry& entry)
{
    return console::Trimmed(entry.name.View());
}

bool SameFileName(std::string_view a, std::string_view b)
{
    return console::EqualNoCase(console::TrimmedView(a), console::TrimmedView(b));
}

int FindCatalogueEntry(const RecordModel& m, std::string_view name)
{
    int found = 0;
    for (int i = 1; i <= EntryCount(m); ++i) {
        if (SameFileName(m.catalogue[std::size_t(i)].name.View(), name)) {
            found = i;
        }
    }
    return found;
}

NameOrder EntryOrder(const RecordModel& m, std::string_view name)
{
    const int entry = FindCatalogueEntry(m, name);
    if (entry != 0 &&
        console::TrimmedView(m.catalogue[std::size_t(entry)].order.View()) == "last") {
        return NameOrder::Last;
    }
    return NameOrder::First;
}

int LookUpNameOrder(RecordModel& m)
{
    if (console::TrimmedView(m.currentFile).empty()) {
        return 0;
    }
    const int entry = FindCatalogueEntry(m, m.currentFile);
    if (entry != 0) {
        // Only the two words mean anything; whatever else a damaged entry holds counts as
        // first.
        m.nameOrder = EntryOrder(m, m.currentFile);
    }
    return entry;
}

void AddCatalogueEntry(RecordModel& m, std::string_view name, NameOrder order)
{
    const int slot = EntryCount(m) + 1;
    if (slot > MaxRecords) {
        return;
    }
    m.catalogue[std::size_t(slot)].name.Assign(name);
    m.catalogue[std::size_t(slot)].order.Assign(OrderWord(order));
    m.fileCount = std::int16_t(slot);
    SortCatalogue(m);
}

int RemoveCatalogueEntries(RecordModel& m, std::string_view name)
{
    int count = EntryCount(m);
    int removed = 0;
    for (int i = count; i >= 1; --i) {
        if (SameFileName(m.catalogue[std::size_t(i)].name.View(), name)) {
            RemoveSlot(m.catalogue, i, count);
            m.catalogue[std::size_t(count)] = CatalogueEntry{};
            --count;
            ++removed;
        }
    }
    m.fileCount = std::int16_t(count);
    return removed;
}

void LoadCatalogue(const Storage& s)
{
    RecordModel& m = s.model;
    BlankCatalogue(m);
    m.fileCount = 0;
    m.catalogueUnread = false;

    platform::OpenFile in(s.files);
    const FileStatus opened = in.Open(CatalogueFileName, platform::Access::Read);
    if (opened == St::FileNotFound) {
        return;
    }
    if (opened != St::Ok) {
        m.catalogueUnread = true;
        return;
    }
    std::uint32_t size = 0;
    if (s.files.FileSize(in.Handle(), size) != St::Ok) {
        m.catalogueUnread = true;
        return;
    }
    const std::uint32_t entries = size / CatalogueEntryBytes;
    const std::uint32_t wanted = std::min<std::uint32_t>(entries, MaxRecords);
    std::uint32_t moved = 0;
    FileStatus read = St::Ok;
    s.files.ReadBlock(in.Handle(), &m.catalogue[1], wanted * CatalogueEntryBytes, moved, read);
    in.Close();
    if (read != St::Ok && read != St::Short) {
        BlankCatalogue(m);
        m.catalogueUnread = true;
        return;
    }
    const auto got = std::int16_t(std::min<std::uint32_t>(moved, wanted * CatalogueEntryBytes) /
                                  CatalogueEntryBytes);
    // A piece of an entry that came in before a short read is not an entry.
    for (int slot = got + 1; slot <= MaxRecords; ++slot) {
        m.catalogue[std::size_t(slot)] = CatalogueEntry{};
    }
    m.fileCount = got;
    m.catalogueUnread = entries > std::uint32_t(MaxRecords);
}

bool SaveCatalogue(const Storage& s)
{
    if (console::TrimmedView(s.model.currentFile).empty()) {
        return false;
    }
    return WriteCatalogue(s);
}

bool WriteCatalogue(const Storage& s)
{
    RecordModel& m = s.model;
    if (m.catalogueUnread) {
        s.notices.CatalogueNotSaved();
        return false;
    }
    FileHandle h = 0;
    FileStatus status = s.files.CreateFile(CatalogueFileName, 0, h);
    if (status == St::Ok) {
        FileStatus written = St::Ok;
        std::uint32_t moved = 0;
        s.files.WriteBlock(h, &m.catalogue[1], std::uint32_t(EntryCount(m)) * CatalogueEntryBytes,
                           moved, written);
        const FileStatus closed = s.files.CloseFile(h);
        status = written != St::Ok ? written : closed;
    }
    ReportFailure(s, CatalogueFileName, status, Direction::Write);
    return status == St::Ok;
}

} // namespace records
