// A program on the sort screen of the data file TEST in C:\ (the rig's directory): the set
// loaded from the records written to TEST.cif (and the pages to TEST.inf), then the table
// turned into a search result as S on the edit screen leaves it.
#pragma once

#include "platform/headless.h"
#include "platform/keyboard.h"
#include "records/data_files.h"
#include "records/record_model.h"
#include "state/program.h"
#include "support/keys.h"
#include "support/rig.h"
#include "support/storage_rig.h"
#include "views/main_frame.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace searchtest {

using namespace testsupport::keys;

// Attributes as the screen holds them.
constexpr std::uint8_t BlackOnLightCyan = 0xB0;
// The high four bits are the background and the low four the text colour: 0xB4 is light cyan (11)
// behind red (4).
constexpr std::uint8_t RedOnLightCyan = 0xB4;
constexpr std::uint8_t BlackOnBrightWhite = 0xF0;
constexpr std::uint8_t BrightWhiteOnBlack = 0x0F;
// Text and background are the same colour here, so whatever stands in such a cell can't be seen.
constexpr std::uint8_t BrightWhiteOnBrightWhite = 0xFF;

// One information page; its key is the name of the record it belongs to.
struct Page {
    std::string key;
    std::vector<std::string> lines;
};

inline std::string PageBytes(const Page& page)
{
    records::InfoRecord record;
    record.key.Assign(page.key);
    // Lines past the twelfth are dropped without a failure, and a shorter page leaves the
    // remaining lines as a new InfoRecord has them.
    for (std::size_t j = 0; j < page.lines.size() && j < 12; ++j) {
        record.lines[j].Assign(page.lines[j]);
    }
    // The length is given because the bytes may hold zeros, at which a plain C string would end.
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

inline std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    // A blank or empty text has to leave here, since substr throws when it starts at npos.
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

struct SortScreen {
    // The rig has to stay the first member: p is bound to its program, and m to p, in the order of
    // declaration.
    testsupport::Rig rig;
    state::Program& p = *rig.program;
    records::RecordModel& m = p.model;

    explicit SortScreen(const std::vector<records::ContactRecord>& records,
                        const std::vector<Page>& pages = {},
                        records::NameOrder order = records::NameOrder::First,
                        testsupport::RigOptions options = {})
        : rig(std::move(options))
    {
        rig.dir.Write("TEST.cif", testsupport::CifBytes(records));
        if (!pages.empty()) {
            std::string bytes;
            for (const auto& page : pages) {
                bytes += PageBytes(page);
            }
            rig.dir.Write("TEST.inf", bytes);
        }
        m.dataPath = "C:";
        m.currentFile = "TEST";
        m.nameOrder = order;
        EXPECT_EQ(records::LoadFileSet(p.Store()), records::LoadResult::Loaded);
        m.sourceFile = "TEST";
        m.currentFile.clear();
        p.shell.screen = state::Screen::Sort;
        views::DrawMainScreen(p);
        views::ShowPanel(p, console::Panel::SortMode);
    }

    // Field k of table slot s, trimmed.
    std::string FieldOf(int slot, int field) const
    {
        return Trim(m.records[std::size_t(slot)].FieldText(field).Text());
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> out;
        for (int s = 1; s <= m.recordCount; ++s) {
            out.push_back(FieldOf(s, 1));
        }
        return out;
    }
    // The records of TEST.cif on disk.
    std::vector<records::ContactRecord> OnDisk() const
    {
        const std::string bytes = rig.dir.Read("TEST.cif");
        std::vector<records::ContactRecord> out(bytes.size() / records::RecordBytes);
        std::memcpy(out.data(), bytes.data(), out.size() * records::RecordBytes);
        return out;
    }
    std::string MenuText(int row) const { return rig.Text(row, 53, 28); }
    std::uint32_t Ticks() { return rig.clock.Ticks(); }
};

} // namespace searchtest
