#include "editor/info_panel.h"

#include "console/utilities.h"
#include "records/data_files.h"
#include "records/search_result.h"
#include "views/info_lines.h"
#include "views/main_frame.h"

#include <string>

namespace editor {

namespace {

// The set whose .inf holds the pages shown on the current screen; empty: read nothing.
std::string PageSetName(const state::Program& p)
{
    switch (p.shell.screen) {
    case state::Screen::Edit:
        return p.model.currentFile;
    case state::Screen::Sort:
        return p.model.sourceFile;
    case state::Screen::Print:
        return records::HoldsSearchResult(p.model) ? p.model.sourceFile : p.model.currentFile;
    case state::Screen::File:
    case state::Screen::Info:
        break;
    }
    return {};
}

} // namespace

void RefreshInfoPanel(state::Program& p, int recordIndex)
{
    const int page = records::FindInfoPage(p.model, records::InfoKeyOf(p.model, recordIndex));
    if (page == 0) {
        views::DrawCodesHeaderRow(p);
        records::ClearInfoLines(p.model);
        views::DrawInfoLines(p);
        return;
    }
    const std::string setName = PageSetName(p);
    // A list without a file keeps its pages in memory; in the page editor the buffer is shown.
    if (!setName.empty() ||
        (p.shell.screen != state::Screen::Info && records::WorkingSetName(p.model).empty())) {
        ReadInfoPage(p, page, setName);
    }
    views::ShowInfoKeyRow(p);
    views::DrawInfoLines(p);
}

void ReadInfoPage(state::Program& p, int index, const std::string& setName)
{
    records::ClearInfoLines(p.model);
    if (console::TrimmedView(setName).empty()) {
        records::ReadUnnamedPage(p.model, index);
        return;
    }
    records::ReadInfoRecord(p.Store(), index, records::SetPath(p.model, setName, ".inf"));
}

} // namespace editor
