/*
 * Moves the highlight through the code window and answers which entry it is on. The state is a
 * pair, the current index and the bar's screen row, and the window's first entry is derived from
 * their difference. Single steps scroll the screen by one line where they can, while page steps
 * draw the whole window again. A move ends by drawing the highlight at the new place.
 */
#include "codes/code_list_moves.h"

#include "console/screen_writer.h"
#include "records/record_table.h"
#include "views/code_list.h"
#include "views/layout.h"

namespace codes {

namespace {

constexpr int PageStep = 10;
constexpr int EntryFirstColumn = views::CodeListColumn + 1;
constexpr int EntryLastColumn = EntryFirstColumn + records::CodeEntryBytes - 1;

// The window's first entry as the screen shows it after a move; when the move left the screen
// showing another window (the bar came back from a blank slot past the end), it is drawn
// again.
void KeepWindowInStep(state::Program& p, int shownTop)
{
    auto& window = p.shell.codes;
    const int top = window.currentIndex - window.barRow + views::ListFirstRow;
    if (top != shownTop) {
        views::ShowCodeList(p);
    }
    window.topIndex = std::int16_t(top);
    window.bottomIndex = std::int16_t(top + views::ListRows - 1);
}

void Scroll(state::Program& p, bool up)
{
    if (up) {
        console::ScrollUp(p.con, views::ListFirstRow, EntryFirstColumn, views::ListLastRow,
                          EntryLastColumn, 1);
    } else {
        console::ScrollDown(p.con, views::ListFirstRow, EntryFirstColumn, views::ListLastRow,
                            EntryLastColumn, 1);
    }
}

// The moves call this before they change the index or the bar, while the two still describe what
// is on the screen.
int ShownTop(const state::Program& p)
{
    const auto& window = p.shell.codes;
    return window.currentIndex - window.barRow + views::ListFirstRow;
}

} // namespace

bool OnEntry(const state::Program& p)
{
    const int index = p.shell.codes.currentIndex;
    // The second limit keeps the index inside the table even if the count is larger.
    return index >= 1 && index <= p.model.codeCount && index <= records::MaxRecords;
}

std::string CurrentCode(const state::Program& p)
{
    const int index = p.shell.codes.currentIndex;
    if (index < 1 || index > records::MaxRecords) {
        return " ";
    }
    return std::string(records::CodeWord(p.model.codes[std::size_t(index)]));
}

void ClearCodeMarks(state::Program& p)
{
    for (auto& mark : p.model.codeMarks) {
        mark = 0;
    }
}

void CodeUp(state::Program& p)
{
    auto& window = p.shell.codes;
    int shownTop = ShownTop(p);
    // The row being left is drawn plain while the index and bar still point to it.
    views::DrawCodeEntry(p, window.barRow, window.currentIndex);
    --window.barRow;
    --window.currentIndex;
    if (window.barRow < views::ListFirstRow) {
        // At the top edge the bar stays and the list moves down under it. The shown top is lowered
        // with the scroll, so KeepWindowInStep finds a match and does not draw the window again.
        // On entry 1 nothing scrolls and the index is put back.
        window.barRow = views::ListFirstRow;
        if (window.currentIndex >= 1) {
            Scroll(p, false);
            --shownTop;
        } else {
            window.currentIndex = 1;
        }
    }
    KeepWindowInStep(p, shownTop);
    views::HighlightCode(p);
}

void CodeDown(state::Program& p)
{
    auto& window = p.shell.codes;
    const int count = p.model.codeCount;
    int shownTop = ShownTop(p);
    views::DrawCodeEntry(p, window.barRow, window.currentIndex);
    ++window.barRow;
    ++window.currentIndex;
    if (window.barRow > views::ListLastRow) {
        window.barRow = views::ListLastRow;
        if (window.currentIndex > count) {
            // From the last entry this undoes the step. From a blank slot it goes back further:
            // with 15 entries and the index on 16, it becomes 17 and then 15, so the top falls by
            // one and KeepWindowInStep draws the window again.
            window.currentIndex = std::int16_t(count);
        } else {
            Scroll(p, true);
            ++shownTop;
        }
    } else if (window.currentIndex > count) {
        --window.barRow;
        --window.currentIndex;
    }
    KeepWindowInStep(p, shownTop);
    views::HighlightCode(p);
}

void CodePageDown(state::Program& p)
{
    auto& window = p.shell.codes;
    if (window.currentIndex + PageStep > p.model.codeCount) {
        return;
    }
    // The bar keeps its row, so the derived top moves by ten as well.
    window.currentIndex = std::int16_t(window.currentIndex + PageStep);
    views::ShowCodeList(p);
    views::HighlightCode(p);
}

void CodePageUp(state::Program& p)
{
    auto& window = p.shell.codes;
    if (window.currentIndex - PageStep < 1) {
        return;
    }
    // From entry 15 with the window starting at 8, the top would become -2, so the highlight goes
    // to entry 1. With the window starting at 12, entry 5 becomes current and the top is 2.
    if (ShownTop(p) - PageStep < 1) {
        views::DrawCodeEntry(p, window.barRow, window.currentIndex);
        window.currentIndex = 1;
        window.barRow = views::ListFirstRow;
    } else {
        window.currentIndex = std::int16_t(window.currentIndex - PageStep);
    }
    views::ShowCodeList(p);
    views::HighlightCode(p);
}

} // namespace codes
