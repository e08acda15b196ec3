// The name prompt: the save question for a table without a name, and S on the sort screen.
#include "file_screen_fixture.h"
#include "files/name_prompt.h"
#include "records/data_files.h"
#include "records/record_table.h"

namespace {

using filescreentest::CatalogueBytes;
using filescreentest::Desk;
using filescreentest::Enter;
using filescreentest::Esc;
using filescreentest::PageBytes;
using filescreentest::PagesOf;

const std::string SaveQuestion = "File has not been saved. Do you wish to Save this";
const std::string Overwrite = "This File already Exists. Do you wish to Overwrite";

// The sort screen as S on the edit screen leaves it, the table narrowed to `keep` records.
void ToSortScreen(Desk& d, int keep)
{
    // The open file's name moves to sourceFile before currentFile is cleared; the other way round
    // the link to the set the result came from would be lost. An empty currentFile with a filled
    // sourceFile is what the tests below take as an unsaved search result.
    auto& m = d.m();
    m.sourceFile = m.currentFile;
    m.currentFile.clear();
    d.p().shell.screen = state::Screen::Sort;
    // BlankTail is given nothing but the model, so the new count has to be in it before the call.
    m.recordCount = std::int16_t(keep);
    records::BlankTail(m);
}

// A table that no file holds yet is asked about before the file list replaces it. The
// question is answered first: Y opens the name field on the question's own row, N gives the
// changes up and the file list comes, and Esc (at the question or in the name field) keeps
// the table with its changes on the edit screen.
TEST(SaveQuestion, TheAnswerDecidesWhetherTheTableIsSaved)
{
    struct Case {
        const char* what;
        std::vector<std::string> keys; // each typed at a wait
        files::SaveOutcome outcome;
        bool fileScreen; // the file list came
    };
    // After the leading "y" every letter belongs to the name, so the "n" that follows it begins
    // NEWSET and does not answer the question a second time.
    const Case cases[] = {
        {"Y and a name",
         {"y", "n", "e", "w", "s", "e", "t", Enter},
         files::SaveOutcome::Saved,
         true},
        {"N", {"n"}, files::SaveOutcome::Dropped, true},
        {"Esc at the question", {Esc}, files::SaveOutcome::Cancelled, false},
        {"Y, then Esc at the name", {"y", "n", Esc}, files::SaveOutcome::Cancelled, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Desk d;
        // The empty name in the defaults starts the program with no file open, which is what makes
        // the question appear. The sets go into DATA while the catalogue stays in the root
        // directory.
        d.Lay({{"ANN", {"Amy Adams"}}}, "", "DATA");
        d.Start();
        d.m().records[1] = testsupport::MakeRecord({"Nell New"});
        d.m().recordCount = 1;
        d.m().unsavedChanges = true;
        const std::string editScreen = d.Screen();
        // Row 14 while the answer is awaited, and after Y while the name is.
        const bool yes = c.keys.front() == "y";
        // Both strings are filled by reference while ShowFileList runs, not here. The script runs
        // in order: the first check fires at the wait for the answer, then the first key is typed,
        // and the second check fires at the wait after Y, when the name field is open. Typing all
        // keys in one call would leave no place for that second look.
        std::string question;
        std::string nameField;
        d.keys.Check([&] { question = d.Text(14, 10, 61); });
        d.keys.Type({c.keys.front()});
        if (yes) {
            d.keys.Check([&] { nameField = d.Text(14, 10, 61); });
        }
        d.keys.Type(std::vector<std::string>(c.keys.begin() + 1, c.keys.end()));

        EXPECT_EQ(files::ShowFileList(d.p()), !c.fileScreen) << "true: still the edit screen";

        // The 61 cells begin at column 10: 25 blanks, the 11 characters of the answers, 25 blanks.
        // The answers therefore stand in columns 35 to 45.
        EXPECT_EQ(question, std::string(25, ' ') + " ( Y / N ) " + std::string(25, ' '))
            << "the answers can be read while the question waits";
        if (yes) {
            // Offset 25 is column 35, where the answers began, so these eight cells also show that
            // the field has wiped "( Y / N )" before a name is typed.
            EXPECT_EQ(nameField.substr(25, 8), std::string(8, ' ')) << "the name field";
        }
        const bool saved = c.outcome == files::SaveOutcome::Saved;
        EXPECT_EQ(d.p().shell.screen, c.fileScreen ? state::Screen::File : state::Screen::Edit);
        // Giving the changes up clears the flag just as saving does; after a cancel it has to stay
        // set, or the next command could replace the table without asking.
        EXPECT_EQ(d.m().unsavedChanges, c.outcome == files::SaveOutcome::Cancelled);
        EXPECT_EQ(d.Has("DATA/NEWSET.cif"), saved);
        EXPECT_FALSE(d.Has("DATA/N.cif")) << "N is an answer, not a name";
        EXPECT_EQ(d.CatalogueOnDisk(), saved
                                           ? (std::vector<std::string>{"ANN first", "NEWSET first"})
                                           : (std::vector<std::string>{"ANN first"}));
        EXPECT_EQ(d.m().currentFile, saved ? "NEWSET" : "");
        if (saved) {
            EXPECT_EQ(d.NamesOnDisk("DATA/NEWSET.cif"), (std::vector<std::string>{"Nell New"}));
            EXPECT_TRUE(d.Has("DATA/NEWSET.mgr"));
            // The file list uses the same table as the records, so after a save the names read
            // back are those of the sets, and Nell New is found on disk instead.
            EXPECT_EQ(d.TableNames(), (std::vector<std::string>{"ANN", "NEWSET"}));
        } else if (!c.fileScreen) {
            EXPECT_EQ(d.TableNames(), (std::vector<std::string>{"Nell New"}));
            EXPECT_EQ(d.Screen(), editScreen) << "the edit screen as it was";
        }
        EXPECT_EQ(d.Screen().find("Save New File"), std::string::npos) << "screen restored";
        // A key left over would mean that a prompt ended early or never came, even if the results
        // above happened to match.
        EXPECT_EQ(d.keys.StepsLeft(), 0u);
    }
}

// SaveOpenFile says how it ended, for the command that asked.
TEST(SaveQuestion, TheOutcomeTellsCancelledFromDeclined)
{
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        files::SaveOutcome outcome;
    };
    // In the last case "a", "n", "n", Enter spell ANN, a set that exists, and the final "n"
    // refuses to overwrite it. The result is Cancelled, not Dropped, although the last key was an
    // N.
    const Case cases[] = {
        {"Y and a name", {"y", "a", Enter}, files::SaveOutcome::Saved},
        {"N", {"n"}, files::SaveOutcome::Dropped},
        {"Esc", {Esc}, files::SaveOutcome::Cancelled},
        // Y means the list is wanted: a prompt that ends without a name keeps it.
        {"Y, then N to writing over a set",
         {"y", "a", "n", "n", Enter, "n"},
         files::SaveOutcome::Cancelled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Desk d;
        d.Lay({{"ANN", {"Amy Adams"}}}, "");
        d.Start();
        d.m().records[1] = testsupport::MakeRecord({"Nell New"});
        d.m().recordCount = 1;
        d.m().unsavedChanges = true;
        d.keys.Type(c.keys);

        EXPECT_EQ(files::SaveOpenFile(d.p()), c.outcome);

        EXPECT_EQ(d.m().unsavedChanges, c.outcome == files::SaveOutcome::Cancelled);
        // Holds in every case: the first saves under the name A, the next two write no set, and
        // the last is refused before ANN is touched.
        EXPECT_EQ(d.NamesOnDisk("ANN.cif"), (std::vector<std::string>{"Amy Adams"}));
        EXPECT_EQ(d.keys.StepsLeft(), 0u);
    }
}

// A failed write leaves the table with its new name but still marked as changed. The next save
// then has a name to use and goes straight to the disk, which the second half shows by calling
// SaveOpenFile with no keys scripted.
TEST(SaveQuestion, ANameWhoseWritingFailedKeepsTheChanges)
{
    Desk d;
    d.Lay({{"ANN", {"Amy Adams"}}}, "", "DATA");
    d.Start();
    d.m().records[1] = testsupport::MakeRecord({"Nell New"});
    d.m().recordCount = 1;
    d.m().unsavedChanges = true;
    // From here on, creating a file directly in DATA fails with EACCES. Lay has already put ANN
    // there, and it writes through the temporary directory, not through this seam.
    d.io->noCreateDirectory = (d.dir.path() / "DATA").string();
    d.keys.Type({"y"});
    d.keys.TypeText("new");
    d.Answer({Enter});
    // This wait is the message box after the failed write. Answer keeps the screen before the
    // space closes it, and that is where "Access Denied" is looked for.
    d.Answer({" "});

    EXPECT_TRUE(files::ShowFileList(d.p())) << "still the edit screen";

    EXPECT_TRUE(d.Shown("Access Denied"));
    EXPECT_TRUE(d.m().unsavedChanges);
    EXPECT_EQ(d.m().currentFile, "NEW");
    EXPECT_EQ(d.TableNames(), (std::vector<std::string>{"Nell New"}));

    d.io->noCreateDirectory.clear();
    EXPECT_EQ(files::SaveOpenFile(d.p()), files::SaveOutcome::Saved) << "no second question";
    EXPECT_EQ(d.NamesOnDisk("DATA/NEW.cif"), (std::vector<std::string>{"Nell New"}));
    EXPECT_EQ(d.keys.StepsLeft(), 0u);
}

// Three records, two of them with a page, are narrowed to the first two. The new set must take
// Amy's page, leave Cy's behind and change nothing in ANN.
TEST(SaveSearchResult, TheResultBecomesAFileWithItsPages)
{
    // The eighth field is filled for the two records that own a page, once as "info" and once as
    // "Info".
    const auto amy = testsupport::MakeRecord({"Amy Adams", "", "", "", "", "", "", "info"});
    const auto bob = testsupport::MakeRecord({"Bob Brown"});
    const auto cy = testsupport::MakeRecord({"Cy Cole", "", "", "", "", "", "", "Info"});
    const std::string amyKey = records::InfoKeyOfRecord(amy, records::NameOrder::First);
    const std::string cyKey = records::InfoKeyOfRecord(cy, records::NameOrder::First);
    Desk d;
    d.Lay({{"ANN", {}}}, "ANN");
    // Lay can make records from names alone, so ANN is laid out empty and its file is then
    // replaced by one whose records have the eighth field.
    d.dir.Write("ANN.cif", testsupport::CifBytes({amy, bob, cy}));
    const std::string pages = PageBytes(amyKey, "Amy's page") + PageBytes(cyKey, "Cy's page");
    d.dir.Write("ANN.inf", pages);
    d.Start();
    ToSortScreen(d, 2);
    d.keys.TypeText("sub");
    d.Answer({Enter});

    EXPECT_TRUE(files::SaveSearchResult(d.p()));

    EXPECT_TRUE(d.Shown(" Create New File "));
    EXPECT_EQ(d.NamesOnDisk("SUB.cif"), (std::vector<std::string>{"Amy Adams", "Bob Brown"}));
    EXPECT_EQ(PagesOf(d.File("SUB.inf")), (std::vector<std::pair<std::string, std::string>>{
                                              {filescreentest::Trim(amyKey), "Amy's page"}}));
    EXPECT_EQ(d.File("ANN.inf"), pages);
    EXPECT_EQ(d.NamesOnDisk("ANN.cif"),
              (std::vector<std::string>{"Amy Adams", "Bob Brown", "Cy Cole"}));
    EXPECT_EQ(d.m().currentFile, "SUB");
    // Once saved, the result is a set of its own: sourceFile moves from ANN to SUB along with
    // currentFile.
    EXPECT_EQ(d.m().sourceFile, "SUB");
    EXPECT_EQ(d.CatalogueOnDisk(), (std::vector<std::string>{"ANN first", "SUB first"}));
    EXPECT_EQ(d.p().shell.screen, state::Screen::Sort);
    EXPECT_EQ(d.Screen().find("Create New File"), std::string::npos);
    EXPECT_EQ(d.keys.StepsLeft(), 0u);
}

// A set whose files are in the data directory is asked about even when the catalogue does
// not know it; one that the catalogue knows in the other name order takes the table's.
TEST(SaveSearchResult, AnExistingSetIsOverwrittenOnlyAfterYes)
{
    struct Case {
        const char* what;
        bool catalogued; // OLD has an entry ("last" order)
        const char* answer;
        bool saved;
        std::vector<std::string> catalogue;
    };
    // The catalogue column shows the order rule: OLD keeps "last" when the answer is N, and takes
    // "first" from ANN's table when it is Y.
    const Case cases[] = {
        {"on disk only, N", false, "n", false, {"ANN first"}},
        {"on disk only, Y", false, "y", true, {"ANN first", "OLD first"}},
        {"catalogued, N", true, "n", false, {"ANN first", "OLD last"}},
        {"catalogued, Y", true, "y", true, {"ANN first", "OLD first"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Desk d;
        d.Lay({{"ANN", {"Amy Adams", "Bob Brown"}}}, "ANN");
        if (c.catalogued) {
            d.dir.Write(records::CatalogueFileName,
                        CatalogueBytes({{"ANN", "first"}, {"OLD", "last"}}));
        }
        // Kept as bytes so that after N the file can be compared whole, not just by its names.
        const std::string old = testsupport::CifBytes({testsupport::MakeRecord({"Old, Olga"})});
        d.dir.Write("OLD.cif", old);
        d.Start();
        ToSortScreen(d, 1);
        d.keys.TypeText("old");
        d.Answer({Enter});
        d.Answer({c.answer});

        EXPECT_EQ(files::SaveSearchResult(d.p()), c.saved);

        EXPECT_TRUE(d.Shown(Overwrite));
        EXPECT_EQ(d.CatalogueOnDisk(), c.catalogue);
        if (c.saved) {
            EXPECT_EQ(d.NamesOnDisk("OLD.cif"), (std::vector<std::string>{"Amy Adams"}));
            EXPECT_EQ(d.m().sourceFile, "OLD");
        } else {
            EXPECT_EQ(d.File("OLD.cif"), old);
            EXPECT_EQ(d.m().currentFile, "");
            EXPECT_EQ(d.m().sourceFile, "ANN");
        }
        EXPECT_EQ(d.keys.StepsLeft(), 0u);
    }
}

// Each case makes the save fail for a different reason and expects a box that waits for a key, no
// new file, and the sort screen with the search result as it was.
TEST(SaveSearchResult, NothingSavedIsNeverSilent)
{
    struct Case {
        const char* what;
        bool fullCatalogue;
        bool unwritable;
        const char* box;
    };
    const Case cases[] = {
        {"a full catalogue", true, false, " File Limit Exceeded "},
        {"a data directory that refuses the file", false, true, "Access Denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Desk d;
        d.Lay({{"ANN", {"Amy Adams", "Bob Brown"}}}, "ANN", "DATA");
        if (c.fullCatalogue) {
            std::vector<std::pair<std::string, std::string>> entries;
            // ANN and F102 to F140 make 40 entries, none of them NEW, so saving would need a 41st.
            for (int k = 1; k <= 40; ++k) {
                entries.emplace_back(k == 1 ? "ANN" : "F" + std::to_string(100 + k), "first");
            }
            d.dir.Write(records::CatalogueFileName, CatalogueBytes(entries));
        }
        d.Start();
        if (c.unwritable) {
            d.io->noCreateDirectory = (d.dir.path() / "DATA").string();
        }
        ToSortScreen(d, 1);
        d.keys.TypeText("new");
        d.Answer({Enter});
        d.Answer({" "});

        EXPECT_FALSE(files::SaveSearchResult(d.p()));

        EXPECT_TRUE(d.Shown(c.box));
        EXPECT_FALSE(d.Has("DATA/NEW.cif"));
        // Unlike a failed save of a table that never had a file, which keeps the typed name, a
        // failed save here must put the empty name back, or the result would pass for a set called
        // NEW.
        EXPECT_EQ(d.m().currentFile, "") << "still the search result of ANN";
        EXPECT_EQ(d.m().sourceFile, "ANN");
        EXPECT_EQ(d.p().shell.screen, state::Screen::Sort);
        EXPECT_EQ(d.keys.StepsLeft(), 0u);
    }
}

} // namespace
