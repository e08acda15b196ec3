// The commands on a working directory: imports written as data file sets with their
// catalogue entries, exports read back, vdirs kept in step, and failures that leave the data
// directory as it was.
#include "convert/command_line.h"
#include "support/faulty_io.h"
#include "support/storage_rig.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace convert;

// Binary mode keeps the CR LF pairs and the fixed record widths byte for byte on every platform. A
// file that cannot be opened gives an empty string here, not a failure.
std::string Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every file below the directory with its bytes (lock files aside: they stay empty).
std::map<std::string, std::string> Snapshot(const fs::path& dir)
{
    // The keys are paths relative to dir and the map is sorted, so two snapshots compare with ==
    // whatever order the directory iterator used, and a test can pick out its own inputs by the
    // prefix "in/".
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (e.is_regular_file() && e.path().extension() != ".lck") {
            files[fs::relative(e.path(), dir).string()] = Slurp(e.path());
        }
    }
    return files;
}

// The name goes into FN alone; there is no N property. The text in more lands straight before
// END:VCARD, so it must be whole lines that each end in CR LF, such as "TEL:1\r\n". An empty name
// gives a card whose FN has no value, which BadInputChangesNothing uses.
std::string Card(const std::string& name, const std::string& more = "")
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:" + name + "\r\n" + more + "END:VCARD\r\n";
}

// The commands run inside the test process through RunCommandLine, against the data directory of
// the rig. GoogleTest builds a new fixture for each test, so no set or catalogue entry passes from
// one test to the next, while the runs within one test build on each other's files.
class Commands : public ::testing::Test {
protected:
    testsupport::StorageRig rig;
    std::ostringstream out;
    std::ostringstream err;

    int Run(std::vector<std::string> args)
    {
        // Both streams are emptied first, so after a run they hold the text of that command alone
        // and a search cannot match what an earlier one said.
        out.str("");
        err.str("");
        Environment env{*rig.files, rig.notices, out, err, rig.clock};
        env.workingDirectory = rig.dir.path().string();
        const std::string root = rig.dir.path().string();
        // Maps a host path to a service path by putting the rig's directory at the root of drive
        // C: the host file LIST.cif in that directory becomes C:\LIST.cif. The root is captured by
        // value, so the function does not depend on the local variable.
        env.servicePath = [root](const std::string& host) {
            return "C:\\" + fs::relative(host, root).string();
        };
        return RunCommandLine(args, env);
    }
    // Writes an input file below in/, apart from the data files, and returns its host path ready
    // to be an argument. Tests that compare snapshots can then drop these files by name.
    std::string Input(const std::string& name, const std::string& bytes)
    {
        return rig.dir.Write("in/" + name, bytes).string();
    }
    std::string Data(const std::string& name) { return Slurp(rig.dir.path() / name); }
};

TEST_F(Commands, ImportWritesTheSetAndItsCatalogueEntry)
{
    // Ann comes first in the input but sorts after Bo by last name, so the order of the stored
    // records shows that the import sorts. Ann alone has a category and a second note line, which
    // gives one code and one information page for the two records.
    const std::string file =
        Input("a.vcf", Card("Ann Lee", "CATEGORIES:Friends\r\nNOTE:first\\nsecond\r\n") +
                           Card("Bo Ek", "TEL:555-1\r\n"));
    // The set name is given in small letters, and the files and the catalogue entry are looked up
    // as LIST: the import turns the name into capitals.
    ASSERT_EQ(Run({"import", "--order", "last", file, "list"}), 0) << err.str();
    const std::string cif = Data("LIST.cif");
    // A record takes 296 bytes, so the second one starts at offset 296.
    ASSERT_EQ(cif.size(), 2u * 296);
    EXPECT_EQ(cif.substr(0, 6), "Ek, Bo"); // last names first, sorted
    EXPECT_EQ(cif.substr(296, 9), "Lee, Ann ");
    // A code entry is the category filled up with dashes, then a blank and its first five letters
    // in capitals.
    EXPECT_EQ(Data("LIST.mgr"), "Friends------------------------ FRIEN");
    const std::string inf = Data("LIST.inf");
    // One page is 37 bytes followed by twelve lines of 80: 37 + 12 * 80 = 997. The first line of a
    // note stays off the page, so the text at offset 37 is the second line.
    ASSERT_EQ(inf.size(), 997u);
    EXPECT_EQ(inf.substr(37, 6), "second");
    const std::string catalogue = Data("mlstfn.mlt");
    // A catalogue entry takes 68 bytes: the name filled up to 8 characters, then the name order.
    ASSERT_EQ(catalogue.size(), 68u);
    EXPECT_EQ(catalogue.substr(0, 12), "LIST    last");
    EXPECT_NE(out.str().find("Imported 2 records into LIST"), std::string::npos);

    // Imported again in the other order: the entry changes its order and stays the only one.
    ASSERT_EQ(Run({"import", "--replace", "--order", "first", file, "LIST"}), 0) << err.str();
    // The 8 characters of the name and the 5 of "first" leave 55 blanks in the 68 bytes. Comparing
    // the whole file also shows that no second entry was added.
    EXPECT_EQ(Data("mlstfn.mlt"), "LIST    first" + std::string(55, ' '));
    EXPECT_EQ(Data("LIST.cif").substr(0, 8), "Ann Lee ");
}

TEST_F(Commands, TheReportCountsInTheSingularAndThePlural)
{
    struct Case {
        std::string cards;
        const char* imported;
        const char* exported;
    };
    // The cases cover none, one and several, and zero takes the plural. In the second case Bo
    // brings the codes A and B and a page, and Cy brings another page: 3 records, 2 codes, 2
    // pages.
    const Case cases[] = {
        {Card("Ann Lee", "CATEGORIES:Friends\r\nNOTE:first\\nsecond\r\n"),
         "Imported 1 record into LIST (1 code, 1 information page) in ",
         "Exported 1 record of LIST to "},
        {Card("Ann Lee") + Card("Bo Ek", "CATEGORIES:A,B\r\nNOTE:x\\ny\r\n") +
             Card("Cy Ur", "NOTE:x\\ny\r\n"),
         "Imported 3 records into LIST (2 codes, 2 information pages) in ",
         "Exported 3 records of LIST to "},
        {Card("Ann Lee"), "Imported 1 record into LIST (0 codes, 0 information pages) in ",
         "Exported 1 record of LIST to "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.imported);
        // The cases share one set name, so from the second one on the import needs --replace; in
        // the first, where no set exists yet, the option does no harm.
        ASSERT_EQ(Run({"import", "--replace", Input("a.vcf", c.cards), "LIST"}), 0) << err.str();
        EXPECT_NE(out.str().find(c.imported), std::string::npos) << out.str();
        ASSERT_EQ(Run({"export", "LIST", (rig.dir.path() / "out.vcf").string()}), 0) << err.str();
        EXPECT_NE(out.str().find(c.exported), std::string::npos) << out.str();
    }
}

TEST_F(Commands, ExportThenImportGivesTheSameRecords)
{
    // The contacts are chosen for what a conversion can easily lose: letters outside ASCII, a
    // second street line, a postcode with a blank in it, two categories, a note too long for its
    // lines that also has a page line, and a name of a single word.
    const std::string file = Input(
        "a.vcf", Card("Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m",
                      "ADR:;;Storgatan 1\\nFlat 2;Stockholm;;111 22;\r\nORG:Nordic AB\r\n"
                      "TEL:+46 70\r\nCATEGORIES:Friends,Book club\r\nNOTE:Likes coffee and a very "
                      "long note that runs over both notes lines and on\\nand a page line\r\n") +
                     Card("Mary Jones", "TITLE:Buyer\r\nADR:;;12 Oak;Springfield;IL;62701;\r\n") +
                     Card("Solo"));
    for (const char* order : {"first", "last"}) {
        const std::string a = std::string("A") + order[0];
        const std::string b = std::string("B") + order[0];
        ASSERT_EQ(Run({"import", "--order", order, file, a}), 0) << err.str();
        for (const char* format : {"vcf", "csv"}) {
            // The extension chooses the format, and the relative path is taken from the working
            // directory of the environment, not from that of the test process.
            const std::string exported = a + "." + format;
            ASSERT_EQ(Run({"export", a, exported}), 0) << err.str();
            // The same name order is given as for the first import, so that both sort and store
            // the names alike. The csv round meets the set that the vcf round left, hence
            // --replace.
            ASSERT_EQ(Run({"import", "--replace", "--order", order, exported, b}), 0) << err.str();
            EXPECT_EQ(Data(b + ".cif"), Data(a + ".cif")) << order << " " << format;
            EXPECT_EQ(Data(b + ".inf"), Data(a + ".inf")) << order << " " << format;
            EXPECT_EQ(Data(b + ".mgr"), Data(a + ".mgr")) << order << " " << format;
        }
    }
}

TEST_F(Commands, MoreThanFortyContactsAskSplitOrRefuse)
{
    std::string cards;
    for (int k = 0; k < 85; ++k) {
        // Numbers from 1000 up all have four digits, so sorting by name keeps the order of the
        // input and the last contact is Person 1084.
        cards += Card("Person " + std::to_string(1000 + k));
    }
    const std::string file = Input("many.vcf", cards);
    // Taken after the input was written, so the two snapshots can be compared without removing
    // anything.
    const auto before = Snapshot(rig.dir.path());
    // With neither --split nor --refuse-rest the import stops with code 1, names the option that
    // would help and writes nothing.
    EXPECT_EQ(Run({"import", file, "MANY"}), 1);
    EXPECT_NE(err.str().find("--split"), std::string::npos);
    EXPECT_EQ(Snapshot(rig.dir.path()), before);

    ASSERT_EQ(Run({"import", "--split", file, "MANY"}), 0) << err.str();
    // The 85 contacts are split 40 + 40 + 5. The first set keeps the plain name and the next ones
    // have 2 and 3 added to it; each has a catalogue entry of its own.
    EXPECT_EQ(Data("MANY.cif").size(), 40u * 296);
    EXPECT_EQ(Data("MANY2.cif").size(), 40u * 296);
    EXPECT_EQ(Data("MANY3.cif").size(), 5u * 296);
    EXPECT_EQ(Data("mlstfn.mlt").size(), 3u * 68);

    // Here the first 40 contacts are imported and the other 45 are named in the report. That
    // counts as success, so the code is 0.
    ASSERT_EQ(Run({"import", "--refuse-rest", file, "FEW"}), 0) << err.str();
    EXPECT_EQ(Data("FEW.cif").size(), 40u * 296);
    EXPECT_FALSE(fs::exists(rig.dir.path() / "FEW2.cif"));
    // The last contact of the input is looked for, which shows that the list of refused ones runs
    // to its end.
    EXPECT_NE(out.str().find("Person 1084"), std::string::npos);
}

TEST_F(Commands, SixteenHundredContactsFillFortyDataFiles)
{
    std::string cards;
    for (int k = 0; k < 1600; ++k) {
        // The two-line note gives every record an information page, so each .inf file must hold 40
        // pages of 997 bytes. Five-digit numbers keep the names in input order when sorted.
        cards += Card("Person " + std::to_string(10000 + k), "NOTE:a\\nb\r\n");
    }
    ASSERT_EQ(Run({"import", "--split", Input("all.vcf", cards), "ALL"}), 0) << err.str();
    for (int k = 1; k <= 40; ++k) {
        const std::string name = k == 1 ? "ALL" : "ALL" + std::to_string(k);
        EXPECT_EQ(Data(name + ".cif").size(), 40u * 296) << name;
        EXPECT_EQ(Data(name + ".inf").size(), 40u * 997) << name;
    }
    EXPECT_EQ(Data("mlstfn.mlt").size(), 40u * 68);
    // The catalogue is full now: a further import is refused whole.
    const auto before = Snapshot(rig.dir.path());
    EXPECT_EQ(Run({"import", Input("one.vcf", Card("Ann Lee")), "ONE"}), 1);
    EXPECT_NE(err.str().find("room for 40"), std::string::npos) << err.str();
    auto after = Snapshot(rig.dir.path());
    // The input of the refused import was written after the first snapshot, so it is taken out
    // before comparing.
    after.erase("in/one.vcf");
    EXPECT_EQ(after, before);
}

TEST_F(Commands, BadInputChangesNothing)
{
    const std::string good = Input("a.vcf", Card("Ann Lee"));
    ASSERT_EQ(Run({"import", good, "LIST"}), 0);
    std::string many;
    for (int k = 0; k < 41; ++k) {
        // One contact more than the 40 a data file holds, so a split needs a second set. For
        // EIGHTCHR that would be EIGHTCHR2 with 9 characters, one past the limit.
        many += Card("P" + std::to_string(k));
    }
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int code;
        const char* message;
    };
    // The calls to Input run while the table is built, so all inputs exist before the first
    // snapshot. Code 1 stands for a command that was understood but refused, code 2 for a command
    // line that is itself wrong.
    const Case cases[] = {
        {"a name too long", {"import", good, "TOOLONGNAME"}, 1, "1 to 8 letters and digits"},
        {"a name with a dot", {"import", good, "A.B"}, 1, "1 to 8 letters and digits"},
        {"an unreadable file", {"import", "in/missing.vcf", "NEW"}, 1, "cannot read"},
        {"a directory", {"import", "in", "NEW"}, 1, "is a directory"},
        {"an unknown format", {"import", Input("x.dat", "hello\n"), "NEW"}, 1, "unknown format"},
        {"no names", {"import", Input("e.vcf", Card("")), "NEW"}, 1, "no contact with a name"},
        {"an existing set", {"import", good, "LIST"}, 1, "exists already"},
        {"split names past 8 characters",
         {"import", "--split", Input("m.vcf", many), "EIGHTCHR"},
         1,
         "longer than 8"},
        {"an unknown option", {"import", "--frobnicate", good, "NEW"}, 2, "unknown option"},
        {"a missing operand", {"import", good}, 2, "takes FILE and DATANAME"},
        {"export of no set", {"export", "NOSET", "out.vcf"}, 1, "no data file NOSET"},
        {"export to an unknown format", {"export", "LIST", "out.txt"}, 1, "unknown format"},
    };
    for (const Case& c : cases) {
        const auto before = Snapshot(rig.dir.path());
        EXPECT_EQ(Run(c.args), c.code) << c.what;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << c.what << ": " << err.str();
        auto after = Snapshot(rig.dir.path());
        for (auto it = after.begin(); it != after.end();) {
            // erase returns the iterator after the removed entry, which is why the loop header has
            // no increment: advancing there as well would skip an entry.
            it = it->first.rfind("in/", 0) == 0 ? after.erase(it) : std::next(it);
        }
        for (auto it = before.begin(); it != before.end(); ++it) {
            if (it->first.rfind("in/", 0) != 0) {
                EXPECT_EQ(after[it->first], it->second) << c.what << ": " << it->first;
            }
        }
        // The loop above goes through the old files, so a new one would pass it unseen. Comparing
        // the counts, with the inputs left out on both sides, finds such a file.
        EXPECT_EQ(after.size(),
                  std::count_if(before.begin(), before.end(),
                                [](const auto& f) { return f.first.rfind("in/", 0) != 0; }))
            << c.what;
    }
}

TEST_F(Commands, AFailedWriteLeavesTheDataDirectoryAsItWas)
{
    const std::string file = Input("a.vcf", Card("Ann Lee"));
    ASSERT_EQ(Run({"import", file, "LIST"}), 0);
    // Snapshot passes over .lck files, so the lock file taken below does not show up as a change.
    const auto before = Snapshot(rig.dir.path());
    // Another copy of the program holds the set: the import with --replace must not write.
    platform::SetLock other;
    // The lock has to be held before the import starts, otherwise the refusal below would have no
    // cause; hence ASSERT and not EXPECT.
    ASSERT_EQ(other.Take((rig.dir.path() / "LIST.lck").string()), platform::LockOutcome::Held);
    EXPECT_EQ(Run({"import", "--replace", Input("b.vcf", Card("Bo Ek")), "LIST"}), 1);
    EXPECT_NE(err.str().find("nothing was written"), std::string::npos) << err.str();
    auto after = Snapshot(rig.dir.path());
    after.erase("in/b.vcf");
    EXPECT_EQ(after, before);
}

// Each round fails the k-th host call of an import into a new directory, then lets recovery run
// and looks at what is left. The rounds end when an import finishes with fewer than k calls, so
// every call it makes has had its turn.
TEST(ImportFaults, WhicheverHostCallFailsTheImportIsThereWholeOrNotAtAll)
{
    std::string cards;
    // 81 contacts make three sets of 40, 40 and 1 records, so a commit has several sets to keep
    // together.
    for (int k = 0; k < 81; ++k) {
        cards += Card("Person " + std::to_string(100 + k), "CATEGORIES:Friends\r\nNOTE:a\r\n");
    }
    const std::vector<std::string> sets = {"ALL", "ALL2", "ALL3"};
    bool completed = false;
    // The upper bound only keeps the loop from running on without end; if it is reached, the check
    // of completed after the loop fails.
    for (int k = 1; !completed && k < 2000; ++k) {
        SCOPED_TRACE("host call " + std::to_string(k) + " fails");
        auto io = std::make_shared<testsupport::FaultyIo>();
        testsupport::RigOptions options;
        options.io = io;
        testsupport::StorageRig rig(options);
        const std::string input = rig.dir.Write("in/all.vcf", cards).string();
        const auto before = Snapshot(rig.dir.path());
        std::ostringstream out;
        std::ostringstream err;
        Environment env{*rig.files, rig.notices, out, err, rig.clock};
        env.workingDirectory = rig.dir.path().string();
        // failAt counts from the creation of io, so the calls already made for the set-up are
        // added. After 5 such calls, k = 1 makes the sixth call fail, which is the first one of
        // the import.
        io->failAt = io->calls + k;
        const int code = RunCommandLine({"import", "--split", input, "ALL"}, env);
        // A count below failAt means that the chosen call was not reached and nothing failed. This
        // must be worked out before failAt is reset in the next line.
        completed = io->calls < io->failAt;
        // Zero turns the failures off, so that the recovery below works on a sound disk.
        io->failAt = 0;
        // What the next start sees, once it has finished what a journal names.
        rig.files->RollForward(".");
        auto after = Snapshot(rig.dir.path());
        // Files of the program's own at the top of the directory are left out: this test asks
        // about the data files, not about what remains beside them.
        std::erase_if(after, [](const auto& f) { return f.first.rfind(".~tsy", 0) == 0; });

        int whole = 0;
        for (const std::string& set : sets) {
            // The .cif file stands for its set: the .mgr and .inf files must be there exactly when
            // it is.
            const bool there = after.count(set + ".cif") != 0;
            EXPECT_EQ(there, after.count(set + ".mgr") != 0) << set;
            EXPECT_EQ(there, after.count(set + ".inf") != 0) << set;
            if (there) {
                EXPECT_EQ(after[set + ".cif"].size(), (set == "ALL3" ? 1u : 40u) * 296) << set;
                ++whole;
            }
        }
        EXPECT_TRUE(whole == 0 || whole == 3) << "a part of the import: " << whole << " sets";
        if (code == 0) {
            EXPECT_EQ(whole, 3);
            EXPECT_EQ(after["mlstfn.mlt"].size(), 3u * 68);
        } else if (whole == 0) {
            // Without any of the sets the directory must equal the one before the import, so a
            // catalogue file left behind would fail here too.
            EXPECT_EQ(after, before);
        } else {
            // The disk failed after the commit was decided: told, and catalogued all the same.
            EXPECT_NE(err.str().find("hold the imported records"), std::string::npos) << err.str();
            EXPECT_EQ(after["mlstfn.mlt"].size(), 3u * 68);
        }
    }
    EXPECT_TRUE(completed);
}

TEST_F(Commands, VdirExportUpdatesTheSameFilesAndDeletesOnlyWhenAsked)
{
    const std::string file =
        Input("a.vcf", Card("Ann Lee", "TEL:1\r\n") + Card("Bo Ek") + Card("Cy Po"));
    ASSERT_EQ(Run({"import", file, "LIST"}), 0);
    ASSERT_EQ(Run({"export", "LIST", "--vdir", "cards"}), 0) << err.str();
    const fs::path dir = rig.dir.path() / "cards";
    auto first = Snapshot(dir);
    ASSERT_EQ(first.size(), 3u);
    // A card the phone changed stays as the phone left it while the list does not change.
    const auto ann = std::find_if(first.begin(), first.end(), [](const auto& f) {
        return f.second.find("FN:Ann Lee") != std::string::npos;
    });
    ASSERT_NE(ann, first.end());
    std::string changed = ann->second;
    changed.replace(changed.find("TEL:1"), 5, "TEL:2");
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before the next export reads it.
    std::ofstream(dir / ann->first, std::ios::binary) << changed;
    ASSERT_EQ(Run({"export", "LIST", "--vdir", "cards"}), 0) << err.str();
    EXPECT_NE(out.str().find("0 written, 3 unchanged"), std::string::npos) << out.str();
    first[ann->first] = changed;
    EXPECT_EQ(Snapshot(dir), first);

    // Bo goes from the list: his card stays until --delete. Ann's telephone changes in the
    // list: her card follows, in the same file.
    ASSERT_EQ(Run({"import", "--replace",
                   Input("b.vcf", Card("Ann Lee", "TEL:3\r\n") + Card("Cy Po")), "LIST"}),
              0);
    ASSERT_EQ(Run({"export", "LIST", "--vdir", "cards"}), 0);
    // Three cards still: those of Ann and Cy, and the one of Bo, who is no longer in the list.
    EXPECT_EQ(Snapshot(dir).size(), 3u);
    EXPECT_NE(out.str().find("1 card of contacts not in the list kept"), std::string::npos);
    ASSERT_EQ(Run({"export", "LIST", "--vdir", "cards", "--delete"}), 0);
    const auto last = Snapshot(dir);
    EXPECT_EQ(last.size(), 2u);
    for (const auto& [name, bytes] : last) {
        EXPECT_EQ(bytes.find("Bo Ek"), std::string::npos) << name;
    }

    // The folder read back is the list.
    ASSERT_EQ(Run({"import", "--vdir", "cards", "BACK"}), 0) << err.str();
    // LIST has TEL:3 for Ann. Had her card kept the phone's TEL:2, the telephone field would
    // differ here.
    EXPECT_EQ(Data("BACK.cif"), Data("LIST.cif"));
}

} // namespace
