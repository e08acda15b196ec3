// A program on the print screen of the data file TEST, its printer captured, with helpers to
// add records with their quantities, to type keys and to write expected printer bytes.
#pragma once

#include "platform/headless.h"
#include "platform/keyboard.h"
#include "records/record_model.h"
#include "state/program.h"
#include "support/keys.h"
#include "support/rig.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace printingtest {

using namespace testsupport::keys;

// Printer bytes: a line with its CR LF, blank lines, the closing codes of a run.
inline std::string L(std::string_view text)
{
    return std::string(text) + "\r\n";
}
inline std::string Blank(int n)
{
    std::string out;
    for (int k = 0; k < n; ++k) {
        out += "\r\n";
    }
    return out;
}
inline std::string Sp(int n)
{
    return std::string(std::size_t(n), ' ');
}
inline const std::string Closing = "\x12\x1b"
                                   "F";

// A display that keeps line 4 of the message box (row 14) of every frame presented.
class BoxLineDisplay : public platform::HeadlessDisplay {
public:
    void Present(const platform::VideoState& video, bool urgent) override
    {
        HeadlessDisplay::Present(video, urgent);
        std::string row;
        for (int c = 0; c < platform::ScreenColumns; ++c) {
            row += char(video.cells[std::size_t(13 * platform::ScreenColumns + c)].ch);
        }
        boxLines.push_back(row);
    }
    std::vector<std::string> boxLines;
};

struct PrintScreen {
    BoxLineDisplay boxDisplay;
    testsupport::Rig rig;
    state::Program& p = *rig.program;
    records::RecordModel& m = p.model;
    platform::CapturedPrinter& printer = rig.printer;

    explicit PrintScreen(testsupport::RigOptions options = {})
        : rig(WithDisplay(std::move(options), boxDisplay))
    {
        m.currentFile = "TEST";
        m.dataPath = "C:";
        m.nameOrder = records::NameOrder::First;
        p.shell.screen = state::Screen::Print;
    }

    static testsupport::RigOptions WithDisplay(testsupport::RigOptions options,
                                               BoxLineDisplay& display)
    {
        options.display = &display;
        return options;
    }

    // A record at the end of the table from its fields in order, with its quantity.
    void Add(const std::vector<std::string>& fields, int quantity = 1)
    {
        const int slot = m.recordCount + 1;
        for (std::size_t k = 0; k < fields.size() && k < 8; ++k) {
            m.records[std::size_t(slot)].FieldText(int(k) + 1).Assign(fields[k]);
        }
        m.printCounts[std::size_t(slot)] = std::int16_t(quantity);
        m.recordCount = std::int16_t(slot);
    }

    void Keys(const std::vector<std::string>& keys) { rig.keys.Type(keys); }
    void Text(const std::string& text) { rig.keys.TypeText(text); }
    void PressEnter(int times)
    {
        for (int k = 0; k < times; ++k) {
            rig.keys.Type({Enter});
        }
    }
    // The characters of `length` cells from (row, column).
    std::string At(int row, int column, int length) const { return rig.Text(row, column, length); }
    std::uint32_t Ticks() { return rig.clock.Ticks(); }
};

} // namespace printingtest
