/*
 * Shows the highlighted record in the detail area and, when it is an information entry, its page
 * as well until a key is pressed. Only that second path waits, and it then redraws the menu panel,
 * header, list, codes and bar. Both paths end with the sort screen's help topic.
 */
#include "search/review.h"

#include "console/keys.h"
#include "console/menu_panel.h"
#include "console/screen_writer.h"
#include "editor/info_panel.h"
#include "editor/record_editor.h"
#include "records/record_table.h"
#include "state/command_table.h"
#include "views/code_list.h"
#include "views/main_frame.h"
#include "views/record_detail.h"
#include "views/record_list.h"

namespace search {

namespace {
constexpr const char* PressAnyKey = "(Press any key to continue)";
constexpr int PressAnyKeyRow = 4;
constexpr int PressAnyKeyColumn = 53;
} // namespace

void ReviewRecord(state::Program& p)
{
    auto& con = p.con;
    views::ClearDetailArea(p);
    editor::ShowRecordDetail(p);
    const int index = p.shell.list.currentIndex;
    // The range is tested first so that the table is never indexed with a position outside 1 to
    // MaxRecords; an index of 0 takes the plain path.
    const bool info = index >= 1 && index <= records::MaxRecords &&
                      records::IsInfoEntry(p.model.records[std::size_t(index)]);
    if (!info) {
        views::DrawHeader(p);
    } else {
        editor::RefreshInfoPanel(p, index);
        // The prompt takes the menu panel's place, which is why the sort panel is shown again
        // after the key.
        console::MenuPanel::Clear(con);
        console::PrintAt(con, PressAnyKey, PressAnyKeyRow, PressAnyKeyColumn,
                         con.C(console::Colour::Black), con.C(console::Colour::LightCyan));
        console::WaitAnyKey(con);
        views::ShowPanel(p, console::Panel::SortMode);
        views::DrawHeader(p);
        views::DrawRecordList(p);
        views::ShowCodeList(p);
        views::DrawBar(p);
    }
    p.shell.helpTopic = state::PageOf(console::Panel::SortMode);
}

} // namespace search
