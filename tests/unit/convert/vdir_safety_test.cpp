// A vdir export never writes outside the vdir, never waits on a name that is not a regular
// file, and clears away its own temporaries that a kill left there, and only those.
#include "command_rig.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using testsupport::FilesIn;
using testsupport::SlurpFile;
using testsupport::VcardOf;

class VdirSafety : public testsupport::CommandRig {
protected:
    // A vdir of the list's two cards; the file names of Ann's and Bo's cards.
    void MakeVdir(const std::string& vdir, std::string& ann, std::string& bo)
    {
        ImportCards("LIST", VcardOf("Ann Lee", "TEL:1\r\n") + VcardOf("Bo Ek"));
        ASSERT_EQ(Run({"export", "LIST", "--vdir", vdir}), 0) << err.str();
        for (const auto& [name, bytes] : FilesIn(Path(vdir))) {
            (bytes.find("FN:Ann Lee") != std::string::npos ? ann : bo) = name;
        }
        ASSERT_FALSE(ann.empty());
        ASSERT_FALSE(bo.empty());
    }
};

struct PlantCase {
    const char* what;
    bool atAnn; // at the name of a card that is there (else at one the export makes anew)
    enum { LinkOut, DanglingLinkOut, Fifo } kind;
};

TEST_F(VdirSafety, ANameThatIsNoRegularFileIsNeitherWrittenThroughNorWaitedOn)
{
    const PlantCase cases[] = {
        {"a link at a card's name to a file outside", true, PlantCase::LinkOut},
        {"a link at a new card's name to a file outside", false, PlantCase::LinkOut},
        {"a link at a new card's name to nothing outside", false, PlantCase::DanglingLinkOut},
        {"a FIFO at a new card's name", false, PlantCase::Fifo},
    };
    int n = 0;
    for (const PlantCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string vdir = "cards" + std::to_string(++n);
        std::string ann;
        std::string bo;
        MakeVdir(vdir, ann, bo);
        const fs::path outside = Path("outside" + std::to_string(n) + ".vcf");
        const std::string victim = "not a card of the vdir\n";
        const fs::path at = Path(vdir) / (c.atAnn ? ann : bo);
        fs::remove(at);
        if (c.kind == PlantCase::LinkOut) {
            std::ofstream(outside, std::ios::binary) << victim;
            fs::create_symlink(outside, at);
        } else if (c.kind == PlantCase::DanglingLinkOut) {
            fs::create_symlink(outside, at);
        } else {
            ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
        }
        // Ann's phone changed, so her card is written again; Bo's card is written anew.
        ImportCards("LIST", VcardOf("Ann Lee", "TEL:2\r\n") + VcardOf("Bo Ek"));

        EXPECT_EQ(Run({"export", "LIST", "--vdir", vdir}), 1);
        EXPECT_NE(err.str().find(at.filename().string()), std::string::npos) << err.str();
        EXPECT_NE(err.str().find("not a regular file"), std::string::npos) << err.str();
        if (c.kind == PlantCase::DanglingLinkOut) {
            EXPECT_FALSE(fs::exists(outside));
        } else if (c.kind == PlantCase::LinkOut) {
            EXPECT_EQ(SlurpFile(outside), victim);
        }
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(at)))
            << "the planted name was replaced";
        // The other card was written all the same.
        const auto cards = FilesIn(Path(vdir));
        ASSERT_EQ(cards.size(), 1u);
        EXPECT_NE(cards.begin()->second.find(c.atAnn ? "FN:Bo Ek" : ":2\r\n"), std::string::npos);
    }
}

TEST_F(VdirSafety, AFifoAmongTheCardsIsPassedOver)
{
    std::string ann;
    std::string bo;
    MakeVdir("cards", ann, bo);
    const fs::path fifo = Path("cards/phone.vcf");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto before = FilesIn(Path("cards"));
    EXPECT_EQ(Run({"export", "LIST", "--vdir", "cards"}), 0) << err.str();
    EXPECT_EQ(FilesIn(Path("cards")), before);
    EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
    // And the import of the folder reads the cards and passes over the FIFO.
    EXPECT_EQ(Run({"import", "--vdir", "cards", "BACK"}), 0) << err.str();
    EXPECT_EQ(Data("BACK.cif"), Data("LIST.cif"));
}

TEST_F(VdirSafety, TheExportRemovesItsOwnOldTemporariesAndNothingElse)
{
    std::string ann;
    std::string bo;
    MakeVdir("cards", ann, bo);
    const fs::path dir = Path("cards");
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    auto plant = [&](const std::string& name, bool aged) {
        std::ofstream(dir / name, std::ios::binary) << "left by a kill";
        if (aged) {
            fs::last_write_time(dir / name, old);
        }
        return dir / name;
    };
    const fs::path leftover = plant(".~tsy0123456789.tmp", true);
    const fs::path fresh = plant(".~tsy9876543210.tmp", false);
    const fs::path others = plant(".vdirsyncer-temp.vcf.tmp", true);
    const fs::path hidden = plant(".hidden", true);
    fs::create_symlink(Path("outside.tmp"), dir / ".~tsyaaaaaaaaaa.tmp");

    ASSERT_EQ(Run({"export", "LIST", "--vdir", "cards"}), 0) << err.str();
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_TRUE(fs::exists(fresh)) << "a temporary under a minute old may be another's save";
    EXPECT_TRUE(fs::exists(others));
    EXPECT_TRUE(fs::exists(hidden));
    EXPECT_TRUE(fs::is_symlink(dir / ".~tsyaaaaaaaaaa.tmp"));
}

TEST_F(VdirSafety, ACardNameWithABackslashLeadsNowhereElse)
{
    // Paths of the file service take a backslash as a separator: "..\\ann.vcf" in the vdir
    // must not be read or written as ann.vcf beside it.
    std::string ann;
    std::string bo;
    MakeVdir("cards", ann, bo);
    const std::string stale = VcardOf("Ann Lee", "TEL:0\r\n");
    rig.dir.Write("cards/..\\ann.vcf", stale);
    rig.dir.Write("ann.vcf", stale);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"export", "LIST", "--vdir", "cards", "--delete"},
          std::vector<std::string>{"sync", "LIST", "--vdir", "cards", "--delete"}}) {
        Run(args);
        EXPECT_NE((args[0] == "export" ? err : out).str().find("a backslash"), std::string::npos)
            << args[0] << ": " << out.str() << err.str();
        EXPECT_EQ(SlurpFile(Path("ann.vcf")), stale) << args[0];
        EXPECT_EQ(SlurpFile(Path("cards/..\\ann.vcf")), stale) << args[0];
    }
    EXPECT_EQ(Run({"sync", "LIST", "--vdir", "a\\b"}), 1);
    EXPECT_FALSE(fs::exists(Path("a\\b")) || fs::exists(Path("a/b")));
}

} // namespace
