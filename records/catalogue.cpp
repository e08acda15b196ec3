#include "records/catalogue.h"

#include "console/boxes.h"
#include "console/screen_writer.h"
#include "console/utilities.h"
#include "records/file_errors.h"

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

void ShowNotSaved(shell::Program& p)
{
    console::SaveScreen(p.con, console::ScreenSlot::Message);
    console::MessageText text;
    text.title = " File Error ";
    text.line[1] = " MLSTFN.MLT";
    text.line[3] = " The File List could not be read in whole at start,";
    text.line[4] = " so it was not saved over.                         ";
    console::MessageBox(p.con, text, 7, console::MessageMode::WaitForKey);
    console::RestoreScreen(p.con, console::ScreenSlot::Message);
}

} // namespace

bool IsUsableFileName(std::string_view name)
{
    const std::string trimmed = console::Trimmed(name);
    if (trimmed.empty() || trimmed.size() > 8) {
        return false;
    }
    return std::all_of(trimmed.begin(), trimmed.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

std::string CatalogueName(const CatalogueEntry& entry)
{
    return console::Trimmed(entry.name.View());
}

void LoadCatalogue(shell::Program& p)
{
    RecordModel& m = p.model;
    auto& files = p.machine.files;
    BlankCatalogue(m);
    m.fileCount = 0;
    m.catalogueUnread = false;

    FileHandle h = 0;
    const FileStatus opened = files.OpenFile(CatalogueFileName, platform::Access::Read, 0, h);
    if (opened == St::FileNotFound) {
        return;
    }
    if (opened != St::Ok) {
        m.catalogueUnread = true;
        return;
    }
    const std::uint32_t entries = files.FileSize(h) / CatalogueEntryBytes;
    const std::uint32_t wanted = std::min<std::uint32_t>(entries, MaxRecords);
    std::uint32_t moved = 0;
    FileStatus read = St::Ok;
    files.ReadBlock(h, &m.catalogue[1], wanted * CatalogueEntryBytes, moved, read);
    files.CloseFile(h);
    if (read != St::Ok && read != St::Short) {
        BlankCatalogue(m);
        m.catalogueUnread = true;
        return;
    }
    const auto got = std::int16_t(std::min<std::uint32_t>(moved, wanted * CatalogueEntryBytes) /
                                  CatalogueEntryBytes);
    // A piece of an entry that came in before a short read is not an entry.
    for (int s = got + 1; s <= MaxRecords; ++s) {
        m.catalogue[std::size_t(s)] = CatalogueEntry{};
    }
    m.fileCount = got;
    m.catalogueUnread = entries > std::uint32_t(MaxRecords);
}

bool SaveCatalogue(shell::Program& p)
{
    RecordModel& m = p.model;
    if (console::Trimmed(m.currentFile).empty()) {
        return false;
    }
    if (m.catalogueUnread) {
        ShowNotSaved(p);
        return false;
    }
    auto& files = p.machine.files;
    const int count = std::clamp<int>(m.fileCount, 0, MaxRecords);
    FileHandle h = 0;
    FileStatus status = files.CreateFile(CatalogueFileName, 0, h);
    if (status == St::Ok) {
        FileStatus written = St::Ok;
        std::uint32_t moved = 0;
        files.WriteBlock(h, &m.catalogue[1], std::uint32_t(count) * CatalogueEntryBytes, moved,
                         written);
        const FileStatus closed = files.CloseFile(h);
        status = written != St::Ok ? written : closed;
    }
    if (status != St::Ok) {
        ReportFileError(p.con, CatalogueFileName, status, Direction::Write);
        return false;
    }
    return true;
}

} // namespace records
