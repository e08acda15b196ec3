#include "support/rig.h"

#include "platform/cp437.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace testsupport {

namespace fs = std::filesystem;

TempDir::TempDir()
{
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = fs::temp_directory_path() / ("tessaly-test-" + std::to_string(rd()) +
                                                          "-" + std::to_string(attempt));
        std::error_code ec;
        if (fs::create_directory(candidate, ec)) {
            path_ = fs::canonical(candidate);
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary directory");
}

TempDir::~TempDir()
{
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

fs::path TempDir::Write(const std::string& relative, const std::string& bytes) const
{
    fs::path p = path_ / relative;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return p;
}

std::string TempDir::Read(const std::string& relative) const
{
    std::ifstream in(path_ / relative, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool TempDir::Exists(const std::string& relative) const
{
    return fs::exists(path_ / relative);
}

Rig::Rig(RigOptions options) : display(options.monochrome)
{
    platform::DriveMap drives;
    drives.roots['C'] = dir.path().string();
    workingDirectory = dir.path();
    if (!options.workingSubdirectory.empty()) {
        workingDirectory /= options.workingSubdirectory;
        fs::create_directories(workingDirectory);
    }
    files = std::make_unique<platform::FileService>(drives, workingDirectory.string());
    machine = std::make_unique<platform::Machine>(
        platform::Machine{display, keys, clock, printer, system, *files});
    program = std::make_unique<shell::Program>(*machine);
}

std::string Rig::Text(int row, int column, int length) const
{
    std::string out;
    int index = (row - 1) * 80 + (column - 1);
    for (int k = 0; k < length && index + k < platform::ScreenCells; ++k) {
        out += char(machine->video.cells[std::size_t(index + k)].ch);
    }
    return out;
}

std::uint8_t Rig::Attr(int row, int column) const
{
    return machine->video.cells[std::size_t((row - 1) * 80 + (column - 1))].attr;
}

std::string Rig::Row(int row) const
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
            while (end < platform::ScreenColumns &&
                   (!withAttributes || cells[std::size_t(r * 80 + end)].attr == first.attr)) {
                char32_t glyph = platform::Cp437ToUnicode(cells[std::size_t(r * 80 + end)].ch);
                if (withAttributes && glyph == U'{') {
                    text += '{';
                }
                platform::AppendUtf8(text, glyph);
                ++end;
            }
            if (withAttributes && first.attr != plain) {
                out += '{';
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

} // namespace testsupport

#include <cstdlib>
#include <gtest/gtest.h>

namespace testsupport {

void ExpectGolden(const std::string& name, const std::string& actual)
{
    const fs::path path = fs::path(TESSALY_TEST_FILES) / name;
    const char* update = std::getenv("TESSALY_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        fs::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << actual;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "missing expected file " << path;
    std::ostringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), actual) << "screen differs from " << path;
}

} // namespace testsupport

namespace testsupport {

records::ContactRecord MakeRecord(const std::vector<std::string>& fields)
{
    records::ContactRecord record;
    for (std::size_t k = 0; k < fields.size() && k < 8; ++k) {
        record.field(int(k) + 1).Assign(fields[k]);
    }
    return record;
}

std::string CifBytes(const std::vector<records::ContactRecord>& records)
{
    std::string bytes;
    for (const auto& r : records) {
        bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
    }
    return bytes;
}

void WriteStartSet(Rig& rig, const std::string& name,
                   const std::vector<records::ContactRecord>& records, const std::string& order)
{
    rig.dir.Write(name + ".cif", CifBytes(records));
    records::CatalogueEntry entry;
    entry.name.Assign(name);
    entry.order.Assign(order);
    rig.dir.Write("mlstfn.mlt", std::string(reinterpret_cast<const char*>(&entry), sizeof entry));
    rig.dir.Write("mlstfn.dnf", "\"" + name + "\",\"C:\",1\r\n");
}

} // namespace testsupport
