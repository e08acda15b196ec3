// One export of several data files (or of every data file of the catalogue) into one vCard,
// CSV or LDIF file or one vdir, and the command lines of the export and the sync.
#include "command_rig.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using testsupport::FilesIn;
using testsupport::VcardOf;

// Starts each test with three catalogued data files holding four records: two in FRIENDS, one each
// in WORK and CLUB. The counts in the tests follow from these.
class ExportMany : public testsupport::CommandRig {
protected:
    void SetUp() override
    {
        // A failing ASSERT in ImportCards leaves just that helper, so the later imports still run,
        // but GoogleTest then skips the test body.
        ImportCards("FRIENDS", VcardOf("Ann Lee", "CATEGORIES:Golf\r\n") + VcardOf("Bo Ek"));
        ImportCards("WORK", VcardOf("Cy Po", "ORG:Acme\r\n"));
        ImportCards("CLUB", VcardOf("Di Ra"));
    }
    static std::size_t Count(const std::string& text, const std::string& what)
    {
        std::size_t n = 0;
        // The search resumes one character after the last match, so overlapping matches count too,
        // and it ends when find gives npos.
        for (std::size_t at = text.find(what); at != std::string::npos;
             at = text.find(what, at + 1)) {
            ++n;
        }
        return n;
    }
};

TEST_F(ExportMany, TheDataFilesNamedGoIntoOneFileInTheirOrder)
{
    // WORK is named first though FRIENDS was imported first, so the order checked below can come
    // only from the command line. The lower-case name must find the set as well, and the message
    // gives it as FRIENDS.
    ASSERT_EQ(Run({"export", "WORK", "friends", "out.vcf"}), 0) << err.str();
    const std::string cards = Data("out.vcf");
    EXPECT_EQ(Count(cards, "BEGIN:VCARD"), 3u);
    EXPECT_LT(cards.find("FN:Cy Po"), cards.find("FN:Ann Lee"));
    EXPECT_NE(cards.find("CATEGORIES:Golf"), std::string::npos) << "each set's own codes";
    EXPECT_NE(out.str().find("Exported 3 records of WORK and FRIENDS"), std::string::npos)
        << out.str();

    ASSERT_EQ(Run({"export", "--all", "all.csv"}), 0) << err.str();
    const std::string csv = Data("all.csv");
    EXPECT_EQ(Count(csv, "\n"), 5u) << "one header, four rows: " << csv;
    for (const char* name : {"Ann Lee", "Bo Ek", "Cy Po", "Di Ra"}) {
        EXPECT_NE(csv.find(name), std::string::npos) << name;
    }
    ASSERT_EQ(Run({"export", "--all", "all.ldif"}), 0) << err.str();
    // The leading newline keeps a "dn: " inside a line from counting. It also means that the first
    // entry needs a line before it for the count to reach 4.
    EXPECT_EQ(Count(Data("all.ldif"), "\ndn: "), 4u);
    ASSERT_EQ(Run({"export", "FRIENDS", "friends.vcf"}), 0) << "the one-set form stays";
    EXPECT_EQ(Count(Data("friends.vcf"), "BEGIN:VCARD"), 2u);
}

TEST_F(ExportMany, ADataFileThatCannotBeReadLeavesTheOutputAsItWas)
{
    rig.dir.Write("out.vcf", "old");
    // FRIENDS can be read and comes before the missing set, so an export that wrote as it went
    // would already have replaced "old".
    EXPECT_EQ(Run({"export", "FRIENDS", "NOSET", "out.vcf"}), 1);
    EXPECT_NE(err.str().find("no data file NOSET"), std::string::npos) << err.str();
    EXPECT_EQ(Data("out.vcf"), "old");
    // A catalogued set whose files are gone: --all names it and writes nothing, and deletes
    // no card of it.
    ASSERT_EQ(Run({"export", "--all", "--vdir", "cards"}), 0) << err.str();
    const auto cards = FilesIn(Path("cards"));
    // Removing the .cif alone leaves CLUB in the catalogue, so --all still asks for it.
    fs::remove(Path("CLUB.cif"));
    EXPECT_EQ(Run({"export", "--all", "out.vcf"}), 1);
    EXPECT_NE(err.str().find("no data file CLUB"), std::string::npos) << err.str();
    EXPECT_EQ(Data("out.vcf"), "old");
    // If the unreadable CLUB passed for an empty set, the card of Di Ra would look like one that
    // no set has, and --delete would remove it. Comparing the whole map catches a changed, added
    // or lost card.
    EXPECT_EQ(Run({"export", "--all", "--vdir", "cards", "--delete"}), 1);
    EXPECT_EQ(FilesIn(Path("cards")), cards);
}

TEST_F(ExportMany, OneVdirTakesTheCardsOfEveryDataFileAndDeletesOnlyWhatNoneHas)
{
    ASSERT_EQ(Run({"export", "--all", "--vdir", "cards"}), 0) << err.str();
    EXPECT_EQ(FilesIn(Path("cards")).size(), 4u);
    // Again: every card is found, whichever set its record is in.
    ASSERT_EQ(Run({"export", "--all", "--vdir", "cards", "--delete"}), 0) << err.str();
    EXPECT_NE(out.str().find("0 written, 4 unchanged, 0 removed"), std::string::npos) << out.str();
    // Two of the sets: --delete removes the cards of the third only.
    ASSERT_EQ(Run({"export", "FRIENDS", "WORK", "--vdir", "cards", "--delete"}), 0);
    EXPECT_NE(out.str().find("1 removed"), std::string::npos) << out.str();
    const auto left = FilesIn(Path("cards"));
    EXPECT_EQ(left.size(), 3u);
    // The cards are told apart by their contents, so the test doesn't depend on how the files of a
    // vdir are named.
    for (const auto& [name, bytes] : left) {
        EXPECT_EQ(bytes.find("Di Ra"), std::string::npos) << name;
    }
}

// Exit code 2 stands for a command line that can't be carried out as written, against 1 for an
// export that was tried and failed.
TEST_F(ExportMany, CommandLinesThatAreNone)
{
    struct Case {
        std::vector<std::string> args;
        // A fragment to look for in the error output, not the whole text.
        const char* message;
    };
    const Case cases[] = {
        {{"export", "--all", "FRIENDS", "out.vcf"}, "either data file names or --all"},
        {{"export", "out.vcf"}, "DATANAME... and FILE"},
        {{"export", "--vdir", "cards"}, "beside --vdir DIR"},
        {{"export", "--all", "--delete", "out.vcf"}, "--delete goes with --vdir"},
        {{"sync", "FRIENDS"}, "one data file name and --vdir DIR"},
        {{"sync", "FRIENDS", "WORK", "--vdir", "cards"}, "one data file name and --vdir DIR"},
        {{"sync", "FRIENDS", "--vdir", "cards", "--prefer", "phone"}, "tessaly or vdir"},
        {{"sync", "FRIENDS", "--vdir", "cards", "--all"}, "unknown option"},
    };
    for (const Case& c : cases) {
        // The label needs at least two arguments in each case. The second is enough to tell
        // roughly which case failed.
        EXPECT_EQ(Run(c.args), 2) << c.args[1];
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
    // The cases share one working directory, so a single look at the end shows that none of them
    // created an output before it was refused.
    EXPECT_FALSE(fs::exists(Path("out.vcf")));
    EXPECT_FALSE(fs::exists(Path("cards")));
}

} // namespace
