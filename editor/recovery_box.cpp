/*
 * Turns what a set's journal holds into boxes over the drawn screen and carries out the answer.
 * OfferRecovery looks for a journal once, after the set was loaded, and hands the offer it gets to
 * the helpers, which only read it to build their text. They compose paragraphs, wrap them and put
 * them on numbered lines of a MessageText; each box saves the screen in the message slot before it
 * draws and restores it afterwards. Moving the journal aside is followed by a second LoadOpenFile,
 * while putting changes back works on the table as already loaded.
 */
#include "editor/recovery_box.h"

#include "console/boxes.h"
#include "console/keys.h"
#include "console/path_text.h"
#include "console/screen_writer.h"
#include "console/utilities.h"
#include "editor/open_file.h"
#include "records/recovery_replay.h"
#include "views/layout.h"

#include <cstdio>
#include <string>
#include <vector>

namespace editor {

namespace {

using console::MessageText;
using records::RecoveryOffer;

// The text of a line, after its leading blank; lines are filled to one width (the widest, the
// line of the keys) so that the centred box shows them aligned.
constexpr std::size_t TextCells = 57;
constexpr std::size_t LineCells = 60;
constexpr int TextLines = 7; // lines 1..7; 8 and 9 hold the keys
// The step from box to box in ListLeftOut, tied to its head: the head wraps to two lines (53
// characters, then the rest with the file name), so rows 3 to 9 hold exactly seven entries. A
// longer head needs a smaller step, or entries between two boxes are not shown.
constexpr int ListedPerBox = 7;

constexpr const char* TitleTail = ": Changes Never Saved ";
constexpr const char* UnnamedTitle = " A List without a Name: Changes Never Saved ";
constexpr const char* ChangedNote = "The File was changed since then: Y puts back only the "
                                    "changes to Records it still holds as they were.";
constexpr const char* CutOffNote = "The last change was cut off and is left out.";
constexpr const char* ReadOnlyNote = "Its disk can not be written: save the List elsewhere.";
constexpr const char* KeysLinePutBack = "(Y) Put them back   (N) Keep them aside as ";
constexpr const char* KeysLineNoRoom = "(Y) Put them back   (N) - nine are kept aside already";
constexpr const char* KeysLineReadOnly = "(Y) Put them back   (N) Open it as last saved";
constexpr const char* EscapeLine = "(ESC) Do not open it now";
constexpr const char* KeptAsideAs = "It is kept aside as ";
constexpr const char* OpenedAsSaved = ", and the File is opened as last saved.";
constexpr const char* StaysAsItIs = "It stays as it is, and the File is opened as last saved.";
constexpr const char* NotPutBackTitle = " Changes Not Put Back ";
constexpr const char* NotPutBackHead = "These changes were left out; the journal as it was is";

// Pads and never cuts: std::max keeps a text longer than LineCells at its own length, where a
// plain resize to 60 would drop the end of a long journal name in the line of the keys.
std::string Line(std::string_view text)
{
    std::string line = " " + std::string(text);
    line.resize(std::max(line.size(), LineCells), ' ');
    return line;
}

// The words of `text` in lines of at most TextCells characters.
std::vector<std::string> Wrapped(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find(' ', pos);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string word = text.substr(pos, end - pos);
        // The 1 is the blank before the word: a line of 53 characters takes a word of 3 (57) but
        // not one of 4 (58). A word longer than TextCells is not broken and gets a line of its
        // own.
        if (!line.empty() && line.size() + 1 + word.size() > TextCells) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        pos = end + 1;
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

std::string Counted(int count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// "9 records added, 2 edited, 1 deleted": the noun with the first count.
std::string Group(const char* one, const char* many, int added, int edited, int deleted)
{
    std::string out;
    const std::pair<int, const char*> parts[] = {
        {added, "added"}, {edited, "edited"}, {deleted, "deleted"}};
    // A count of 0 is left out, so the noun goes with the first count that is not: 0, 2, 1 gives
    // "2 records edited, 1 deleted". Three zeros give an empty string, by which Summary knows to
    // leave the group out.
    for (const auto& [count, word] : parts) {
        if (count == 0) {
            continue;
        }
        out += out.empty() ? Counted(count, one, many) : ", " + std::to_string(count);
        out += std::string(" ") + word;
    }
    return out;
}

std::string TimeText(const platform::CalendarTime& t)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute);
    return text;
}

// "12 changes from 2027-01-03 18:40: 9 records added, 2 edited, 1 deleted."
std::string Summary(const RecoveryOffer& offer)
{
    const records::ChangeCounts& n = offer.counts;
    std::vector<std::string> groups;
    if (std::string g =
            Group("record", "records", n.recordsAdded, n.recordsEdited, n.recordsDeleted);
        !g.empty()) {
        groups.push_back(g);
    }
    if (std::string g = Group("code", "codes", n.codesAdded, n.codesEdited, n.codesDeleted);
        !g.empty()) {
        groups.push_back(g);
    }
    if (n.pages > 0) {
        groups.push_back(Counted(n.pages, "information page", "information pages"));
    }
    if (n.orderSwitches > 0) {
        groups.push_back("the name order switched");
    }
    std::string out =
        Counted(n.total, "change", "changes") + " from " + TimeText(offer.header.began);
    // Commas already part the counts within a group, so groups are parted by semicolons: ": 9
    // records added, 2 edited; 3 codes added". Without groups the line ends after the time.
    for (std::size_t k = 0; k < groups.size(); ++k) {
        out += (k == 0 ? ": " : "; ") + groups[k];
    }
    return out + ".";
}

std::string JournalName(const std::string& path)
{
    return console::UpperCased(console::FileNameOf(path));
}

std::string Title(const RecoveryOffer& offer)
{
    return offer.unnamed ? UnnamedTitle : " " + offer.setName + TitleTail;
}

// The wrapped paragraphs on lines 1..7, a blank line between them where there is room.
void PutParagraphs(MessageText& text, const std::vector<std::string>& paragraphs)
{
    std::vector<std::vector<std::string>> wrapped;
    int needed = 0;
    for (const std::string& paragraph : paragraphs) {
        wrapped.push_back(Wrapped(paragraph));
        needed += int(wrapped.back().size());
    }
    // The blanks between n paragraphs take n - 1 lines and are given to all gaps or to none:
    // paragraphs of 2 and 4 lines need 6 + 1 = 7 and are spaced, those of 3 and 4 need 8 and
    // follow each other directly.
    const bool spaced = needed + int(wrapped.size()) - 1 <= TextLines;
    int row = 1;
    for (std::size_t k = 0; k < wrapped.size(); ++k) {
        if (k > 0 && spaced) {
            text.line[std::size_t(row++)] = Line("");
        }
        for (const std::string& line : wrapped[k]) {
            if (row <= TextLines) {
                text.line[std::size_t(row++)] = Line(line);
            }
        }
    }
}

// Returns the key that answered; OfferRecovery takes one that is neither Y nor N as ESC. The notes
// that apply share one paragraph after the summary.
char AskAboutChanges(state::Program& p, const RecoveryOffer& offer)
{
    std::vector<std::string> paragraphs{Summary(offer)};
    std::string notes;
    auto note = [&notes](const char* words) {
        notes += (notes.empty() ? "" : " ") + std::string(words);
    };
    if (offer.changedOnDisk) {
        note(ChangedNote);
    }
    if (offer.cutOff) {
        note(CutOffNote);
    }
    if (offer.readOnly) {
        note(ReadOnlyNote);
    }
    if (!notes.empty()) {
        paragraphs.push_back(notes);
    }
    MessageText text;
    text.title = Title(offer);
    PutParagraphs(text, paragraphs);
    // On a disk that cannot be written the journal stays where it is whatever the answer.
    const bool canKeep = offer.readOnly || !offer.keptAsidePath.empty();
    // The read-only disk is tested first: there N moves nothing, so no kept name is shown even
    // when the offer has one.
    text.line[8] = Line(offer.readOnly ? std::string(KeysLineReadOnly)
                        : canKeep      ? KeysLinePutBack + JournalName(offer.keptAsidePath)
                                       : std::string(KeysLineNoRoom));
    text.line[9] = Line(EscapeLine);
    auto& con = p.con;
    console::SaveScreen(con, console::ScreenSlot::Message);
    console::MessageBox(con, text, views::BoxRow, console::MessageMode::NoWait);
    // The keys must match the line shown: without a place for the journal, N is not accepted and
    // only Y or ESC ends the wait.
    const char answer = console::WaitKeyIn(con, canKeep ? "YN\x1b" : "Y\x1b");
    console::RestoreScreen(con, console::ScreenSlot::Message);
    return answer;
}

// keptAside is what the caller really achieved, not what the offer proposed, so a move that failed
// is told as a journal that stays as it is.
void TellUnusable(state::Program& p, const RecoveryOffer& offer, bool keptAside)
{
    const std::string journal = JournalName(offer.path);
    std::string why;
    switch (offer.why) {
    case records::UnusableJournal::Damaged:
        why = journal + ", the journal of changes never saved, is damaged: nothing of it can "
                        "be put back.";
        break;
    case records::UnusableJournal::Newer:
        why = journal + ", the journal of changes never saved, was written by a newer version "
                        "of the program, which can put them back.";
        break;
    case records::UnusableJournal::OtherSet:
        why = journal + " is the journal of changes to " +
              (offer.otherSet.empty() ? std::string("a List without a name") : offer.otherSet) +
              ", not to this File.";
        break;
    case records::UnusableJournal::Unread:
        break; // not told here: the file is not opened
    }
    const std::string after = keptAside
                                  ? KeptAsideAs + JournalName(offer.keptAsidePath) + OpenedAsSaved
                                  : std::string(StaysAsItIs);
    MessageText text;
    text.title = Title(offer);
    PutParagraphs(text, {why, after});
    auto& con = p.con;
    console::SaveScreen(con, console::ScreenSlot::Message);
    console::MessageBox(con, text, views::BoxRow, console::MessageMode::WaitForKey);
    console::RestoreScreen(con, console::ScreenSlot::Message);
}

// One line of the list of changes left out: what it was, whose, why.
std::string SkippedLine(const records::SkippedChange& skipped)
{
    const records::UnsavedChange& c = skipped.change;
    std::string what;
    std::string whose;
    // Additions are named from the state after the change, as there is nothing before them; edits
    // and deletions from the state before, so a record renamed by the lost edit is listed under
    // its earlier name.
    switch (c.kind) {
    case records::ChangeKind::RecordAdded:
    case records::ChangeKind::RecordCopied:
        what = "Added";
        whose = c.after.PrimaryNameText().Text();
        break;
    case records::ChangeKind::RecordEdited:
        what = "Edited";
        whose = c.before.PrimaryNameText().Text();
        break;
    case records::ChangeKind::RecordDeleted:
        what = "Deleted";
        whose = c.before.PrimaryNameText().Text();
        break;
    case records::ChangeKind::CodeAdded:
        what = "Code +";
        whose = c.codeAfter.Text();
        break;
    case records::ChangeKind::CodeEdited:
        what = "Code";
        whose = c.codeBefore.Text();
        break;
    case records::ChangeKind::CodeDeleted:
        what = "Code -";
        whose = c.codeBefore.Text();
        break;
    case records::ChangeKind::PageKept:
        what = "Page";
        whose = c.page.key.Text();
        break;
    case records::ChangeKind::OrderSwitched:
    case records::ChangeKind::CodesWritten:
        what = "Order";
        break;
    }
    // The longest label, Deleted, has 7 letters, so a width of 8 leaves a blank and the names line
    // up.
    what.resize(8, ' ');
    // A reason other than a lack of room is told as a change: "Edited  SMITH  (changed)".
    const std::string reason =
        skipped.why == records::NotPutBack::NoRoom ? "(no room)" : "(changed)";
    return what + console::UpperCased(console::Trimmed(whose)) + "  " + reason;
}

// Shows the left-out changes in boxes, each waiting for a key: 16 of them start at 0, 7 and 14 and
// fill boxes of 7, 7 and 2.
void ListLeftOut(state::Program& p, const records::ReplayOutcome& outcome)
{
    const auto& skipped = outcome.skipped;
    const std::string head =
        std::string(NotPutBackHead) + " kept aside as " +
        (outcome.keptAs.empty() ? std::string("-") : JournalName(outcome.keptAs)) + ".";
    const std::vector<std::string> headLines = Wrapped(head);
    for (std::size_t first = 0; first < skipped.size(); first += ListedPerBox) {
        MessageText text;
        text.title = NotPutBackTitle;
        int row = 1;
        for (const std::string& line : headLines) {
            text.line[std::size_t(row++)] = Line(line);
        }
        for (std::size_t k = first; k < skipped.size() && row <= 9; ++k) {
            text.line[std::size_t(row++)] = Line(SkippedLine(skipped[k]));
        }
        auto& con = p.con;
        console::SaveScreen(con, console::ScreenSlot::Message);
        console::MessageBox(con, text, views::BoxRow, console::MessageMode::WaitForKey);
        console::RestoreScreen(con, console::ScreenSlot::Message);
    }
}

} // namespace

RecoveryAnswer OfferRecovery(state::Program& p)
{
    const auto store = p.Store();
    const RecoveryOffer offer = records::FindRecoveryJournal(store);
    switch (offer.kind) {
    case RecoveryOffer::Kind::None:
        return RecoveryAnswer::Nothing;
    case RecoveryOffer::Kind::Unusable: {
        if (offer.why == records::UnusableJournal::Unread) {
            // Told (the file error box). Nothing is opened, and the journal stays, so that it is
            // offered again once it can be read.
            return RecoveryAnswer::Closed;
        }
        // The conditions stand in this order because the last one acts: the journal is moved only
        // when there is a free name and the disk can be written. KeptAside is returned either way;
        // without a move the table loaded by the caller simply stays.
        const bool kept = !offer.keptAsidePath.empty() && !offer.readOnly &&
                          records::KeepRecoveryJournalAside(store, offer);
        TellUnusable(p, offer, kept);
        if (kept) {
            LoadOpenFile(p);
        }
        return RecoveryAnswer::KeptAside;
    }
    case RecoveryOffer::Kind::Changes:
        break;
    }
    // Goes round again only when N could not move the journal; each other answer returns from
    // within.
    for (;;) {
        switch (AskAboutChanges(p, offer)) {
        case 'Y': {
            const records::ReplayOutcome outcome = records::ReplayRecoveryJournal(store, offer);
            if (!outcome.skipped.empty()) {
                ListLeftOut(p, outcome);
            }
            return RecoveryAnswer::PutBack;
        }
        case 'N':
            if (offer.readOnly) {
                return RecoveryAnswer::KeptAside; // the journal stays: nothing can be written
            }
            if (records::KeepRecoveryJournalAside(store, offer)) {
                // The file as it was last saved, now without a journal waiting.
                LoadOpenFile(p);
                return RecoveryAnswer::KeptAside;
            }
            break; // told; asked again
        default:
            return RecoveryAnswer::Closed;
        }
    }
}

void CloseOpenFile(state::Program& p)
{
    // The name goes first: LoadOpenFile takes the file to load from currentFile, so the other
    // order would load the same file again.
    p.model.currentFile.clear();
    LoadOpenFile(p);
}

} // namespace editor
