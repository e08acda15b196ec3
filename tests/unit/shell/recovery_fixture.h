// The whole program on the headless machine with a data file FRIENDS (or none), run until it
// is "killed": an exception thrown out of a key wait, after which nothing of it runs (no exit
// path, no save) and its lock goes with it; then started again on the same files.
#pragma once

#include "records/data_files.h"
#include "records/recovery_format.h"
#include "shell/run_program.h"
#include "support/keys.h"
#include "support/rig.h"
#include "support/storage_rig.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace recoverytest {

using records::ContactRecord;
using testsupport::MakeRecord;
using testsupport::Rig;

using namespace testsupport::keys;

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

inline std::ostream& operator<<(std::ostream& os, const ListState& s)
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

inline ListState StateOf(const records::RecordModel& m)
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
inline std::string BoxWords(const std::string& screen)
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

inline void Enters(Rig& rig, int times)
{
    for (int k = 0; k < times; ++k) {
        rig.keys.Type({Enter});
    }
}

inline void TypeRecord(Rig& rig, const std::string& name, bool withPage = false)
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

// FRIENDS in C:\ with three records (one with a page) and two codes, opened at start; or no
// default file at all.
inline void WriteFiles(Rig& rig, bool named, bool noCodes = false)
{
    if (!named) {
        rig.dir.Write("mlstfn.dnf", "\"\",\"C:\",1\r\n");
        return;
    }
    const auto ann = MakeRecord({"Ann Lee", "1 High St", "", "Leeds", "", "", "APL", "info"});
    testsupport::WriteStartSet(
        rig, "FRIENDS",
        {ann, MakeRecord({"Bob Ray"}), MakeRecord({"Eve Fox", "", "", "", "Acme Corp"})});
    if (!noCodes) {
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
inline ListState RunAndKill(Rig& rig, const std::function<void(Rig&)>& change, ListState& saved)
{
    std::optional<ListState> atKill;
    rig.keys.Type({"x"});
    rig.keys.Check([&] { saved = StateOf(rig.program->model); });
    change(rig);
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
inline ListState StartAgain(Rig& rig, const std::string& answer, std::string& box, bool& unsaved)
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
inline ListState AsLastSaved(Rig& rig, const std::string& journal)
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

} // namespace recoverytest
