// The online manual: a page of the help file in a box in the middle of the screen, PgDn and
// PgUp to turn pages, F1 for the list of topics, Alt+P to print the whole manual, ESC to
// leave. It opens at the program's current help topic and leaves the topic at the last page
// shown; the screen under it is saved and put back.
#pragma once

#include "manual/help_file.h"
#include "state/program.h"

#include <array>
#include <string>
#include <string_view>

namespace manual {

// The page read last: the title line and the 19 text lines, 70 characters each.
using PageBuffer = std::array<std::string, PageLines>;

class HelpViewer {
public:
    explicit HelpViewer(state::Program& p);

    // Everything from opening the manual at the current topic to leaving it with ESC; the
    // screen is as it was before.
    void Show();
    // Reads page `page` of the help file into the page buffer. A missing file shows the
    // " File Not Found " box and sets the topic to MissingHelpFile; a page beyond the end of
    // the file keeps the buffer's earlier text where nothing was read.
    void ReadPage(int page, std::string_view fileName);
    // The number of whole pages of the help file; `count` stays as it was when the file is
    // missing (after its box).
    void PageCount(int& count);
    // Draws the page buffer into the open manual box: the title bar at `topRow`, the text
    // from `textColumn`, the key line and the page number below.
    void ShowPage(int topRow, int textColumn);
    // The list of topics; returns the page of the topic highlighted when ENTER or ESC ends it.
    int TopicList();
    // Prints every page, asking for the printer before each one; ESC at the printer's box
    // stops the printout.
    void PrintManual();

    const PageBuffer& Page() const { return page_; }

private:
    int Topic() const;
    void SetTopic(int page);
    void DrawBox();
    void MissingBox(std::string_view fileName);
    void LoadTopics(std::array<std::string, MaxTopics + 1>& topics);

    state::Program& p_;
    PageBuffer page_;
};

// F1: the manual at the program's current help topic.
void ShowManual(state::Program& p);

} // namespace manual
