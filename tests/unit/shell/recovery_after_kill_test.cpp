// The program killed right after a change, before it took the next key: at the next start the
// box tells of the changes never saved; Y puts them back, so that the list is exactly what it
// was before the kill, and N opens the file exactly as last saved, the journal kept aside. One
// case for each kind of change; the kill is an exception thrown out of the key wait, after
// which nothing of the program runs (no exit path, no save), and its lock goes with it.
#include "recovery_fixture.h"

#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace recoverytest;

struct Case {
    const char* what;
    bool named;   // FRIENDS with three records and two codes, or a list without a name
    bool noCodes; // FRIENDS without a code file
    std::function<void(Rig&)> change;
    const char* summary; // what the box says the journal holds
};

const Case Cases[] = {
    {"a record added", true, false, [](Rig& r) { r.keys.Type({"a"}), TypeRecord(r, "Cher Moe"); },
     "1 change from 2027-01-03 18:40: 1 record added."},
    {"a record copied", true, false,
     [](Rig& r) {
         r.keys.Type({Down, "c"}), Enters(r, 8);
     },
     "1 change from 2027-01-03 18:40: 1 record added."},
    {"a record edited", true, false,
     [](Rig& r) {
         r.keys.Type({Down, Enter, ClearField});
         TypeRecord(r, "Zed Zulu");
     },
     "1 change from 2027-01-03 18:40: 1 record edited."},
    {"a record's name emptied", true, false,
     [](Rig& r) {
         r.keys.Type({Down, Enter, ClearField});
         Enters(r, 8);
     },
     "1 change from 2027-01-03 18:40: 1 record deleted."},
    {"a record deleted", true, false,
     [](Rig& r) {
         r.keys.Type({Down, Down, "d", "y"});
     },
     "1 change from 2027-01-03 18:40: 1 record deleted."},
    {"a record with a page added", true, false,
     [](Rig& r) { r.keys.Type({"a"}), TypeRecord(r, "Dee Day", true); },
     "1 change from 2027-01-03 18:40: 1 record added."},
    {"a code added", true, false,
     [](Rig& r) {
         r.keys.Type({Right, "a"});
         r.keys.TypeText("Golf");
         r.keys.Type({Enter});
         r.keys.TypeText("GLF");
         r.keys.Type({Enter});
     },
     "1 change from 2027-01-03 18:40: 1 code added."},
    {"a code edited", true, false,
     [](Rig& r) {
         r.keys.Type({Right, "e", Enter, "X", Enter});
     },
     "1 change from 2027-01-03 18:40: 1 code edited."},
    {"codes added and deleted where there is no code file", true, true,
     [](Rig& r) {
         r.keys.Type({Right, "a"});
         r.keys.TypeText("Golf");
         r.keys.Type({Enter});
         r.keys.TypeText("GLF");
         r.keys.Type({Enter, "a"});
         r.keys.TypeText("Chess");
         r.keys.Type({Enter});
         r.keys.TypeText("CHS");
         r.keys.Type({Enter, Down, "d", "y"});
     },
     "3 changes from 2027-01-03 18:40: 2 codes added, 1 deleted."},
    {"a record added, then a code deleted, which rewrites the code file", true, false,
     [](Rig& r) {
         r.keys.Type({"a"});
         TypeRecord(r, "Cher Moe");
         r.keys.Type({Right, "d", "y"});
     },
     "2 changes from 2027-01-03 18:40: 1 record added; 1 code deleted."},
    {"records with pages in a list without a name, then O", false, false,
     [](Rig& r) {
         r.keys.Type({"a"});
         TypeRecord(r, "Ann Lee", true);
         r.keys.Type({"a"});
         TypeRecord(r, "Bob Ray", true);
         r.keys.Type({"a"});
         TypeRecord(r, "Cher");
         r.keys.Type({Enter});
         TypeRecord(r, "Cher Moe", true);
         r.keys.Type({"o"});
     },
     "8 changes from 2027-01-03 18:40: 3 records added, 1 edited; 3 information pages; the "
     "name order switched."},
};

TEST(RecoveryAfterKill, YPutsBackEveryKindOfChangeExactlyAsTheListWasAtTheKill)
{
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        WriteFiles(rig, c.named, c.noCodes);
        ListState saved;
        const ListState atKill = RunAndKill(rig, c.change, saved);
        ASSERT_NE(atKill, saved) << "the change was made";
        const std::string journal = c.named ? "FRIENDS.jnl" : "UNNAMED~.jnl";
        ASSERT_TRUE(std::filesystem::exists(rig.dir.path() / journal));

        std::string box;
        bool unsaved = false;
        const ListState after = StartAgain(rig, "y", box, unsaved);
        EXPECT_NE(BoxWords(box).find(c.summary), std::string::npos) << box;
        EXPECT_EQ(after, atKill);
        EXPECT_TRUE(unsaved) << "the list has unsaved changes";

        // Killed again right after Y: the journal written anew puts the same list back.
        const ListState again = StartAgain(rig, "y", box, unsaved);
        EXPECT_EQ(again, atKill);
    }
}

TEST(RecoveryAfterKill, NOpensTheFileAsLastSavedAndKeepsTheJournalAside)
{
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        WriteFiles(rig, c.named, c.noCodes);
        ListState saved;
        RunAndKill(rig, c.change, saved);
        const std::string journal = c.named ? "FRIENDS.jnl" : "UNNAMED~.jnl";
        ASSERT_TRUE(std::filesystem::exists(rig.dir.path() / journal)) << rig.dir.Listing();
        const std::string bytes = rig.dir.Read(journal);
        // A code deleted rewrites the code file at once: that is part of the file as saved.
        const ListState lastSaved = AsLastSaved(rig, journal);

        std::string box;
        bool unsaved = true;
        const ListState after = StartAgain(rig, "n", box, unsaved);
        EXPECT_NE(BoxWords(box).find("(N) Keep them aside as " +
                                     std::string(c.named ? "FRIENDS" : "UNNAMED~") + ".JNL.OLD"),
                  std::string::npos)
            << box;
        EXPECT_EQ(after, lastSaved);
        EXPECT_FALSE(unsaved);
        EXPECT_FALSE(std::filesystem::exists(rig.dir.path() / journal));
        EXPECT_EQ(rig.dir.Read(journal + ".old"), bytes);
    }
}

} // namespace
