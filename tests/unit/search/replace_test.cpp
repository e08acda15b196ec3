// Find and replace: the questions, the replacement in memory and in TEST.cif, the check of
// each match, the edit of a found entry, and what a failing disk does. TEST.cif never loses or
// gains a record.
#include "records/data_files.h"
#include "search/search_records.h"
#include "search_fixture.h"
#include "support/faulty_io.h"
#include "support/keys.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using records::ContactRecord;
using searchtest::BlackOnBrightWhite;
using searchtest::BlackOnLightCyan;
using searchtest::BrightWhiteOnBlack;
using searchtest::ClearField;
using searchtest::Enter;
using searchtest::Esc;
using searchtest::Page;
using searchtest::RedOnLightCyan;
using searchtest::SortScreen;
using testsupport::MakeRecord;

using namespace testsupport::keys;
// The ticks of a one-second pause.
constexpr std::uint32_t OneSecondTicks = 18;

std::vector<ContactRecord> People()
{
    return {
        MakeRecord({"Mary Jones", "", "", "", "", "", "", "info"}),
        MakeRecord({"Jones Jones"}),
        MakeRecord({"Ann Lee", "", "", "", "", "(555) 123-4567"}),
        MakeRecord({"Mary Elizabeth Jones Smithers"}),
        MakeRecord({"Acme Corp", "", "", "", "Attn Jones", "", "", "info"}),
    };
}

std::vector<Page> Pages()
{
    const auto people = People();
    return {
        {records::InfoKeyOfRecord(people[0], records::NameOrder::First), {"Mary's page"}},
        {records::InfoKeyOfRecord(people[4], records::NameOrder::First), {"Acme's page"}},
    };
}

std::string ScreenText(const SortScreen& s)
{
    return testsupport::DumpScreen(s.rig.machine->video.cells, false);
}

// The keys of the pages of TEST.inf, trimmed.
std::vector<std::string> PageKeysOnDisk(const SortScreen& s)
{
    const std::string bytes = s.rig.dir.Read("TEST.inf");
    std::vector<std::string> keys;
    for (std::size_t at = 0; at + records::InfoRecordBytes <= bytes.size();
         at += records::InfoRecordBytes) {
        keys.push_back(searchtest::Trim(bytes.substr(at, records::InfoKeyBytes)));
    }
    return keys;
}

// Field `field` of every record of TEST.cif, trimmed.
std::vector<std::string> FieldOnDisk(const SortScreen& s, int field)
{
    std::vector<std::string> out;
    for (const auto& r : s.OnDisk()) {
        out.push_back(searchtest::Trim(r.FieldText(field).Text()));
    }
    return out;
}

std::vector<std::string> FieldInTable(const SortScreen& s, int field)
{
    std::vector<std::string> out;
    for (int k = 1; k <= s.m.recordCount; ++k) {
        out.push_back(s.FieldOf(k, field));
    }
    return out;
}

// The keys of find and replace up to the verify question: the search text, R, the
// replacement and the answer.
void TypeReplace(SortScreen& s, const std::string& find, const std::string& replacement,
                 const std::string& verify)
{
    s.rig.keys.TypeText(find);
    s.rig.keys.Type({Enter, "r"});
    s.rig.keys.TypeText(replacement);
    s.rig.keys.Type({Enter, verify});
}

void RunReplace(SortScreen& s, int category)
{
    s.p.shell.replaceMode = true;
    search::SearchRecords(s.p, category);
}

TEST(Replace, AsksReplaceOrEditWithTheLettersInRed)
{
    SortScreen s(People(), Pages());
    std::string box;
    std::string row1;
    std::string row2;
    std::vector<std::uint8_t> attrs;
    std::string replaceBox;
    std::string verifyBox;
    s.rig.keys.TypeText("jones");
    s.rig.keys.Check([&] { box = ScreenText(s); });
    s.rig.keys.Type({Enter});
    s.rig.keys.Check([&] {
        row1 = s.rig.Text(1, 53, 26);
        row2 = s.rig.Text(2, 53, 26);
        attrs = {s.rig.Attr(1, 53), s.rig.Attr(1, 54), s.rig.Attr(1, 55),
                 s.rig.Attr(2, 53), s.rig.Attr(2, 54), s.rig.Attr(2, 55)};
    });
    s.rig.keys.Type({"x", "R"});
    s.rig.keys.Check([&] { replaceBox = ScreenText(s); });
    s.rig.keys.Type({Enter});
    s.rig.keys.Check([&] { verifyBox = ScreenText(s); });
    s.rig.keys.Type({Esc});

    RunReplace(s, 1);

    EXPECT_NE(box.find(" Search List "), std::string::npos) << box;
    EXPECT_NE(box.find(" Enter the String, Code, Word, or Phrase to Search for."),
              std::string::npos);
    EXPECT_EQ(box.find("Exclusive"), std::string::npos) << "no \"!\" in replace mode";
    EXPECT_EQ(row1, "(R)eplace                 ");
    EXPECT_EQ(row2, "(E)dit entry              ");
    EXPECT_EQ(attrs,
              (std::vector<std::uint8_t>{BlackOnLightCyan, RedOnLightCyan, BlackOnLightCyan,
                                         BlackOnLightCyan, RedOnLightCyan, BlackOnLightCyan}));
    EXPECT_NE(replaceBox.find(" Enter the Code, Word, or Phrase to Replace with."),
              std::string::npos)
        << replaceBox;
    EXPECT_NE(verifyBox.find(" Verify "), std::string::npos) << verifyBox;
    EXPECT_NE(verifyBox.find(" Verify Each Match Before Replacing ?"), std::string::npos);
    EXPECT_NE(verifyBox.find("( Y / N )"), std::string::npos);
    // ESC at the verify question ends it: nothing replaced.
    EXPECT_TRUE(s.OnDisk() == People());
    EXPECT_FALSE(s.p.shell.replaceMode);
    EXPECT_EQ(s.rig.keys.StepsLeft(), 0u);
}

// Without verifying, every match is replaced in the table and in its record on disk, in its
// place; a changed name or attention takes its page along.
TEST(Replace, WithoutVerifyingChangesEachMatchInMemoryAndOnDisk)
{
    struct Case {
        int category;
        const char* find;
        const char* replacement;
        std::vector<std::string> field; // the category's field of each record afterwards
        std::vector<std::string> pageKeys;
        const char* shown; // the count at row 8; null: "No matches"
    };
    const std::string mary = "Mary Jones";
    const std::string acme = records::InfoKeyOfRecord(People()[4], records::NameOrder::First);
    const std::string acmeSmith = acme.substr(0, acme.find('*')) + "*smith";
    const Case cases[] = {
        {1,
         "jones",
         "Brown",
         {"Mary Brown", "Brown Jones", "Ann Lee", "Mary Elizabeth Brown Smithers", "Acme Corp"},
         {"Mary Brown", searchtest::Trim(acme)},
         " 3"},
        {1,
         "jones",
         "Abcdefghijklmnopqrstuvwx",
         {"Mary Abcdefghijklmnopqrstuvwx", "Abcdefghijklmnopqrstuvwx Jones", "Ann Lee",
          std::string("Mary Elizabeth Abcdefghijklmnopqrstuvwx Smithers").substr(0, 37),
          "Acme Corp"},
         {"Mary Abcdefghijklmnopqrstuvwx", searchtest::Trim(acme)},
         " 3"},
        {5,
         "jones",
         "Smith",
         {"", "", "", "", "Attn Smith"},
         {mary, searchtest::Trim(acmeSmith)},
         " 1"},
        {6, "555", "777", {"", "", "(777) 123-4567", "", ""}, {mary, searchtest::Trim(acme)}, " 1"},
        {6,
         "123-4567",
         "1",
         {"", "", "(555) 123-4567", "", ""},
         {mary, searchtest::Trim(acme)},
         nullptr},
        {1,
         "mary jones",
         "Ann",
         {"Mary Jones", "Jones Jones", "Ann Lee", "Mary Elizabeth Jones Smithers", "Acme Corp"},
         {mary, searchtest::Trim(acme)},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.category) + " " + c.find + " -> " + c.replacement);
        SortScreen s(People(), Pages());
        TypeReplace(s, c.find, c.replacement, "n");

        RunReplace(s, c.category);

        EXPECT_EQ(FieldInTable(s, c.category), c.field);
        EXPECT_EQ(FieldOnDisk(s, c.category), c.field) << "the same records, in their places";
        EXPECT_TRUE(s.OnDisk() ==
                    std::vector<ContactRecord>(s.m.records.begin() + 1, s.m.records.begin() + 6));
        EXPECT_EQ(PageKeysOnDisk(s), c.pageKeys);
        for (int k = 1; k <= s.m.infoCount; ++k) {
            EXPECT_EQ(searchtest::Trim(s.m.infoIndex[std::size_t(k)].Text()),
                      c.pageKeys[std::size_t(k - 1)])
                << "the index knows the new key";
        }
        if (c.shown != nullptr) {
            EXPECT_EQ(s.rig.Text(7, 53, 23), "Number of matches found");
            EXPECT_EQ(s.rig.Text(8, 63, 3), std::string(c.shown) + " ");
            EXPECT_EQ(s.Ticks(), OneSecondTicks);
        } else {
            EXPECT_EQ(s.rig.Text(7, 53, 23), "  No matches were found");
            EXPECT_EQ(s.Ticks(), 3 * OneSecondTicks) << "one second, then two";
        }
        EXPECT_EQ(s.m.recordCount, 5) << "the table keeps all its records";
        EXPECT_FALSE(s.p.shell.replaceMode);
        EXPECT_EQ(s.rig.keys.StepsLeft(), 0u);
    }
}

TEST(Replace, VerifyingShowsEachMatchAndReplacesOnYes)
{
    SortScreen s(People(), Pages());
    TypeReplace(s, "jones", "Brown", "y");
    std::vector<std::string> fields;
    std::vector<std::uint8_t> fieldAttrs;
    std::string word;
    std::uint8_t wordAttr = 0;
    std::string question;
    std::uint8_t questionAttr = 0;
    s.rig.keys.Check([&] {
        for (int row = 1; row <= 8; ++row) {
            fields.push_back(s.rig.Text(row, 13, 37));
            fieldAttrs.push_back(s.rig.Attr(row, 30));
        }
        word = s.rig.Text(1, 18, 5);
        wordAttr = s.rig.Attr(1, 18);
        question = s.rig.Text(1, 53, 18);
        questionAttr = s.rig.Attr(1, 53);
    });
    s.rig.keys.Type({"x", "y", "n", "Y"});

    RunReplace(s, 1);

    ASSERT_EQ(fields.size(), 8u);
    for (int k = 1; k <= 8; ++k) {
        const std::string stored = People()[0].FieldText(k).Text();
        EXPECT_EQ(fields[std::size_t(k - 1)], k == 1 ? "Mary JONES" + stored.substr(10) : stored)
            << "row " << k;
        EXPECT_EQ(fieldAttrs[std::size_t(k - 1)], BlackOnBrightWhite) << "row " << k;
    }
    EXPECT_EQ(word, "JONES");
    EXPECT_EQ(wordAttr, BrightWhiteOnBlack);
    EXPECT_EQ(question, "Replace   (Y/N) ? ");
    EXPECT_EQ(questionAttr, BlackOnLightCyan);
    const std::vector<std::string> names = {"Mary Brown", "Jones Jones", "Ann Lee",
                                            "Mary Elizabeth Brown Smithers", "Acme Corp"};
    EXPECT_EQ(FieldInTable(s, 1), names);
    EXPECT_EQ(FieldOnDisk(s, 1), names);
    EXPECT_EQ(s.rig.keys.StepsLeft(), 0u);
}

// E: each match is shown and, on Y, edited from field 2; the edit goes to its record on disk.
TEST(Replace, EditEntryEditsTheFoundRecordOnDisk)
{
    SortScreen s(People(), Pages());
    s.rig.keys.TypeText("jones");
    s.rig.keys.Type({Enter, "e"});
    std::string question;
    std::string word;
    s.rig.keys.Check([&] {
        question = s.rig.Text(1, 53, 18);
        word = s.rig.Text(1, 18, 5);
    });
    s.rig.keys.Type({"y"});
    s.rig.keys.TypeText("9 New Rd");
    s.rig.keys.Type({Enter, Enter, Enter, Enter, Enter, Enter, Enter}); // fields 2..8
    s.rig.keys.Type({Esc});                                             // the page as it was
    s.rig.keys.Type({"n", "n"});

    RunReplace(s, 1);

    EXPECT_EQ(question, "Edit      (Y/N) ? ");
    EXPECT_EQ(word, "JONES");
    std::vector<ContactRecord> expected = People();
    expected[0].FieldText(records::AddressLine1).Assign("9 New Rd");
    EXPECT_TRUE(s.OnDisk() == expected);
    EXPECT_EQ(s.FieldOf(1, records::AddressLine1), "9 New Rd");
    const std::string acme = records::InfoKeyOfRecord(People()[4], records::NameOrder::First);
    EXPECT_EQ(PageKeysOnDisk(s), (std::vector<std::string>{"Mary Jones", searchtest::Trim(acme)}));
    EXPECT_EQ(s.p.shell.screen, state::Screen::Sort);
    EXPECT_TRUE(s.m.currentFile.empty()) << "the table is still a search result";
    EXPECT_EQ(s.rig.keys.StepsLeft(), 0u);
}

// Codes added in the code panel while a found entry is edited belong to the source file: they
// are in TEST.mgr when the step ends, whether the edit was saved or abandoned, and the table
// is marked as it was before.
TEST(Replace, CodesAddedWhileEditingAnEntryReachTheCodeFile)
{
    struct Case {
        const char* what;
        std::vector<std::string> afterTab;
        const char* address; // field 2 afterwards
    };
    const Case cases[] = {
        {"saved", {Enter, Enter, Enter, Enter, Enter, Enter, Enter, Esc}, "FRN"},
        {"abandoned", {Esc}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SortScreen s(People(), Pages());
        // The panel as it adds a code and picks it.
        s.p.hooks.runCodePanel = [](state::Program& p) {
            auto& m = p.model;
            m.codeCount = std::int16_t(m.codeCount + 1);
            m.codes[std::size_t(m.codeCount)].Assign("Friends                         FRN");
            m.unsavedChanges = true;
            p.shell.pickedCode = "FRN";
        };
        s.rig.keys.TypeText("lee");
        s.rig.keys.Type({Enter, "e", "y", Tab});
        s.rig.keys.Type(c.afterTab);

        RunReplace(s, 1);

        const std::string mgr = s.rig.dir.Read("TEST.mgr");
        EXPECT_NE(mgr.find("Friends                         FRN"), std::string::npos) << mgr;
        EXPECT_EQ(mgr.size() % records::CodeEntryBytes, 0u);
        EXPECT_FALSE(s.m.unsavedChanges) << "as it was before the edit";
        EXPECT_EQ(s.FieldOf(3, records::AddressLine1), c.address);
        EXPECT_EQ(FieldOnDisk(s, records::AddressLine1)[2], c.address);
        EXPECT_EQ(s.OnDisk().size(), 5u);
        EXPECT_EQ(s.rig.keys.StepsLeft(), 0u);
    }
}

// A write that fails is told in the file error box, and no match is replaced: the records and
// the pages stay as the file holds them, in the table too, so that a second replace cannot add
// a copy of a record to the file.
TEST(Replace, AFailedWriteIsToldAndNoMatchIsReplaced)
{
    auto io = std::make_shared<testsupport::FaultyIo>();
    testsupport::RigOptions options;
    options.io = io;
    SortScreen s(People(), Pages(), records::NameOrder::First, options);
    io->faults = {{testsupport::Call::Write, EIO, false, ".tmp"}};
    TypeReplace(s, "jones", "Brown", "n");
    std::string box;
    s.rig.keys.Check([&] { box = ScreenText(s); });
    s.rig.keys.Type({" "});

    RunReplace(s, 1);

    EXPECT_EQ(io->fired, 1);
    EXPECT_NE(box.find("File Error"), std::string::npos) << box;
    EXPECT_NE(box.find("TEST.CIF"), std::string::npos) << box;
    const std::vector<std::string> names = {"Mary Jones", "Jones Jones", "Ann Lee",
                                            "Mary Elizabeth Jones Smithers", "Acme Corp"};
    EXPECT_EQ(FieldOnDisk(s, 1), names);
    EXPECT_EQ(FieldInTable(s, 1), names) << "the table shows what the file holds";
    EXPECT_EQ(PageKeysOnDisk(s)[0], "Mary Jones") << "the page keeps its record's key";
    EXPECT_EQ(ScreenText(s).find("File Error"), std::string::npos) << "the box is gone";

    // The same replace again, on a disk that works: every match once, no record added.
    TypeReplace(s, "jones", "Brown", "n");
    RunReplace(s, 1);

    EXPECT_EQ(FieldOnDisk(s, 1),
              (std::vector<std::string>{"Mary Brown", "Brown Jones", "Ann Lee",
                                        "Mary Elizabeth Brown Smithers", "Acme Corp"}));
    EXPECT_EQ(PageKeysOnDisk(s)[0], "Mary Brown") << "the page follows its record";
    EXPECT_EQ(s.rig.keys.StepsLeft(), 0u);
}

// The same for an edited entry whose write fails: its key (the attention) changed, and a later
// replace must still find its copy in the file.
TEST(Replace, AnEditedEntryWhoseWriteFailedIsNotAddedAgainLater)
{
    auto io = std::make_shared<testsupport::FaultyIo>();
    testsupport::RigOptions options;
    options.io = io;
    SortScreen s(People(), Pages(), records::NameOrder::First, options);
    io->faults = {{testsupport::Call::Write, EIO, false, ".tmp"}};
    s.rig.keys.TypeText("jones");
    s.rig.keys.Type({Enter, "e", "y", Enter, Enter, Enter}); // to field 5
    s.rig.keys.TypeText("Attn Ray");
    s.rig.keys.Type({Enter, Enter, Enter, Enter});
    std::string box;
    s.rig.keys.Check([&] { box = ScreenText(s); });
    s.rig.keys.Type({" ", Esc, "n", "n"});

    RunReplace(s, 1);

    EXPECT_EQ(io->fired, 1);
    EXPECT_NE(box.find("File Error"), std::string::npos) << box;
    EXPECT_TRUE(s.OnDisk() == People());
    EXPECT_EQ(s.FieldOf(1, records::Attention), "") << "the table shows what the file holds";

    TypeReplace(s, "jones", "Brown", "n");
    RunReplace(s, 1);

    EXPECT_EQ(FieldOnDisk(s, 1),
              (std::vector<std::string>{"Mary Brown", "Brown Jones", "Ann Lee",
                                        "Mary Elizabeth Brown Smithers", "Acme Corp"}));
    EXPECT_EQ(s.rig.keys.StepsLeft(), 0u);
}

// A replace in a narrowed table, or over records that are alike, writes each record over its
// own copy: the file keeps every record and gains none.
TEST(Replace, TheFileKeepsEveryRecord)
{
    struct Case {
        const char* what;
        std::vector<ContactRecord> records;
        const char* narrowBy; // a search of category 1 first; null: none
        const char* find;
        const char* replacement;
        std::vector<std::string> names; // TEST.cif afterwards
    };
    const Case cases[] = {
        {"a narrowed table",
         People(),
         "jones",
         "mary",
         "Ann",
         {"Ann Jones", "Jones Jones", "Ann Lee", "Ann Elizabeth Jones Smithers", "Acme Corp"}},
        {"twins",
         {MakeRecord({"Mary Jones"}), MakeRecord({"Bob Lee"}), MakeRecord({"Mary Jones"})},
         nullptr,
         "jones",
         "Brown",
         {"Mary Brown", "Bob Lee", "Mary Brown"}},
        {"a name made equal to another's",
         {MakeRecord({"Mary Jones", "1 Elm St"}), MakeRecord({"Mary Brown", "2 Oak St"})},
         nullptr,
         "jones",
         "Brown",
         {"Mary Brown", "Mary Brown"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SortScreen s(c.records);
        if (c.narrowBy != nullptr) {
            s.rig.keys.TypeText(c.narrowBy);
            s.rig.keys.Type({Enter});
            search::SearchRecords(s.p, 1);
            ASSERT_LT(s.m.recordCount, int(c.records.size()));
        }
        TypeReplace(s, c.find, c.replacement, "n");

        RunReplace(s, 1);

        EXPECT_EQ(FieldOnDisk(s, 1), c.names);
        const std::vector<ContactRecord> onDisk = s.OnDisk();
        ASSERT_EQ(onDisk.size(), c.records.size());
        for (std::size_t k = 0; k < c.records.size(); ++k) {
            const ContactRecord& before = c.records[k];
            const ContactRecord& after = onDisk[k];
            for (int f = 2; f <= records::FieldCount; ++f) {
                EXPECT_EQ(after.FieldText(f), before.FieldText(f))
                    << "record " << k + 1 << " field " << f;
            }
        }
        EXPECT_EQ(s.rig.keys.StepsLeft(), 0u);
    }
}

} // namespace
