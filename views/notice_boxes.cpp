/*
 * Turns storage's reports into boxes that wait for a key, or into a notice that does not wait.
 * Reports with wording of their own go through ShowSetBox, which puts the screen back afterwards;
 * FileError hands over to ShowFileError, which chooses its lines by status. ShowBusy overwrites
 * the menu area and returns at once, so the work can go on while the notice stands. The console is
 * held by reference and must outlive the BoxNotices object.
 */
#include "views/notice_boxes.h"

#include "console/boxes.h"
#include "console/menu_panel.h"
#include "console/path_text.h"
#include "console/screen_writer.h"
#include "console/utilities.h"
#include "views/file_error_box.h"
#include "views/layout.h"

namespace views {

namespace {

constexpr const char* FileErrorTitle = " File Error ";
constexpr const char* SortingNotice = "        Sorting            ";
constexpr int SortingRow = 5;
constexpr const char* OptimizingNotice = " Optimizing Files";
constexpr int OptimizingRow = 3;
constexpr int OptimizingColumn = 56;

constexpr const char* JournalTitle = " Unsaved Changes ";

// A box of the set's own: the file named on line 1, the reason on lines 3 to 5.
void ShowSetBox(console::Console& con, const std::string& name, const std::string& line3,
                const std::string& line4, const std::string& line5 = "",
                const char* title = FileErrorTitle)
{
    // The save has to come before the box covers the screen, and the restore after the key;
    // otherwise the box itself would be saved and left standing.
    console::SaveScreen(con, console::ScreenSlot::Message);
    console::MessageText text;
    text.title = title;
    text.line[1] = LineWithPath(" ", name);
    text.line[3] = line3;
    text.line[4] = line4;
    text.line[5] = line5;
    console::MessageBox(con, text, FileErrorBoxRow, console::MessageMode::WaitForKey);
    console::RestoreScreen(con, console::ScreenSlot::Message);
}

} // namespace

void BoxNotices::FileError(const std::string& path, platform::FileStatus status,
                           records::Direction direction)
{
    // No save or restore here: ShowFileError does both itself, and shows nothing for success or a
    // short read.
    ShowFileError(con_, path, status, direction);
}

void BoxNotices::TooManyRecords(const std::string& path)
{
    // The blanks at the end bring the lines to one length. Box lines are centred, so without them
    // the two would start in different columns.
    ShowSetBox(con_, console::UpperCased(path),
               " This File holds more than 40 Records and was not   ",
               " opened, so that none of them is lost.              ");
}

void BoxNotices::CodesLeftOut(const std::string& path)
{
    ShowSetBox(con_, console::UpperCased(path),
               " This File holds more than 40 different Quick Sort  ",
               " Codes. Only the first 40 were loaded.              ");
}

void BoxNotices::NotSaved(const std::string& path)
{
    ShowSetBox(con_, console::UpperCased(path),
               " This File could not be read in whole when it was  ",
               " opened, so it was not saved over.                  ");
}

void BoxNotices::CatalogueNotSaved()
{
    ShowSetBox(con_, "MLSTFN.MLT", " The File List could not be read in whole at start,",
               " so it was not saved over.                         ");
}

void BoxNotices::ReadOnly(const std::string& path)
{
    ShowSetBox(con_, console::UpperCased(path),
               " This File is on a disk that can not be written, so ",
               " it was not saved.                                  ");
}

void BoxNotices::RecoveryJournalNotWritten(const std::string& path)
{
    ShowSetBox(con_, console::UpperCased(path),
               " The changes could not be written to this journal,  ",
               " which would put them back after a crash. They are  ",
               " in the list, and are saved with it as usual.       ", JournalTitle);
}

void BoxNotices::RecoveryJournalKeptAside(const std::string& path, const std::string& keptAs)
{
    std::string kept = " It is kept as " + console::UpperCased(console::FileNameOf(keptAs)) + ".";
    // Pads to the 52 characters of the lines above: a 12-character name gives 15 + 12 + 1 = 28, so
    // 24 blanks follow. The maximum keeps resize from cutting the end off a line that is already
    // longer.
    kept.resize(std::max<std::size_t>(kept.size(), 52), ' ');
    ShowSetBox(con_, console::UpperCased(path),
               " A journal of changes never saved was here, which   ",
               " this copy of the program did not write.            ", kept, JournalTitle);
}

void ShowDefaultsNotRead(console::Console& con)
{
    ShowSetBox(con, "MLSTFN.DNF", " The Program Defaults could not be read at start,  ",
               " so they were not saved over.                       ");
}

void BoxNotices::ShowBusy(records::Busy what)
{
    // Nothing is saved here, so the notice stays until the caller draws a panel again. Clearing
    // first keeps the old menu lines from showing around it.
    console::MenuPanel::Clear(con_);
    const int black = con_.C(console::Colour::Black);
    const int lightCyan = con_.C(console::Colour::LightCyan);
    switch (what) {
    case records::Busy::Sorting:
        console::PrintAt(con_, SortingNotice, SortingRow, MenuColumn, black, lightCyan);
        break;
    case records::Busy::Optimizing:
        console::PrintAt(con_, OptimizingNotice, OptimizingRow, OptimizingColumn, black, lightCyan);
        break;
    }
}

} // namespace views
