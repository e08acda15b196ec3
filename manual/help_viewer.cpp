#include "manual/help_viewer.h"

#include "console/boxes.h"
#include "console/keys.h"
#include "console/screen_writer.h"
#include "platform/keyboard.h"
#include "platform/open_file.h"
#include "print_output/printer_check.h"
#include "print_output/printer_output.h"
#include "records/notices.h"
#include "views/file_error_box.h"
#include "views/layout.h"

#include <algorithm>
#include <cstdint>

namespace manual {

namespace {

using console::Colour;

constexpr std::string_view BoxTitle = " ONLINE MANUAL ";
constexpr std::string_view KeyLine =
    " PGDN PGUP To Scroll Through Manual - F1 For a List of Topics -        ";
constexpr std::string_view TopicTitleLine =
    "                            LIST OF TOPICS                               ";
constexpr std::string_view TopicKeysStart = " ENTER to Select a Topic      ";
constexpr std::string_view TopicKeysEnd = " To Scroll           ESC to Exit Manual ";
constexpr std::string_view MissingTitle = " File Not Found ";
constexpr std::string_view MissingLine = " Cannot Find Help File ";

// The manual box: its interior and where the page goes in it.
constexpr int BoxTop = 2;
constexpr int BoxLeft = 5;
constexpr int BoxBottom = 22;
constexpr int BoxRight = 75;
constexpr int PageTopRow = 2;
// 70 characters from column 6 end in column 75, the box's right edge.
constexpr int PageTextColumn = 6;
constexpr int PageNumberColumn = 69;

// The topic list: rows 2..22, the scroll bar in columns 4 and 76.
constexpr int ListTop = 2;
constexpr int ListBottom = 22;
constexpr int ListRows = ListBottom - ListTop + 1;
constexpr int ListTextColumn = 6;
constexpr int ListBarLeft = 4;
constexpr int ListBarRight = 76;
constexpr char BarChar = char(176);

// The printed page: the page's 20 lines between these.
constexpr int PrintLinesBefore = 10;
constexpr int PrintLinesAfter = 36;

// Closes the help file, its failure counting when nothing failed before, and shows the file
// error box for a failure; with `shortIsEnd` a short read is the end of the file, no failure.
void EndRead(console::Console& con, platform::OpenFile& file, const std::string& path,
             platform::FileStatus status, bool shortIsEnd)
{
    // Closed before any box appears, so the file is not held open while the user reads the
    // message.
    const platform::FileStatus closed = file.Close();
    if (status == platform::Status::Ok) {
        status = closed;
    }
    if (status != platform::Status::Ok && !(shortIsEnd && status == platform::Status::Short)) {
        views::ShowFileError(con, path, status, records::Direction::Read);
    }
}

std::string Blank70()
{
    return std::string(LineChars, ' ');
}

std::string PageNumberText(int page)
{
    return "Page " + std::to_string(page);
}

// The topic list's bar one topic up: the list scrolls down when the bar is at its top, and the
// bar stays on the first topic.
void MoveUp(console::Console& con, int& selected, int& row)
{
    --selected;
    --row;
    if (row < ListTop) {
        row = ListTop;
        if (selected >= 1) {
            console::ScrollDown(con, ListTop, ListTextColumn, ListBottom, BoxRight, 1);
        } else {
            selected = 1;
        }
    }
}

// The topic list's bar one topic down: the list scrolls up when the bar is at its bottom, and
// the bar stays on the last of the `total` topics.
void MoveDown(console::Console& con, int total, int& selected, int& row)
{
    ++selected;
    ++row;
    if (row > ListBottom) {
        row = ListBottom;
        if (selected > total) {
            selected = total;
        } else {
            console::ScrollUp(con, ListTop, ListTextColumn, ListBottom, BoxRight, 1);
        }
    } else if (selected > total) {
        --selected;
        --row;
    }
}

} // namespace

HelpViewer::HelpViewer(state::Program& p) : p_(p)
{
    // ReadPage writes single characters by index, so each line must already be 70 characters long.
    page_.fill(Blank70());
}

int HelpViewer::Topic() const
{
    return static_cast<int>(p_.shell.helpTopic);
}

// The page the manual shows is the topic: where it is left is where F1 opens it next, until a
// command turns it to a place's page.
void HelpViewer::SetTopic(int page)
{
    p_.shell.helpTopic = static_cast<state::HelpTopic>(page);
}

void HelpViewer::MissingBox(std::string_view fileName)
{
    auto& con = p_.con;
    // Has its own slot because the Manual slot holds the screen under the manual while that is
    // open.
    console::SaveScreen(con, console::ScreenSlot::Alert);
    console::MessageText text;
    text.title = std::string(MissingTitle);
    text.line[3] = std::string(MissingLine) + std::string(fileName);
    console::MessageBox(con, text, views::BoxRow, console::MessageMode::WaitForKey);
    console::RestoreScreen(con, console::ScreenSlot::Alert);
}

void HelpViewer::ReadPage(int page, std::string_view fileName)
{
    const std::string path = LocateHelpFile(p_.machine.files, fileName);
    if (path.empty()) {
        MissingBox(fileName);
        SetTopic(MissingHelpFile);
        return;
    }
    // A page before the first has nothing to read: the buffer stays as it is.
    if (page < 1 || page > 0xFFFF) {
        return;
    }
    platform::OpenFile file(p_.machine.files);
    platform::FileStatus status = file.Open(path, platform::Access::Read);
    if (status == platform::Status::Ok) {
        status = p_.machine.files.SeekRecord(file.Handle(), std::uint16_t(PageBytes),
                                             std::uint16_t(page));
    }
    if (status == platform::Status::Ok) {
        std::string raw(PageBytes, ' ');
        std::uint32_t moved = 0;
        p_.machine.files.ReadBlock(file.Handle(), raw.data(), std::uint32_t(PageBytes), moved,
                                   status);
        for (std::size_t k = 0; k < std::size_t(moved); ++k) {
            page_[k / LineChars][k % LineChars] = raw[k];
        }
    }
    EndRead(p_.con, file, path, status, true);
}

void HelpViewer::PageCount(int& count)
{
    const std::string path = LocateHelpFile(p_.machine.files, HelpFileNameCaps);
    if (path.empty()) {
        MissingBox(HelpFileNameCaps);
        return;
    }
    platform::OpenFile file(p_.machine.files);
    platform::FileStatus status = file.Open(path, platform::Access::Read);
    std::uint32_t size = 0;
    if (status == platform::Status::Ok) {
        const platform::Result<std::uint32_t> sized = p_.machine.files.FileSize(file.Handle());
        size = sized.ValueOr(0);
        status = sized.Status();
    }
    if (status == platform::Status::Ok) {
        count = int(size / PageBytes);
    }
    EndRead(p_.con, file, path, status, false);
}

void HelpViewer::DrawBox()
{
    auto& con = p_.con;
    console::PopupFrame frame;
    frame.top = BoxTop;
    frame.left = BoxLeft;
    frame.bottom = BoxBottom;
    frame.right = BoxRight;
    frame.style = 1;
    frame.foreground = con.C(Colour::BrightWhite);
    frame.background = con.C(Colour::LightBlue);
    frame.openingDelay = 0;
    frame.shadow = -3;
    frame.titleColour = con.C(Colour::BrightWhite);
    frame.title = std::string(BoxTitle);
    console::PopupBox(con, frame);
}

void HelpViewer::ShowPage(int topRow, int textColumn)
{
    auto& con = p_.con;
    const int black = con.C(Colour::Black);
    const int white = con.C(Colour::BrightWhite);
    const int blue = con.C(Colour::LightBlue);
    const int cyan = con.C(Colour::LightCyan);
    console::PrintAt(con, KeyLine, BoxBottom, BoxLeft, black, cyan);
    // Shares row 22 with the key line and so must be drawn after it, over its trailing blanks.
    // "Page 12" fills columns 69 to 75.
    console::PrintAt(con, PageNumberText(Topic()), topRow + int(PageLines), PageNumberColumn, black,
                     cyan);
    // One extra blank, one column further left, makes the title bar span the whole box, columns 5
    // to 75.
    console::PrintAt(con, " " + page_[0], topRow, textColumn - 1, black, white);
    for (std::size_t k = 1; k < PageLines; ++k) {
        console::PrintAt(con, page_[k], topRow + int(k), textColumn, white, blue);
    }
}

void HelpViewer::LoadTopics(std::array<std::string, MaxTopics + 1>& topics)
{
    // The index is the page number, so slot 0 stays blank, as do the slots of titles that could
    // not be read.
    topics.fill(Blank70());
    int total = 0;
    PageCount(total);
    const std::string path = LocateHelpFile(p_.machine.files, HelpFileNameCaps);
    // PageCount has already shown the missing box for this name, so nothing more is reported here.
    if (path.empty()) {
        return;
    }
    platform::OpenFile file(p_.machine.files);
    platform::FileStatus status = file.Open(path, platform::Access::Read);
    for (int k = 1; k <= std::min(total, MaxTopics) && status == platform::Status::Ok; ++k) {
        // Seeks to the start of each page, since only its first 70 bytes, the title line, are
        // wanted.
        status =
            p_.machine.files.SeekRecord(file.Handle(), std::uint16_t(PageBytes), std::uint16_t(k));
        if (status == platform::Status::Ok) {
            std::uint32_t moved = 0;
            p_.machine.files.ReadText(file.Handle(), topics[std::size_t(k)], moved, status);
        }
    }
    EndRead(p_.con, file, path, status, true);
}

int HelpViewer::TopicList()
{
    auto& con = p_.con;
    const int black = con.C(Colour::Black);
    const int white = con.C(Colour::BrightWhite);
    const int lightBlue = con.C(Colour::LightBlue);
    const int blue = con.C(Colour::Blue);
    const int cyan = con.C(Colour::Cyan);

    std::array<std::string, MaxTopics + 1> topics;
    LoadTopics(topics);
    auto entry = [&](int k) -> const std::string& {
        return topics[std::size_t(std::clamp(k, 0, MaxTopics))];
    };
    for (int row = ListTop; row <= ListBottom; ++row) {
        console::PrintAt(con, " " + entry(row - 1), row, BoxLeft, white, lightBlue);
    }
    int total = 0;
    PageCount(total);
    // Only the pages the list holds can be chosen.
    total = std::clamp(total, 0, MaxTopics);
    int selected = 1;
    int row = ListTop;
    console::PrintAt(con, TopicTitleLine, 1, ListBarLeft, black, cyan);
    console::PrintAt(con, std::string(TopicKeysStart) + "\x18 \x19" + std::string(TopicKeysEnd),
                     ListBottom + 1, ListBarLeft, black, cyan);
    auto highlight = [&](bool on) {
        console::PrintAt(con, entry(selected), row, ListTextColumn, on ? black : white,
                         on ? white : lightBlue);
    };
    highlight(true);
    for (int r = ListTop; r <= ListBottom; ++r) {
        console::PrintAt(con, std::string(1, BarChar), r, ListBarLeft, white, lightBlue);
        console::PrintAt(con, std::string(1, BarChar), r, ListBarRight, white, lightBlue);
    }
    int thumb = ListTop;
    for (;;) {
        console::PrintAt(con, std::string(1, BarChar), thumb, ListBarRight, white, lightBlue);
        // With no pages there is nothing to place the thumb against.
        if (total > 0) {
            thumb = std::max(selected * ListRows / total + 1, ListTop);
            console::PrintAt(con, " ", thumb, ListBarRight, blue, blue);
        }
        console::SetCursor(con, 1, 1, false, 6, 7);
        const std::string key = console::WaitKey(con);
        if (key.empty() || key == "\x1b" || key == "\r") {
            break;
        }
        if (!console::IsExtended(key)) {
            continue;
        }
        if (console::ScanOf(key) == platform::Scan::Up) {
            highlight(false);
            MoveUp(con, selected, row);
            highlight(true);
        } else if (console::ScanOf(key) == platform::Scan::Down) {
            highlight(false);
            MoveDown(con, total, selected, row);
            highlight(true);
        }
    }
    return selected;
}

void HelpViewer::PrintManual()
{
    int total = 0;
    PageCount(total);
    const PageBuffer shown = page_;
    const int topic = Topic();
    print_output::PrinterOutput out(p_);
    for (int page = 1; page <= total; ++page) {
        bool ready = false;
        int abort = 0;
        print_output::PrinterCheck(p_.con, ready, abort);
        if (abort == print_output::AbortCode) {
            break;
        }
        ReadPage(page, HelpFileName);
        if (Topic() == MissingHelpFile) {
            break; // the file went away: its box was shown
        }
        platform::PrintMark mark;
        mark.kind = platform::PrintMark::Kind::Page;
        out.Mark(mark);
        out.BlankLines(PrintLinesBefore);
        for (const std::string& line : page_) {
            out.Print(line);
            out.EndLine();
        }
        out.Print(PageNumberText(page) + "  ");
        out.EndLine();
        out.BlankLines(PrintLinesAfter);
        if (out.GaveUp()) {
            break;
        }
    }
    out.Finish();
    // The page on the screen is still the one to go on from.
    if (Topic() != MissingHelpFile) {
        page_ = shown;
        SetTopic(topic);
    }
}

void HelpViewer::Show()
{
    auto& con = p_.con;
    console::SaveScreen(con, console::ScreenSlot::Manual);
    // Topic 0 reads nothing and opens on the blank buffer; the first PgDn then leads to page 1.
    if (Topic() != 0) {
        ReadPage(Topic(), HelpFileName);
    }
    // When the file is missing its box has already been shown, and only the saved screen is put
    // back.
    if (Topic() != MissingHelpFile) {
        DrawBox();
        ShowPage(PageTopRow, PageTextColumn);
        for (;;) {
            const std::string key = console::WaitKey(con);
            if (key.empty() || key == "\x1b") {
                break;
            }
            if (!console::IsExtended(key)) {
                continue;
            }
            const unsigned char scan = console::ScanOf(key);
            if (scan == platform::Scan::PgDn) {
                // Starts at the next page, so that a failed count does not hold the topic back. On
                // page 30 of 30 the count becomes 30 and min(31, 30) stays there.
                int count = Topic() + 1;
                PageCount(count);
                SetTopic(std::min(Topic() + 1, count));
                ReadPage(Topic(), HelpFileName);
                ShowPage(PageTopRow, PageTextColumn);
            } else if (scan == platform::Scan::PgUp) {
                // Stops at page 1, also when coming from topic 0.
                SetTopic(std::max(Topic() - 1, 1));
                ReadPage(Topic(), HelpFileName);
                ShowPage(PageTopRow, PageTextColumn);
            } else if (scan == platform::Scan::F1) {
                SetTopic(TopicList());
                // The topic list was drawn over the box, so the frame must be back before the page
                // goes into it. ESC in the list also moves to the highlighted topic.
                DrawBox();
                ReadPage(Topic(), HelpFileName);
                ShowPage(PageTopRow, PageTextColumn);
            } else if (scan == platform::Scan::AltP) {
                // No read or redraw follows, so PrintManual itself has to put back the page and
                // the topic.
                PrintManual();
            }
        }
        // If this viewer is shown again at topic 0, which reads nothing, it must not start with
        // the old text.
        page_.fill(Blank70());
    }
    console::RestoreScreen(con, console::ScreenSlot::Manual);
}

void ShowManual(state::Program& p)
{
    // The viewer lasts only for this call; the topic outlives it because it is kept in p.
    HelpViewer(p).Show();
}

} // namespace manual
