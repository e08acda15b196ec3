// The fixed areas of the main screen, rows 1..25 and columns 1..80.
#pragma once

namespace views {

// Rows 1..8: field headings (columns 1..11), the record detail area (12..51), a separator
// (52) and the menu panel (53..80).
constexpr int DetailFirstRow = 1;
constexpr int DetailLastRow = 8;
constexpr int HeadingColumn = 1;
constexpr int DetailColumn = 12;
constexpr int DetailWidth = 40;
constexpr int FieldTextColumn = 13; // where field k's text and editor start, on row k
constexpr int DetailSeparatorColumn = 52;
constexpr int MenuColumn = 53;
constexpr int RightEdgeColumn = 80;

// Row 9: the header row with the file name, the position counter and the codes header.
constexpr int HeaderRow = 9;
constexpr int FileNameColumn = 16;
constexpr int PositionColumn = 30;
constexpr int CodesHeaderColumn = 41;
constexpr int CodesFileNameColumn = 63;

// Rows 10..21: the record list (columns 1..40) and the code list (42..80); row 22 under them.
constexpr int ListFirstRow = 10;
constexpr int ListLastRow = 21;
constexpr int ListRows = ListLastRow - ListFirstRow + 1;
constexpr int UnderListRow = 22;
constexpr int ListColumn = 1;
constexpr int ListWidth = 40;
constexpr int ListLastColumn = ListColumn + ListWidth - 1;
constexpr int NameWidthCells = 37; // the name and its attention marker, before the mark column
constexpr int MarkColumn = 38;     // the " I " mark, the label count, a report flag
constexpr int ListSeparatorColumn = 41;
constexpr int CodeListColumn = 42;
constexpr int CodeListWidth = 39;
constexpr int CodeMarkColumn = 75;

// Rows 10..21 also hold an information page's twelve lines, full width; its key on row 9.
constexpr int InfoFirstRow = 10;
constexpr int InfoLineCells = 80;

// Row 23: the status row with the screen title and the source file; row 25: the key help.
constexpr int StatusRow = 23;
constexpr int ScreenTitleColumn = 36;
constexpr int SourceNameColumn = 50;
constexpr int KeyHelpRow = 25;

// The first row of a message box on the main screen, and of a file error box.
constexpr int BoxRow = 10;
constexpr int FileErrorBoxRow = 7;
// The interior of a message box: columns 10..70, where its centred lines must fit.
constexpr int BoxLineCells = 61;
constexpr int BoxLastColumn = 70;

} // namespace views
