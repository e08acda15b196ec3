// A program on the edit screen of the data file TEST in C:\ (the rig's directory), with the
// main screen drawn as the program draws it, and helpers for key scripts and for the
// information file on disk.
#pragma once

#include "platform/headless.h"
#include "platform/keyboard.h"
#include "records/data_files.h"
#include "records/record_model.h"
#include "state/program.h"
#include "support/keys.h"
#include "support/rig.h"
#include "views/main_frame.h"
#include "views/record_list.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace editortest {

using namespace testsupport::keys;

// One page of an information file: the key and up to twelve lines.
struct Page {
    std::string key;
    std::vector<std::string> lines;
};

inline std::string PageBytes(const Page& page)
{
    records::InfoRecord record;
    record.key.Assign(page.key);
    for (std::size_t j = 0; j < page.lines.size() && j < 12; ++j) {
        record.lines[j].Assign(page.lines[j]);
    }
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

struct Screen {
    testsupport::Rig rig;
    state::Program& p = *rig.program;
    records::RecordModel& m = p.model;

    explicit Screen(testsupport::RigOptions options = {}) : rig(std::move(options))
    {
        m.currentFile = "TEST";
        m.dataPath = "C:";
        m.nameOrder = records::NameOrder::First;
        p.shell.screen = state::Screen::Edit;
    }

    // A record at the end of the table from its fields in order (the rest blank).
    void Add(const std::vector<std::string>& fields)
    {
        const int slot = m.recordCount + 1;
        for (std::size_t k = 0; k < fields.size() && k < 8; ++k) {
            m.records[std::size_t(slot)].FieldText(int(k) + 1).Assign(fields[k]);
        }
        m.recordCount = std::int16_t(slot);
    }

    // The edit screen with the bar on `slot` at row 9 + slot.
    void ShowEditScreen(int slot = 1)
    {
        p.shell.list.currentIndex = std::int16_t(slot);
        p.shell.list.barRow = std::int16_t(9 + slot);
        views::DrawFieldHeadings(p);
        views::DrawHeader(p);
        views::DrawRecordList(p);
        views::DrawBar(p);
    }

    // Types each text into the next field and ends it with Enter.
    void TypeFields(const std::vector<std::string>& texts)
    {
        for (const auto& text : texts) {
            rig.keys.TypeText(text);
            rig.keys.Type({Enter});
        }
    }
    void PressEnter(int times)
    {
        for (int k = 0; k < times; ++k) {
            rig.keys.Type({Enter});
        }
    }

    void WritePages(const std::vector<Page>& pages)
    {
        std::string bytes;
        for (const auto& page : pages) {
            bytes += PageBytes(page);
        }
        rig.dir.Write("TEST.inf", bytes);
        EXPECT_EQ(records::LoadInfoIndex(p.Store(), records::SetPath(m, "TEST", ".inf"), false),
                  records::LoadResult::Loaded);
    }
    // The pages of TEST.inf as key (trimmed) and first line (trimmed) pairs.
    std::vector<std::pair<std::string, std::string>> PagesOnDisk() const
    {
        const std::string bytes = rig.dir.Read("TEST.inf");
        std::vector<std::pair<std::string, std::string>> out;
        for (std::size_t at = 0; at + records::InfoRecordBytes <= bytes.size();
             at += records::InfoRecordBytes) {
            out.emplace_back(Trim(bytes.substr(at, 37)), Trim(bytes.substr(at + 37, 80)));
        }
        return out;
    }

    std::string Name(int slot) const
    {
        return Trim(m.records[std::size_t(slot)].PrimaryNameText().Text());
    }
    std::string FieldOf(int slot, int field) const
    {
        return Trim(m.records[std::size_t(slot)].FieldText(field).Text());
    }
    int CursorRow() const { return rig.machine->video.cursor.row; }
    int CursorColumn() const { return rig.machine->video.cursor.column; }

    static std::string Trim(const std::string& text)
    {
        const auto first = text.find_first_not_of(' ');
        if (first == std::string::npos) {
            return {};
        }
        return text.substr(first, text.find_last_not_of(' ') - first + 1);
    }
};

class EditorTest : public ::testing::Test, public Screen {};

} // namespace editortest
