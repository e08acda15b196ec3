// The program killed right after a change, before it took the next key: at the next start the
// box tells of the changes never saved; Y puts them back, so that the list is exactly what it
// was before the kill, and N opens the file exactly as last saved, the journal kept aside. One
// case for each kind of change; the kill is an exception thrown out of the key wait, after
// which nothing of the program runs (no exit path, no save), and its lock goes with it.
#include "records/data_files.h"
#include "records/recovery_format.h"
#include "shell/run_program.h"
#include "support/rig.h"
#include "support/storage_rig.h"

#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using records::ContactRecord;
using testsupport::MakeRecord;
using testsupport::Rig;

const std::string Enter = "\r";
const std::string Esc = "\x1b";
const std::string Right = platform::ExtendedKey(platform::Scan::Right);
const std::string Left = platform::ExtendedKey(platform::Scan::Left);
const std::string Down = platform::ExtendedKey(platform::Scan::Down);
const std::string ClearToEnd = platform::ExtendedKey(platform::Scan::CtrlEnd);

struct Killed {};

// What the user's list is: the records in their order, the codes, the name order, the pages of
// a list without a name.
struct ListState {
    std::vector<std::string> records;
    std::vector<std::string> codes;
    records::NameOrder order = records::NameOrder::First;
    std::vector<std::string> unnamedPages;
    std::vector<std::string> pageKeys;
    friend bool operator==(const ListState&, const ListState&) = default;
};

std::ostream& operator<<(std::ostream& os, const ListState& s)
{
    os << "\n  records:";
    for (const auto& r : s.records) {
        os << " [" << r.substr(0, 37) << "|" << r.substr(259, 8) << "]";
    }
    os << "\n  codes:";
    for (const auto& c : s.codes) {
        os << " [" << c << "]";
    }
    os << "\n  order " << records::OrderWord(s.order) << ", " << s.unnamedPages.size()
       << " pages kept, keys:";
    for (const auto& k : s.pageKeys) {
        os << " [" << k << "]";
    }
    return os;
}

ListState StateOf(const records::RecordModel& m)
{
    ListState s;
    for (int k = 1; k <= m.recordCount; ++k) {
        const auto& r = m.records[std::size_t(k)];
        s.records.emplace_back(reinterpret_cast<const char*>(&r), sizeof r);
    }
    for (int k = 1; k <= m.codeCount; ++k) {
        s.codes.push_back(m.codes[std::size_t(k)].Text());
    }
    s.order = m.nameOrder;
    for (const auto& page : m.unnamedPages) {
        s.unnamedPages.emplace_back(reinterpret_cast<const char*>(&page), sizeof page);
    }
    for (int k = 1; k <= m.infoCount; ++k) {
        s.pageKeys.push_back(m.infoIndex[std::size_t(k)].Text());
    }
    return s;
}

// The words inside the box on the screen, its lines joined by single blanks.
std::string BoxWords(const std::string& screen)
{
    const std::string side = "\u2502"; // the box's side, as the dump shows it
    std::string words;
    std::size_t start = 0;
    while (start < screen.size()) {
        const std::size_t end = screen.find('\n', start);
        const std::string line = screen.substr(start, end - start);
        start = end == std::string::npos ? screen.size() : end + 1;
        const std::size_t left = line.find(side);
        const std::size_t right = line.rfind(side);
        if (left == std::string::npos || right <= left) {
            continue;
        }
        std::istringstream in(line.substr(left + side.size(), right - left - side.size()));
        for (std::string word; in >> word;) {
            words += (words.empty() ? "" : " ") + word;
        }
    }
    return words;
}

void Enters(Rig& rig, int times)
{
    for (int k = 0; k < times; ++k) {
        rig.keys.Type({Enter});
    }
}

void TypeRecord(Rig& rig, const std::string& name, bool withPage = false)
{
    rig.keys.TypeText(name);
    if (withPage) {
        Enters(rig, 7);
        rig.keys.TypeText("info");
        rig.keys.Type({Enter});
        rig.keys.TypeText("Likes tea");
        Enters(rig, 12);
    } else {
        Enters(rig, 8);
    }
}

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
         r.keys.Type({Down, Enter, ClearToEnd});
         TypeRecord(r, "Zed Zulu");
     },
     "1 change from 2027-01-03 18:40: 1 record edited."},
    {"a record's name emptied", true, false,
     [](Rig& r) {
         r.keys.Type({Down, Enter, ClearToEnd});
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

// FRIENDS in C:\ with three records (one with a page) and two codes, opened at start; or no
// default file at all.
void WriteFiles(Rig& rig, const Case& c)
{
    if (!c.named) {
        rig.dir.Write("mlstfn.dnf", "\"\",\"C:\",1\r\n");
        return;
    }
    const auto ann = MakeRecord({"Ann Lee", "1 High St", "", "Leeds", "", "", "APL", "info"});
    testsupport::WriteStartSet(
        rig, "FRIENDS",
        {ann, MakeRecord({"Bob Ray"}), MakeRecord({"Eve Fox", "", "", "", "Acme Corp"})});
    if (!c.noCodes) {
        rig.dir.Write(
            "FRIENDS.mgr",
            records::CodeEntry(std::string(31, '-').replace(0, 6, "Apples") + "   APL").Text() +
                records::CodeEntry(std::string(31, '-').replace(0, 7, "Friends") + "   FRN")
                    .Text());
    }
    records::InfoRecord page;
    page.key.Assign(records::InfoKeyOfRecord(ann, records::NameOrder::First));
    page.lines[0].Assign("Ann's page");
    rig.dir.Write("FRIENDS.inf", std::string(reinterpret_cast<const char*>(&page), sizeof page));
}

// The program runs the change and is killed at the next key wait; what the list was then.
ListState RunAndKill(Rig& rig, const Case& c, ListState& saved)
{
    std::optional<ListState> atKill;
    rig.keys.Type({"x"});
    rig.keys.Check([&] { saved = StateOf(rig.program->model); });
    c.change(rig);
    rig.keys.Check([&] {
        atKill = StateOf(rig.program->model);
        throw Killed{};
    });
    EXPECT_THROW(shell::RunProgram(*rig.program), Killed);
    EXPECT_TRUE(atKill.has_value());
    rig.program.reset();
    return atKill.value_or(ListState{});
}

// The next start, answering the box with `answer`; the list then, and the box's text.
ListState StartAgain(Rig& rig, const std::string& answer, std::string& box, bool& unsaved)
{
    state::Program next(*rig.machine);
    std::optional<ListState> after;
    rig.keys.Type({"x"});
    rig.keys.Check([&] { box = testsupport::DumpScreen(rig.machine->video.cells, false); });
    rig.keys.Type({answer});
    rig.keys.Check([&] {
        after = StateOf(next.model);
        unsaved = next.model.unsavedChanges;
        throw Killed{};
    });
    EXPECT_THROW(shell::RunProgram(next), Killed);
    return after.value_or(ListState{});
}

// The list a start shows when no journal is there: the file as last saved.
ListState AsLastSaved(Rig& rig, const std::string& journal)
{
    const auto path = rig.dir.path() / journal;
    const auto held = rig.dir.path() / "held";
    std::filesystem::rename(path, held);
    state::Program fresh(*rig.machine);
    std::optional<ListState> shown;
    rig.keys.Type({"x"});
    rig.keys.Check([&] {
        shown = StateOf(fresh.model);
        throw Killed{};
    });
    EXPECT_THROW(shell::RunProgram(fresh), Killed);
    std::filesystem::rename(held, path);
    return shown.value_or(ListState{});
}

TEST(RecoveryAfterKill, YPutsBackEveryKindOfChangeExactlyAsTheListWasAtTheKill)
{
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        WriteFiles(rig, c);
        ListState saved;
        const ListState atKill = RunAndKill(rig, c, saved);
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
        WriteFiles(rig, c);
        ListState saved;
        RunAndKill(rig, c, saved);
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
