#include "search/search_records.h"

#include "console/boxes.h"
#include "console/keys.h"
#include "console/line_editor.h"
#include "console/menu_panel.h"
#include "console/screen_writer.h"
#include "console/timing.h"
#include "console/utilities.h"
#include "editor/record_commands.h"
#include "platform/told.h"
#include "records/data_files.h"
#include "records/record_table.h"
#include "search/matching.h"
#include "state/command_table.h"
#include "views/layout.h"

#include <algorithm>
#include <string>

namespace search {

using console::Colour;
using records::MaxRecords;

namespace {

constexpr const char* SearchTitle = " Search List ";
constexpr const char* SearchForLine = " Enter the String, Code, Word, or Phrase to Search for.";
constexpr const char* ExclusiveLine1 = " Use ! in front of a String, Code, Word, or Phrase to  ";
constexpr const char* ExclusiveLine2 = " do an Exclusive Search.                               ";
constexpr const char* ReplaceWithLine = " Enter the Code, Word, or Phrase to Replace with.";
constexpr const char* VerifyTitle = " Verify ";
constexpr const char* VerifyLine = " Verify Each Match Before Replacing ?";
constexpr const char* YesNoLine = "( Y / N )";
constexpr const char* MatchesLabel = "Number of matches found";
constexpr const char* NoMatches = "  No matches were found";
constexpr const char* ReplaceQuestion = "Replace   (Y/N) ? ";

// The text field of the prompts.
constexpr int PromptRow = 14;
constexpr int PromptColumn = 32;
constexpr int PromptWidth = 24;

// The count display in the menu area.
constexpr int TypedRow = 5;
constexpr int TypedColumn = 63;
constexpr int LabelRow = 7;
constexpr int CountRow = 8;
constexpr int CountColumn = 63;

constexpr int QuestionRow = 1;

// How a match is replaced: at once, after asking, or in the record editor.
enum class VerifyMode { Off, On, Edit };

// The " Search List " box with the given lines and the blank field; the screen is saved
// first. Returns the exit code of the edit of `text`.
int AskText(state::Program& p, std::string& text, const char* line3, bool exclusiveHelp)
{
    auto& con = p.con;
    console::SaveScreen(con, console::ScreenSlot::Message);
    console::MessageText box;
    box.title = SearchTitle;
    box.line[3] = line3;
    if (exclusiveHelp) {
        box.line[6] = ExclusiveLine1;
        box.line[7] = ExclusiveLine2;
    }
    console::MessageBox(con, box, views::BoxRow, console::MessageMode::NoWait);
    const int white = con.C(Colour::BrightWhite);
    console::PrintAt(con, std::string(PromptWidth, ' '), PromptRow, PromptColumn, white, white);
    const int exit = console::LineEditor::Edit(con, text, PromptWidth, PromptRow, PromptColumn,
                                               console::CharClass::RecordText);
    console::RestoreScreen(con, console::ScreenSlot::Message);
    return exit;
}

// " Verify " asks whether each match is confirmed; 'Y' or 'N' (a lost input as N).
char AskVerify(state::Program& p)
{
    auto& con = p.con;
    console::SaveScreen(con, console::ScreenSlot::Message);
    console::MessageText box;
    box.title = VerifyTitle;
    box.line[3] = VerifyLine;
    box.line[4] = YesNoLine;
    console::MessageBox(con, box, views::BoxRow, console::MessageMode::NoWait);
    const char answer = console::WaitKeyIn(con, "YN");
    console::RestoreScreen(con, console::ScreenSlot::Message);
    return answer;
}

// The questions of replace mode after the search text: R with the replacement and whether to
// verify, or E. False when the user left them with ESC.
bool AskReplacement(state::Program& p, VerifyMode& mode, std::string& replacement)
{
    auto& con = p.con;
    console::MenuPanel::Show(con, state::PanelLines(console::Panel::Replace));
    const char choice = console::WaitKeyIn(con, "RE");
    if (choice == 'E') {
        mode = VerifyMode::Edit;
        console::MenuPanel::Clear(con);
        return true;
    }
    if (choice != 'R') {
        return false; // the input is gone
    }
    std::string typed;
    if (AskText(p, typed, ReplaceWithLine, false) == console::ExitCode::Escape) {
        return false;
    }
    replacement = console::Trimmed(typed);
    const char verify = AskVerify(p);
    if (verify != 'Y' && verify != 'N') {
        return false;
    }
    mode = verify == 'Y' ? VerifyMode::On : VerifyMode::Off;
    console::MenuPanel::Clear(con);
    return true;
}

// Whether record `slot` has a page among the keys SearchInfoTexts left in the index; a
// record counts once however many of its pages hold the text.
bool HasFoundPage(const records::RecordModel& m, int slot)
{
    return records::FindInfoPage(m, records::InfoKeyOf(m, slot)) != 0;
}

// The field of record `slot` with its match replaced in the table; the change is kept for the
// one write at the end of the replace.
void ApplyReplacement(state::Program& p, int slot, int category, const std::string& field,
                      const TextMatch& match, const std::string& replacement,
                      std::vector<records::RecordChange>& changes)
{
    auto& m = p.model;
    const records::ContactRecord before = m.records[std::size_t(slot)];
    const FieldSpan span = SpanInField(field, RemovedCharacters(category), match);
    records::SetField(m, slot, category, ReplaceSpan(field, span, replacement));
    if (m.records[std::size_t(slot)] != before) {
        changes.push_back({slot, before});
    }
}

// The table as the search leaves it: the matches (plain), the others (exclusive) or all,
// in their order, every field kept; slots freed are blanked.
void FormResult(state::Program& p, SearchKind kind, int count, int matches)
{
    auto& m = p.model;
    switch (kind) {
    case SearchKind::Plain:
        for (int k = 1; k <= matches; ++k) {
            m.records[std::size_t(k)] = m.records[std::size_t(m.printCounts[std::size_t(k)])];
        }
        m.recordCount = std::int16_t(matches);
        break;
    case SearchKind::Exclusive: {
        int next = 1;
        int kept = 0;
        for (int i = 1; i <= count; ++i) {
            if (next <= matches && m.printCounts[std::size_t(next)] == i) {
                ++next;
                continue;
            }
            m.records[std::size_t(++kept)] = m.records[std::size_t(i)];
        }
        m.recordCount = std::int16_t(kept);
        break;
    }
    case SearchKind::All:
        for (int k = 1; k <= matches; ++k) {
            m.printCounts[std::size_t(k)] = 0;
        }
        break;
    }
    records::BlankTail(m);
}

void ShowNoMatches(state::Program& p)
{
    auto& con = p.con;
    console::PrintAt(con, NoMatches, LabelRow, views::MenuColumn, con.C(Colour::Black),
                     con.C(Colour::LightCyan));
    if (!p.shell.customSortActive) {
        console::DelaySeconds(con, 2);
    }
}

// The text to search for: typed afresh in replace mode, else the picked code, asked for
// unless a custom sort supplies it. False when the user left the prompt with ESC.
bool AskSearchText(state::Program& p, bool replace, std::string& typed)
{
    if (replace) {
        return AskText(p, typed, SearchForLine, false) != console::ExitCode::Escape;
    }
    if (!p.shell.customSortActive &&
        AskText(p, p.shell.pickedCode, SearchForLine, true) == console::ExitCode::Escape) {
        return false;
    }
    typed = p.shell.pickedCode;
    return true;
}

} // namespace

void ShowMatchCount(state::Program& p, std::string_view typed, int count)
{
    auto& con = p.con;
    const int black = con.C(Colour::Black);
    const int cyan = con.C(Colour::LightCyan);
    // The text stays within the menu area.
    const auto room = std::size_t(views::RightEdgeColumn) - std::size_t(TypedColumn) + 1;
    console::PrintAt(con, typed.substr(0, std::min(typed.size(), room)), TypedRow, TypedColumn,
                     black, cyan);
    console::PrintAt(con, MatchesLabel, LabelRow, views::MenuColumn, black, cyan);
    console::PrintAt(con, console::NumberText(count), CountRow, CountColumn, black, cyan);
}

char VerifyReplacement(state::Program& p, int slot, int category, std::string_view fieldText,
                       std::string_view word)
{
    auto& con = p.con;
    const auto& record = p.model.records[std::size_t(std::clamp(slot, 0, MaxRecords))];
    for (int k = 1; k <= records::FieldCount; ++k) {
        console::PrintAt(con, record.FieldText(k).View(), k, views::FieldTextColumn,
                         con.C(Colour::Black), con.C(Colour::BrightWhite));
    }
    const std::string f = console::LowerLetters(console::Trimmed(fieldText));
    const std::string w = console::LowerLetters(console::Trimmed(word));
    const std::size_t found = f.find(w);
    const int position = found == std::string::npos ? 0 : int(found) + 1;
    console::PrintAt(con, console::UpperLetters(w), category, views::DetailColumn + position,
                     con.C(Colour::BrightWhite), con.C(Colour::Black));
    console::PrintAt(con, ReplaceQuestion, QuestionRow, views::MenuColumn, con.C(Colour::Black),
                     con.C(Colour::LightCyan));
    return console::WaitKeyIn(con, "YN") == 'Y' ? 'Y' : 'N';
}

namespace {

// One match of a replace: replaced at once, after the user confirms it, or in the editor.
void ReplaceMatch(state::Program& p, int slot, int category, VerifyMode verify,
                  const TextMatch& match, const std::string& replacement,
                  std::vector<records::RecordChange>& changes)
{
    const std::string field =
        console::Trimmed(p.model.records[std::size_t(slot)].FieldText(category).View());
    switch (verify) {
    case VerifyMode::Off:
        ApplyReplacement(p, slot, category, field, match, replacement, changes);
        break;
    case VerifyMode::On:
        if (VerifyReplacement(p, slot, category, field, match.word) == 'Y') {
            ApplyReplacement(p, slot, category, field, match, replacement, changes);
        }
        break;
    case VerifyMode::Edit:
        editor::EditFoundEntry(p, slot, category, field, match.word);
        break;
    }
}

} // namespace

void SearchRecords(state::Program& p, int category)
{
    auto& con = p.con;
    auto& m = p.model;
    const bool replace = p.shell.replaceMode;
    p.shell.replaceMode = false;
    if (category < 1 || category > (replace ? records::FieldCount : CodesCategory)) {
        return;
    }

    console::MenuPanel::Clear(con);
    std::string typed;
    if (!AskSearchText(p, replace, typed)) {
        return;
    }
    const SearchText search = ReadSearchText(typed, replace);
    VerifyMode verify = VerifyMode::Off;
    std::string replacement;
    if (replace && !AskReplacement(p, verify, replacement)) {
        return;
    }

    const int count = std::clamp<int>(m.recordCount, 0, MaxRecords);
    // The pages of the source file that hold the text; the index is put back afterwards.
    const bool pages = category == InformationCategory;
    const auto index = m.infoIndex;
    const auto indexCount = m.infoCount;
    if (pages) {
        // No file, no pages: nothing the index held before may count as found.
        m.infoCount = 0;
        records::SearchInfoTexts(p.Store(), search.match);
    }

    int matches = 0;
    // The replacements confirmed, written together once every match has been seen.
    std::vector<records::RecordChange> changes;
    for (int i = 1; i <= count; ++i) {
        std::optional<TextMatch> match;
        if (pages) {
            if (HasFoundPage(m, i)) {
                match = TextMatch{};
            }
        } else {
            match = MatchRecord(m.records[std::size_t(i)], category, search);
        }
        if (match) {
            ++matches;
            m.printCounts[std::size_t(matches)] = std::int16_t(i);
            if (replace || search.kind == SearchKind::Plain) {
                ShowMatchCount(p, typed, matches);
            }
            if (replace) {
                ReplaceMatch(p, i, category, verify, *match, replacement, changes);
            }
        }
        if (search.kind == SearchKind::Exclusive) {
            ShowMatchCount(p, typed, i - matches);
        } else if (search.kind == SearchKind::All) {
            ShowMatchCount(p, typed, i);
        }
    }
    if (pages) {
        m.infoIndex = index;
        m.infoCount = indexCount;
    }
    console::DelaySeconds(con, 1);

    if (replace) {
        // All the replacements or none reach the file; after a failure (told) the table shows
        // the records as the file holds them.
        platform::AlreadyTold(records::UpdateRecordsOnDisk(p.Store(), changes));
        if (matches == 0) {
            ShowNoMatches(p);
        }
        return;
    }
    FormResult(p, search.kind, count, matches);
    if (search.kind == SearchKind::Plain && matches == 0) {
        ShowNoMatches(p);
    }
}

} // namespace search
