// The custom report and the summary report blocks: what reaches the printer, line by line,
// with the page filling at 66 lines and the heading at the top of each page.
#include "print_screen/custom_report.h"
#include "print_screen/report_fields.h"
#include "records/data_files.h"
#include "support/keys.h"
#include "support/rig.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using state::ReportFlag;

using namespace testsupport::keys;

// Positions in the report's flag table counted from 1, so Name is index 0 there. Values 1 to 8 are
// also the field numbers that Add fills: Phone is field 6 and flag 6. The last three switch page
// and layout choices instead of a record field.
enum Flag {
    Name = 1,
    Address1 = 2,
    Address2 = 3,
    City = 4,
    Attention = 5,
    Phone = 6,
    Notes1 = 7,
    Notes2 = 8,
    Page = 9,
    BlankLines = 10,
    PageBreaks = 11,
};

// Declaration order matters: p refers into rig and m refers into p, and members are initialised
// from top to bottom. A fresh Report brings its own records, key queue and printer, so nothing
// carries over between cases.
struct Report {
    testsupport::Rig rig;
    state::Program& p = *rig.program;
    records::RecordModel& m = p.model;

    // Every field flag is cleared so that a test prints only what it switches on. The file name
    // TEST is what the tests with information pages use for their .inf file.
    Report()
    {
        m.currentFile = "TEST";
        m.dataPath = "C:";
        m.nameOrder = records::NameOrder::First;
        p.shell.screen = state::Screen::Print;
        for (auto& flag : p.shell.reportFieldFlags) {
            flag = ReportFlag::Off;
        }
    }
    // Records are numbered from 1, so the first one goes to records[1]. A short list leaves the
    // later fields untouched, and entries past the eighth are ignored.
    void Add(const std::vector<std::string>& fields)
    {
        const int slot = m.recordCount + 1;
        for (std::size_t k = 0; k < fields.size() && k < 8; ++k) {
            m.records[std::size_t(slot)].FieldText(int(k) + 1).Assign(fields[k]);
        }
        m.recordCount = std::int16_t(slot);
    }
    // Flags add up over several calls; none is switched off here. A value must be at least 1,
    // because 0 would turn into a huge index after the subtraction.
    void On(std::initializer_list<int> flags)
    {
        for (int f : flags) {
            p.shell.reportFieldFlags[std::size_t(f - 1)] = ReportFlag::On;
        }
    }
    // Runs the report with the heading typed at its prompt.
    void Print(const std::string& heading)
    {
        // The keys are queued before the call because the report reads them while it runs. With an
        // empty heading only Enter is left, and the report then prints no heading lines at all.
        rig.keys.TypeText(heading);
        rig.keys.Type({Enter});
        print_screen::PrintCustomReport(p);
    }
    // What the printer received, one entry per line (CR LF taken off).
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        const std::string& out = rig.printer.output;
        std::size_t at = 0;
        // An empty line still gives an entry: "A", CR LF, CR LF moves at from 0 to 3 to 5 and
        // yields "A" and "".
        for (std::size_t end; (end = out.find("\r\n", at)) != std::string::npos; at = end + 2) {
            lines.push_back(out.substr(at, end - at));
        }
        // After the loop at stands just past the last CR LF, so any text left without a line end
        // makes it differ from the size. Empty output passes with no lines.
        EXPECT_EQ(at, out.size()) << "every line ends with CR LF";
        return lines;
    }
};

std::vector<std::string> Blanks(std::size_t n)
{
    return std::vector<std::string>(n, "");
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

TEST(CustomReport, PrintsTheFieldsSwitchedOnForEachRecord)
{
    const std::string ann = "Ann Lee";
    struct Case {
        const char* what;
        std::vector<int> flags;
        std::vector<std::string> expected;
    };
    // The second record has only a name and a second note, so these cases also show what empty
    // fields do: with Phone and City on it prints nothing, and with Name and Phone its name stands
    // without dashes. The blank lines between entries follow the last entry too.
    const Case cases[] = {
        {"all off: only the heading block", {}, {std::string(33, ' ') + "Members List", ""}},
        {"name and phone on one line, 43 characters before the phone",
         {Name, Phone},
         {std::string(33, ' ') + "Members List", "", ann + " " + std::string(36, '-') + " 555-1234",
          "Bob Ray"}},
        {"the phone on its own line without the name",
         {Phone, City},
         {std::string(33, ' ') + "Members List", "", "Springfield, IL", "555-1234"}},
        {"address lines in order, empty ones left out, notes after",
         {Name, Address1, Address2, City, Attention, Notes1, Notes2},
         {std::string(33, ' ') + "Members List", "", ann, "1 Main St", "Springfield, IL",
          "Title: Owner", "FRN", "Bob Ray", "info"}},
        {"two blank lines between entries",
         {Name, BlankLines},
         {std::string(33, ' ') + "Members List", "", ann, "", "", "Bob Ray", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Report r;
        r.Add({ann, "1 Main St", "", "Springfield, IL", "Title: Owner", "555-1234", "FRN"});
        r.Add({"Bob Ray", "", "", "", "", "", "", "info"});
        for (int f : c.flags) {
            r.On({f});
        }
        r.Print("Members List");
        EXPECT_EQ(r.Lines(), c.expected);
        // jobEnds holds the output's length at each job end. A single entry equal to the whole
        // size means one job that closed after the last byte.
        EXPECT_EQ(r.rig.printer.jobEnds, std::vector<std::size_t>{r.rig.printer.output.size()})
            << "the report is one print run";
    }
}

// The part after the comma moves to the front as a whole, so both given names of "Roe, Jane Ann"
// stay together.
TEST(CustomReport, NamesOfALastNameFirstFileArePrintedInNaturalOrder)
{
    Report r;
    r.m.nameOrder = records::NameOrder::Last;
    r.Add({"Smith, John"});
    r.Add({"Roe, Jane Ann"});
    r.On({Name});
    r.Print("");
    EXPECT_EQ(r.Lines(), (std::vector<std::string>{"John Smith", "Jane Ann Roe"}));
}

TEST(CustomReport, AnInformationPageFollowsItsEntryWithoutItsBlankLines)
{
    Report r;
    r.Add({"Ann Lee", "", "", "", "", "", "", "info"});
    r.Add({"Bob Ray", "", "", "", "", "", "", "INFO later"});
    records::InfoRecord page;
    // The key is derived from the stored record, so the record must be added, and the name order
    // settled, before this line.
    page.key.Assign(records::InfoKeyOfRecord(r.m.records[1], r.m.nameOrder));
    page.lines[0].Assign("First line   ");
    page.lines[3].Assign("     Indented");
    // The file is the bytes of one InfoRecord exactly as it lies in memory, so a change to the
    // struct's layout changes this file as well.
    r.rig.dir.Write("TEST.inf", std::string(reinterpret_cast<const char*>(&page), sizeof page));
    ASSERT_EQ(records::LoadInfoIndex(r.p.Store(), records::SetPath(r.m, "TEST", ".inf"), false),
              records::LoadResult::Loaded);
    r.On({Name, Page});
    r.Print("");
    EXPECT_EQ(r.Lines(), (std::vector<std::string>{"Ann Lee", "", "First line", "     Indented",
                                                   "Bob Ray", ""}))
        << "a record without a page prints only the blank line before it";
}

TEST(CustomReport, PageBreaksFillThePageAfterTheEntryThatPassesLine53)
{
    Report r;
    // With the heading (2 lines) and 3 lines per entry, entry 18 ends on line 56.
    for (int k = 1; k <= 20; ++k) {
        r.Add({"Name " + std::to_string(k), "Street " + std::to_string(k), "", "City"});
    }
    r.On({Name, Address1, City, PageBreaks});
    r.Print("Club");
    const auto lines = r.Lines();
    const std::string heading = std::string(37, ' ') + "Club";
    ASSERT_EQ(lines.size(), std::size_t(66 + 2 + 2 * 3));
    EXPECT_EQ(lines[0], heading);
    EXPECT_EQ(lines[53], "Name 18") << "an entry that begins by line 54 is printed whole";
    EXPECT_EQ(lines[55], "City");
    for (std::size_t k = 56; k < 66; ++k) {
        EXPECT_EQ(lines[k], "") << "line " << k + 1 << " fills the page";
    }
    EXPECT_EQ(lines[66], heading) << "the next page begins with the heading";
    EXPECT_EQ(lines[67], "");
    EXPECT_EQ(lines[68], "Name 19");
}

TEST(CustomReport, EscAtTheHeadingOrAtThePrinterPrintsNothing)
{
    {
        Report r;
        r.Add({"Ann Lee"});
        r.On({Name});
        r.rig.keys.Type({Esc});
        print_screen::PrintCustomReport(r.p);
        EXPECT_EQ(r.rig.printer.output, "");
        EXPECT_EQ(r.m.currentFile, "TEST");
    }
    {
        Report r;
        r.Add({"Ann Lee"});
        r.On({Name});
        r.rig.printer.ready = false;
        r.rig.keys.Type({Enter});
        std::string box;
        // The check is queued between the two keys, so it captures the screen while the box is
        // waiting for an answer. Taken after the call, the picture could no longer show it.
        r.rig.keys.Check([&] { box = testsupport::DumpScreen(r.rig.machine->video.cells, false); });
        r.rig.keys.Type({Esc});
        print_screen::PrintCustomReport(r.p);
        EXPECT_NE(box.find(" Printer Not Ready "), std::string::npos);
        EXPECT_EQ(r.rig.printer.output, "");
        EXPECT_TRUE(r.rig.printer.jobEnds.empty());
    }
}

TEST(CustomReport, EscAtThePrinterBetweenEntriesStopsAfterTheCurrentOne)
{
    Report r;
    r.Add({"Ann Lee"});
    r.Add({"Bob Ray"});
    r.Add({"Cy Young"});
    r.On({Name});
    // Ready before the report and after the first entry, then not ready: ESC.
    r.rig.printer.readyAnswers = {true, true, false};
    // Enter accepts an empty heading; the Esc waits in the queue until the third readiness answer,
    // which comes after the second entry. The third record is therefore never printed.
    r.rig.keys.Type({Enter});
    r.rig.keys.Type({Esc});
    print_screen::PrintCustomReport(r.p);
    EXPECT_EQ(r.Lines(), (std::vector<std::string>{"Ann Lee", "Bob Ray"}));
    EXPECT_EQ(r.rig.printer.jobEnds.size(), 1u) << "what was printed ends its run";
}

// With no current file name the page has to be found through sourceFile. Name is off, so the entry
// consists of the blank line before the page and the page itself.
TEST(CustomReport, ASearchResultReadsItsSourcesPagesAndKeepsItsEmptyName)
{
    Report r;
    r.m.currentFile.clear();
    r.m.sourceFile = "TEST";
    r.Add({"Ann Lee", "", "", "", "", "", "", "info"});
    records::InfoRecord page;
    page.key.Assign(records::InfoKeyOfRecord(r.m.records[1], r.m.nameOrder));
    page.lines[0].Assign("From the source");
    r.rig.dir.Write("TEST.inf", std::string(reinterpret_cast<const char*>(&page), sizeof page));
    ASSERT_EQ(records::LoadInfoIndex(r.p.Store(), records::SetPath(r.m, "TEST", ".inf"), false),
              records::LoadResult::Loaded);
    r.On({Page});
    r.Print("");
    EXPECT_EQ(r.Lines(), (std::vector<std::string>{"", "From the source"}));
    EXPECT_EQ(r.m.currentFile, "") << "the table is still a search result";
}

TEST(SummaryReport, NumbersAndPercentages)
{
    EXPECT_EQ(print_screen::PrintedNumber(5), " 5 ");
    EXPECT_EQ(print_screen::PrintedNumber(-3), "-3 ");
    // Percentages are cut after two decimals, not rounded: 2 of 3 gives 66.66. Zeros at the end
    // are dropped, as in 12.5, and a total of 0 gives 0 instead of a division by zero.
    const std::pair<std::pair<int, int>, const char*> cases[] = {
        {{5, 20}, "25"},   {{1, 3}, "33.33"}, {{1, 8}, "12.5"}, {{7, 7}, "100"},
        {{2, 3}, "66.66"}, {{0, 0}, "0"},     {{1, 40}, "2.5"}, {{0, 9}, "0"},
    };
    for (const auto& [counts, text] : cases) {
        EXPECT_EQ(print_screen::PercentText(counts.first, counts.second), text)
            << counts.first << " of " << counts.second;
    }
}

TEST(SummaryReport, HeaderSectionsAndSeparators)
{
    Report r;
    r.m.codes[1].Assign("Friends------------------------   FRN");
    r.m.codes[2].Assign("Work---------------------------    WK");
    r.m.codeCount = 2;
    r.Add({"Ann Lee"});
    r.Add({"Bob Ray"});
    const std::string underline(76, '_');
    {
        print_screen::ReportPage page(r.p, "  Club  ");
        print_screen::PrintSummaryHeader(page);
        EXPECT_EQ(page.Counter(), 4);
        // The last argument is the total after "Out of"; the number found is the count of records
        // in the table. Two records out of 8 give 25 per cent.
        print_screen::PrintSummarySection(r.p, page, "FRN", 8);
        print_screen::PrintSummarySeparator(page);
        // The leading "!" turns the line into "NOT Matching", and the rest is still looked up
        // among the codes.
        print_screen::PrintSummarySection(r.p, page, "! WK", 2);
        // Setting the count to 0 is enough to empty the table for the next section, though the
        // records stay in memory. Its unknown code prints as 37 blanks.
        r.m.recordCount = 0;
        print_screen::PrintSummarySection(r.p, page, "XYZ", 0);
        page.Output().Finish();
    }
    const std::string ann = "Ann Lee" + std::string(30, ' ');
    const std::string bob = "Bob Ray" + std::string(30, ' ');
    const std::string at20(19, ' ');
    EXPECT_EQ(r.Lines(),
              Join({{underline, "", std::string(37, ' ') + "Club", ""},
                    {"Searching for Records Matching   Friends------------------------   FRN", "",
                     ann, bob, "", at20 + "Found   2   Out of   8   Records   25   %"},
                    Blanks(2),
                    Blanks(3),
                    {underline},
                    Blanks(2),
                    {"Searching for Records NOT Matching   Work---------------------------    WK",
                     "", ann, bob, "", at20 + "Found   2   Out of   2   Records   100   %"},
                    Blanks(2),
                    {"Searching for Records Matching   " + std::string(37, ' '), "", "",
                     at20 + "Found   0   Out of   0   Records   0   %"},
                    Blanks(2)}));
}

TEST(SummaryReport, ANameThatWouldBeLine54StartsANewPage)
{
    Report r;
    for (int k = 1; k <= 40; ++k) {
        r.Add({"N" + std::to_string(k)});
    }
    print_screen::ReportPage page(r.p, "H");
    print_screen::PrintSummaryHeader(page);
    page.BlankLines(20);
    print_screen::PrintSummarySection(r.p, page, "FRN", 40);
    page.Output().Finish();
    const auto lines = r.Lines();
    // The header's 4 lines, 20 blank ones and the section's 2: N1 is line 27, N27 line 53.
    EXPECT_EQ(lines[26].substr(0, 3), "N1 ");
    EXPECT_EQ(lines[52].substr(0, 4), "N27 ");
    for (std::size_t k = 53; k < 66; ++k) {
        EXPECT_EQ(lines[k], "") << "line " << k + 1;
    }
    // The page begun inside a section gets only the heading and one blank line, without the
    // underline that opens the summary header. N28 follows on its third line.
    EXPECT_EQ(lines[66], std::string(39, ' ') + "H");
    EXPECT_EQ(lines[67], "");
    EXPECT_EQ(lines[68].substr(0, 4), "N28 ");
}

} // namespace
