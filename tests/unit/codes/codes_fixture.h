// A program on the edit screen of the data file TEST in C:\ (the rig's directory), loaded
// from disk so that it is the open set, with the main screen drawn and the code panel
// installed as the shell installs it; helpers to lay out the codes and read them back.
#pragma once

#include "codes/code_entry.h"
#include "codes/code_panel.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "records/code_entry.h"
#include "records/data_files.h"
#include "records/record_model.h"
#include "state/program.h"
#include "support/keys.h"
#include "support/rig.h"
#include "views/code_list.h"
#include "views/main_frame.h"
#include "views/record_list.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace codestest {

using namespace testsupport::keys;

// A description and a code, made into an entry as the panel makes them.
using Code = std::pair<std::string, std::string>;

inline std::string CodeBytes(const std::vector<Code>& list)
{
    std::string bytes;
    for (const auto& [description, code] : list) {
        bytes += records::FormatCodeEntry(description, code);
    }
    return bytes;
}

// The codes "A01".."Ann" with descriptions "Code 01".."Code nn", in order.
inline std::vector<Code> NumberedCodes(int count)
{
    std::vector<Code> list;
    for (int k = 1; k <= count; ++k) {
        const std::string n = (k < 10 ? "0" : "") + std::to_string(k);
        list.push_back({"Code " + n, "A" + n});
    }
    return list;
}

inline std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

struct Screen {
    testsupport::Rig rig;
    state::Program& p = *rig.program;
    records::RecordModel& m = p.model;

    // Records given by name and notes; codes: nullptr for no code file at all.
    explicit Screen(const std::vector<Code>* codeList = nullptr,
                    const std::vector<std::vector<std::string>>& records = {{"Ann Lee"}},
                    testsupport::RigOptions options = {})
        : rig(std::move(options))
    {
        std::vector<records::ContactRecord> images;
        for (const auto& fields : records) {
            images.push_back(testsupport::MakeRecord(fields));
        }
        testsupport::WriteStartSet(rig, "TEST", images);
        if (codeList != nullptr) {
            rig.dir.Write("TEST.mgr", CodeBytes(*codeList));
        }
        m.currentFile = "TEST";
        m.dataPath = "C:";
        EXPECT_NE(records::LoadFileSet(p.Store()), records::LoadResult::Failed);
        p.shell.screen = state::Screen::Edit;
        p.hooks.runCodePanel = codes::RunCodePanel;
        views::DrawMainScreen(p);
    }

    // The panel as the record list enters it, on the current screen.
    void RunFromList()
    {
        p.shell.codeListFrom = console::CodeListEntry::FromList;
        p.shell.codeListOpen = true;
        codes::RunCodePanel(p);
        p.shell.codeListOpen = false;
    }
    void RunFromEditor()
    {
        p.shell.codeListFrom = console::CodeListEntry::FromEditor;
        p.shell.codeListOpen = true;
        codes::RunCodePanel(p);
        p.shell.codeListOpen = false;
    }
    // Puts the highlight on entry `index` at `row` of the window.
    void Place(int index, int row)
    {
        p.shell.codes.currentIndex = std::int16_t(index);
        p.shell.codes.barRow = std::int16_t(row);
        views::ShowCodeList(p);
    }

    // Entries 1..CodeCount, trimmed.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> out;
        for (int k = 1; k <= m.codeCount; ++k) {
            out.push_back(Trim(m.codes[std::size_t(k)].Text()));
        }
        return out;
    }
    // The code words of the entries, in order.
    std::vector<std::string> CodeWords() const
    {
        std::vector<std::string> out;
        for (int k = 1; k <= m.codeCount; ++k) {
            const std::string text = Trim(m.codes[std::size_t(k)].Text());
            out.push_back(text.substr(text.find_last_of(' ') + 1));
        }
        return out;
    }
    // The code file on disk as its entries' code words.
    std::vector<std::string> CodeWordsOnDisk() const
    {
        const std::string bytes = rig.dir.Read("TEST.mgr");
        std::vector<std::string> out;
        for (std::size_t at = 0; at + 37 <= bytes.size(); at += 37) {
            const std::string text = Trim(bytes.substr(at, 37));
            out.push_back(text.substr(text.find_last_of(' ') + 1));
        }
        return out;
    }

    // The 37 characters of the code window's row, from column 43.
    std::string WindowRow(int row) const { return rig.Text(row, 43, 37); }
    std::string ScreenText() const
    {
        return testsupport::DumpScreen(rig.machine->video.cells, false);
    }
    // Adds a code through the add box: A, the description, Enter, the code, Enter.
    void TypeAdd(const std::string& description, const std::string& code)
    {
        rig.keys.Type({"A"});
        rig.keys.TypeText(description);
        rig.keys.Type({Enter});
        rig.keys.TypeText(code);
        rig.keys.Type({Enter});
    }
};

// Attribute bytes as the screen writer makes them.
constexpr std::uint8_t WhiteOnBlue = 0x1F;
constexpr std::uint8_t BlackOnWhite = 0xF0;
constexpr std::uint8_t BlueOnBlue = 0x11;
constexpr std::uint8_t BlackOnCyan = 0x30;

} // namespace codestest
