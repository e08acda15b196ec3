/*
 * Builds a headless machine over a temporary directory and turns its screen cells into text that a
 * test can compare. The constructor maps the drives, makes the file service over them and then the
 * machine, which is given that service and the devices. Text, Attr and Row read the machine's own
 * video cells, with rows and columns counted from 1. DumpScreen works on any cell array, and
 * ExpectGolden compares a text such as its result with a stored file.
 */
#include "support/machine_rig.h"

#include "platform/cp437.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace testsupport {

namespace fs = std::filesystem;

MachineRig::MachineRig(RigOptions options) : display(options.monochrome)
{
    platform::DriveMap drives;
    // This is set before the further drives, so an entry for 'C' among them replaces it.
    drives.roots['C'] = dir.path().string();
    for (const auto& [letter, folder] : options.extraDrives) {
        if (!folder.empty() && folder[0] == '!') {
            // "!GONE" maps the letter to GONE below the temporary directory without creating it.
            // The check for an empty name has to come first, as the first character is looked at
            // next.
            drives.roots[letter] = (dir.path() / folder.substr(1)).string();
        } else {
            fs::create_directories(dir.path() / folder);
            drives.roots[letter] = (dir.path() / folder).string();
        }
    }
    workingDirectory = dir.path();
    if (!options.workingSubdirectory.empty()) {
        workingDirectory /= options.workingSubdirectory;
        fs::create_directories(workingDirectory);
    }
    files = std::make_unique<platform::FileService>(drives, workingDirectory.string(), options.io);
    platform::Display& shown = options.display != nullptr ? *options.display : display;
    platform::PrinterPort& port = options.printer != nullptr ? *options.printer : printer;
    machine = std::make_unique<platform::Machine>(
        platform::Machine{shown, keys, clock, port, system, *files});
}

std::string MachineRig::Text(int row, int column, int length) const
{
    std::string out;
    // Cells lie row by row, 80 to a row, from index 0: row 2, column 5 is cell 84. A length that
    // passes the end of a row runs on into the next one, and the loop ends at the last cell of the
    // screen.
    int index = (row - 1) * 80 + (column - 1);
    for (int k = 0; k < length && index + k < platform::ScreenCells; ++k) {
        out += char(machine->video.cells[std::size_t(index + k)].ch);
    }
    return out;
}

std::uint8_t MachineRig::Attr(int row, int column) const
{
    // The position must lie on the screen, since the index is used without the bound that Text
    // has.
    return machine->video.cells[std::size_t((row - 1) * 80 + (column - 1))].attr;
}

std::string MachineRig::Row(int row) const
{
    return platform::Cp437ToUtf8(Text(row, 1, 80));
}

std::string DumpScreen(const platform::CellArray& cells, bool withAttributes, std::uint8_t plain)
{
    static const char* Hex = "0123456789ABCDEF";
    std::string out;
    for (int r = 0; r < platform::ScreenRows; ++r) {
        int c = 0;
        while (c < platform::ScreenColumns) {
            const auto& first = cells[std::size_t(r * 80 + c)];
            int end = c;
            std::string text;
            // A run ends at the first cell with another attribute or at the end of the row. The
            // first cell matches itself, so each run takes at least one cell and the outer loop
            // moves on. Without attributes the whole row is one run.
            while (end < platform::ScreenColumns &&
                   (!withAttributes || cells[std::size_t(r * 80 + end)].attr == first.attr)) {
                char32_t glyph = platform::Cp437ToUnicode(cells[std::size_t(r * 80 + end)].ch);
                // Doubling tells a brace on the screen from one that opens a marked run.
                if (withAttributes && glyph == U'{') {
                    text += '{';
                }
                platform::AppendUtf8(text, glyph);
                ++end;
            }
            if (withAttributes && first.attr != plain) {
                out += '{';
                // The high four bits come first: "OK" in attribute 0x1E is written as {1E:OK}.
                out += Hex[first.attr >> 4];
                out += Hex[first.attr & 15];
                out += ':';
                out += text;
                out += '}';
            } else {
                out += text;
            }
            c = end;
        }
        out += "|\n";
    }
    return out;
}

void ExpectGolden(const std::string& name, const std::string& actual)
{
    const fs::path path = fs::path(TESSALY_TEST_FILES) / name;
    const char* update = std::getenv("TESSALY_UPDATE_GOLDEN");
    // Only the value "1" rewrites the file, and then nothing is compared, so such a run cannot
    // fail on a difference.
    if (update != nullptr && std::string(update) == "1") {
        fs::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << actual;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    // A failed ASSERT leaves this function only; the calling test goes on.
    ASSERT_TRUE(in) << "missing expected file " << path;
    std::ostringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), actual) << "screen differs from " << path;
}

} // namespace testsupport
