#include "codes/info_panel.h"

#include "console/screen_writer.h"
#include "listview/record_editor.h"
#include "records/data_files.h"

#include <string>

namespace codes {

namespace {

constexpr const char* CodesHeader = " QUICK SORT CODES FOR                   ";

// The set whose .inf holds the pages shown on the current screen; empty: read nothing.
std::string PageSetName(const shell::Program& p)
{
    const auto& mode = p.shell.screenMode;
    if (mode.Is("edit")) {
        return p.model.currentFile;
    }
    if (mode.Is("sort")) {
        return p.model.sourceFile;
    }
    if (mode.Is("print")) {
        return p.model.currentFile.empty() ? p.model.sourceFile : p.model.currentFile;
    }
    return {};
}

// Row 9 as the main screen shows it: the file name, the codes header and the file name
// again, so that no key of an earlier page stays there.
void ShowCodesHeaderRow(shell::Program& p)
{
    auto& con = p.con;
    const int black = con.C(console::Colour::Black);
    const int cyan = con.C(console::Colour::Cyan);
    console::PrintAt(con, std::string(80, ' '), 9, 1, cyan, cyan);
    console::PrintAt(con, p.model.currentFile, 9, 16, black, cyan);
    console::PrintAt(con, CodesHeader, 9, 41, black, cyan);
    console::PrintAt(con, p.model.currentFile, 9, 63, black, cyan);
}

} // namespace

void RefreshInfoPanel(shell::Program& p, int recordIndex)
{
    const int page = listview::FindInfoPage(p, records::InfoKeyOf(p, recordIndex));
    if (page == 0) {
        ShowCodesHeaderRow(p);
        records::ClearInfoLines(p.model);
        listview::DrawInfoLines(p);
        return;
    }
    const std::string setName = PageSetName(p);
    if (!setName.empty()) {
        listview::ReadInfoPage(p, page, setName);
    }
    listview::ShowInfoKeyRow(p);
    listview::DrawInfoLines(p);
}

} // namespace codes
