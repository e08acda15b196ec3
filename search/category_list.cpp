/*
 * Puts category labels where the record list was and leads from there into a search or back to the
 * records. The opening functions set the replace mode, which then decides how far the bar may move
 * and which kind of search runs. Labels and records share one list position, so while the labels
 * are up its current index is the category, and both ways out reset it before the records are
 * drawn.
 */
#include "search/category_list.h"

#include "console/menu_panel.h"
#include "lists/list_moves.h"
#include "records/record_table.h"
#include "records/search_result.h"
#include "search/search_records.h"
#include "state/command_table.h"
#include "views/main_frame.h"
#include "views/record_detail.h"
#include "views/record_list.h"

namespace search {

namespace {

constexpr int SearchCategories = 9;
constexpr int ReplaceCategories = 8;

void SetLabelWindow(state::Program& p, int bottom)
{
    auto& list = p.shell.list;
    list.topIndex = 1;
    list.bottomIndex = std::int16_t(bottom);
    list.barRow = 10;
    list.currentIndex = 1;
}

void ShowLabels(state::Program& p, int count)
{
    p.shell.categoryListShown = true;
    SetLabelWindow(p, count);
    views::DrawLabelList(p, 1, count);
    views::HighlightLabel(p);
    views::ShowPanel(p, console::Panel::Category);
}

} // namespace

void OpenCategoryListForSearch(state::Program& p)
{
    records::ClearPrintCounts(p.model);
    p.shell.helpTopic = state::PageOf(console::Panel::Category);
    p.shell.replaceMode = false;
    ShowLabels(p, SearchCategories);
    records::KeepSearchResult(p.model);
    views::DrawHeader(p);
}

void OpenCategoryListForReplace(state::Program& p)
{
    records::ClearPrintCounts(p.model);
    ShowLabels(p, ReplaceCategories);
    p.shell.replaceMode = true;
}

void CategoryBarDown(state::Program& p)
{
    // The limit has to agree with the number of labels drawn on opening: 8 for a replace, 9 for a
    // search.
    lists::LabelBarDown(p, p.shell.replaceMode ? ReplaceCategories : SearchCategories);
}

void ChooseCategory(state::Program& p)
{
    // The search must come before the reset below, which overwrites the current index it takes as
    // its category.
    SearchRecords(p, p.shell.list.currentIndex);
    auto& list = p.shell.list;
    list.currentIndex = 1;
    list.barRow = 10;
    list.topIndex = 1;
    p.shell.categoryListShown = false;
    views::ShowPlace(p, console::Panel::SortMode);
    views::ClearDetailArea(p);
    views::DrawHeader(p);
    views::DrawRecordList(p);
    views::DrawBar(p);
}

void CloseCategoryList(state::Program& p)
{
    p.shell.categoryListShown = false;
    views::ShowPlace(p, console::Panel::SortMode);
    p.shell.codes = state::ListPosition{};
    views::DrawHeader(p);
    p.shell.list = state::ListPosition{};
    views::DrawRecordList(p);
    views::DrawBar(p);
}

} // namespace search
