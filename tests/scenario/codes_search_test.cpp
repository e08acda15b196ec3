// Codes and searching through the command loop: a quick sort from the code panel, list
// searches that narrow the sort screen, find and replace with each match confirmed, and the
// whole file back on the edit screen afterwards.
#include "platform/keyboard.h"
#include "records/code_entry.h"
#include "shell/run_program.h"
#include "support/keys.h"
#include "support/rig.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using testsupport::MakeRecord;
using testsupport::Rig;

using namespace testsupport::keys;

constexpr std::size_t RecordBytes = 296;
constexpr std::size_t FieldBytes = 37;

// Anne, Bob and Dan carry FRN, Bob also GLF; Bob, Cleo and Eve live in Springfield.
std::vector<records::ContactRecord> FiveRecords()
{
    return {MakeRecord({"Anne Archer", "", "", "Boston, MA", "", "", "FRN"}),
            MakeRecord({"Bob Baker", "", "", "Springfield, IL", "", "", "GLF FRN"}),
            MakeRecord({"Cleo Cole", "", "", "Springfield, IL"}),
            MakeRecord({"Dan Dale", "", "", "Boston, MA", "", "", "", "(frn)"}),
            MakeRecord({"Eve Eames", "", "", "Springfield, IL", "", "", "GLF"})};
}
const std::vector<std::string> AllNames = {"Anne Archer", "Bob Baker", "Cleo Cole", "Dan Dale",
                                           "Eve Eames"};

// A program that opens MAIL at start, with the codes Friends FRN and Golf GLF.
void WriteMail(Rig& rig)
{
    testsupport::WriteStartSet(rig, "MAIL", FiveRecords());
    rig.dir.Write("MAIL.mgr", records::FormatCodeEntry("Friends", "FRN") +
                                  records::FormatCodeEntry("Golf", "GLF"));
}

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Field `field` (1..8) of every record of a data file's bytes.
std::vector<std::string> FieldOnDisk(const std::string& bytes, int field)
{
    std::vector<std::string> out;
    for (std::size_t at = 0; at + RecordBytes <= bytes.size(); at += RecordBytes) {
        out.push_back(Trim(bytes.substr(at + std::size_t(field - 1) * FieldBytes, FieldBytes)));
    }
    return out;
}

// What the program holds and shows: the names in the table and the names on rows 10..17.
struct Listed {
    std::vector<std::string> table;
    std::vector<std::string> rows;
    std::string title;
    std::string header; // the open file's name
};

Listed Look(const Rig& rig)
{
    Listed seen;
    const auto& m = rig.program->model;
    for (int k = 1; k <= m.recordCount; ++k) {
        seen.table.push_back(Trim(m.records[std::size_t(k)].PrimaryNameText().Text()));
    }
    for (int row = 10; row <= 17; ++row) {
        if (const std::string name = Trim(rig.Text(row, 1, 37)); !name.empty()) {
            seen.rows.push_back(name);
        }
    }
    seen.title = Trim(rig.Text(23, 36, 13));
    seen.header = rig.Text(9, 16, 8);
    return seen;
}

// The full file back on the edit screen: every record once, from disk.
void ExpectWholeFile(const Listed& back, const Rig& rig,
                     const std::vector<std::string>& names = AllNames)
{
    EXPECT_EQ(back.title, "EDIT SCREEN");
    EXPECT_EQ(back.table, names) << "none lost, none doubled";
    EXPECT_EQ(back.rows, names);
    EXPECT_EQ(back.header, "MAIL    ");
    EXPECT_EQ(FieldOnDisk(rig.dir.Read("MAIL.cif"), 1), names);
}

TEST(CodesSearchScenario, AQuickSortListsTheTaggedRecordsAndQBringsBackTheFile)
{
    struct Case {
        const char* what;
        std::vector<std::string> keys; // up to the Enter that starts the quick sort
        std::vector<std::string> tagged;
    };
    const Case cases[] = {
        {"from the edit screen", {"x", Right, Down, Enter}, {"Bob Baker", "Eve Eames"}},
        {"again on the sort screen: narrower",
         {"x", Right, Enter, Enter, Tab, Down, Enter}, // FRN, then GLF of those
         {"Bob Baker"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        WriteMail(rig);
        Listed sorted, back;
        std::string prompt;
        rig.keys.Type(c.keys);
        rig.keys.Check([&] { prompt = Trim(rig.Text(14, 32, 24)); });
        rig.keys.Type({Enter});
        rig.keys.Check([&] { sorted = Look(rig); });
        rig.keys.Type({"q"});
        rig.keys.Check([&] { back = Look(rig); });
        rig.keys.Type({Esc, "n"});
        shell::RunProgram(*rig.program);

        EXPECT_EQ(prompt, "GLF") << "the prompt comes with the code";
        EXPECT_EQ(sorted.title, "SORT SCREEN");
        EXPECT_EQ(sorted.table, c.tagged);
        EXPECT_EQ(sorted.rows, c.tagged);
        ExpectWholeFile(back, rig);
        EXPECT_EQ(rig.keys.StepsLeft(), 0u);
    }
}

TEST(CodesSearchScenario, TwoListSearchesNarrowTheSortScreen)
{
    Rig rig;
    WriteMail(rig);
    Listed first, second, back;
    // R, the city line (the fourth category), the word, Enter.
    rig.keys.Type({"x", "s", "r", Down, Down, Down, Enter});
    rig.keys.TypeText("springfield");
    rig.keys.Type({Enter});
    rig.keys.Check([&] { first = Look(rig); });
    // Again R: the first notes line (the seventh category) of what is left. The prompt comes
    // with the last search text, cleared here.
    rig.keys.Type({"r", Down, Down, Down, Down, Down, Down, Enter, ClearField});
    rig.keys.TypeText("glf");
    rig.keys.Type({Enter});
    rig.keys.Check([&] { second = Look(rig); });
    rig.keys.Type({"q"});
    rig.keys.Check([&] { back = Look(rig); });
    rig.keys.Type({Esc, "n"});
    shell::RunProgram(*rig.program);

    const std::vector<std::string> inSpringfield = {"Bob Baker", "Cleo Cole", "Eve Eames"};
    EXPECT_EQ(first.table, inSpringfield);
    EXPECT_EQ(first.rows, inSpringfield);
    const std::vector<std::string> golfers = {"Bob Baker", "Eve Eames"};
    EXPECT_EQ(second.table, golfers);
    EXPECT_EQ(second.rows, golfers);
    EXPECT_EQ(second.title, "SORT SCREEN");
    ExpectWholeFile(back, rig);
}

TEST(CodesSearchScenario, FindAndReplaceChangesTheFileOnlyWhereConfirmed)
{
    struct Case {
        const char* what;
        std::vector<std::string> toSortScreen;
        int category;
        const char* find;
        const char* replacement;
        std::vector<std::string> answers;
        std::vector<std::string> asked;  // the name line shown at each question
        std::vector<std::string> cities; // the city lines of the file afterwards
        std::vector<std::string> names;
    };
    const std::vector<std::string> cities = {"Boston, MA", "Springfield, IL", "Springfield, IL",
                                             "Boston, MA", "Springfield, IL"};
    const Case cases[] = {
        {"the whole file",
         {"s"},
         4,
         "springfield",
         "Shelbyville",
         {"y", "n", "y"},
         {"Bob Baker", "Cleo Cole", "Eve Eames"},
         {"Boston, MA", "Shelbyville, IL", "Springfield, IL", "Boston, MA", "Shelbyville, IL"},
         AllNames},
        {"the records a quick sort found",
         {Right, Enter, Enter},
         4,
         "boston",
         "Salem",
         {"n", "y"},
         {"Anne Archer", "Dan Dale"},
         {"Boston, MA", "Springfield, IL", "Springfield, IL", "Salem, MA", "Springfield, IL"},
         AllNames},
        // The name is how the record is found on disk: the changed one takes its place.
        {"a name",
         {"s"},
         1,
         "baker",
         "Barker",
         {"y"},
         {"Bob BAKER"}, // the matched word in capitals
         cities,
         {"Anne Archer", "Bob Barker", "Cleo Cole", "Dan Dale", "Eve Eames"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        WriteMail(rig);
        std::vector<std::string> asked;
        std::string question;
        Listed back;
        rig.keys.Type({"x"});
        rig.keys.Type(c.toSortScreen);
        // F, the category, the search text, R, the replacement, Y to verify each match.
        rig.keys.Type({"f"});
        rig.keys.Type(std::vector<std::string>(std::size_t(c.category - 1), Down));
        rig.keys.Type({Enter});
        rig.keys.TypeText(c.find);
        rig.keys.Type({Enter, "r"});
        rig.keys.TypeText(c.replacement);
        rig.keys.Type({Enter, "y"});
        for (const std::string& answer : c.answers) {
            rig.keys.Check([&] {
                asked.push_back(Trim(rig.Text(1, 13, 37)));
                question = rig.Text(1, 53, 18);
            });
            rig.keys.Type({answer});
        }
        rig.keys.Type({"q"});
        rig.keys.Check([&] { back = Look(rig); });
        rig.keys.Type({Esc, "n"});
        shell::RunProgram(*rig.program);

        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(question, "Replace   (Y/N) ? ");
        EXPECT_EQ(FieldOnDisk(rig.dir.Read("MAIL.cif"), 4), c.cities);
        ExpectWholeFile(back, rig, c.names);
        std::vector<std::string> citiesShown;
        const auto& m = rig.program->model;
        for (int k = 1; k <= m.recordCount; ++k) {
            citiesShown.push_back(Trim(m.records[std::size_t(k)].FieldText(4).Text()));
        }
        EXPECT_EQ(citiesShown, c.cities) << "the reloaded file holds the replacements";
        EXPECT_EQ(rig.keys.StepsLeft(), 0u);
    }
}

} // namespace
