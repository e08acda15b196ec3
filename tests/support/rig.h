// A whole program on the headless machine in a fresh temporary directory: drive C: is that
// directory and it is also the working directory. Each test makes its own rig.
#pragma once

#include "platform/headless.h"
#include "platform/machine.h"
#include "shell/program.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // Writes a file below the directory (creating folders) and returns its path.
    std::filesystem::path Write(const std::string& relative, const std::string& bytes) const;
    std::string Read(const std::string& relative) const;
    bool Exists(const std::string& relative) const;

private:
    std::filesystem::path path_;
};

struct RigOptions {
    bool monochrome = false;
    // The working directory below the temporary directory (created), e.g. "LISTS"; empty:
    // the temporary directory itself, which is the root of drive C:.
    std::string workingSubdirectory;
};

class Rig {
public:
    explicit Rig(RigOptions options = {});

    TempDir dir;
    platform::HeadlessDisplay display;
    platform::ScriptedKeyboard keys;
    platform::VirtualClock clock;
    platform::CapturedPrinter printer;
    platform::FixedSystemInfo system;
    std::unique_ptr<platform::FileService> files;
    std::unique_ptr<platform::Machine> machine;
    std::unique_ptr<shell::Program> program;

    console::Console& con() { return program->con; }
    // The working directory (host path).
    std::filesystem::path workingDirectory;

    // The characters of `length` cells from (row, column), as code page 437 bytes.
    std::string Text(int row, int column, int length) const;
    std::uint8_t Attr(int row, int column) const;
    // A row as UTF-8 glyphs, without attributes.
    std::string Row(int row) const;
};

// The screen as 25 lines of UTF-8 glyphs, each ending in "|". With attributes, every run of
// cells whose attribute differs from `plain` is written as {XX:text} with XX the attribute
// byte in hex; "{" in the text is doubled.
std::string DumpScreen(const platform::CellArray& cells, bool withAttributes,
                       std::uint8_t plain = 0x07);

} // namespace testsupport

namespace testsupport {

// Compares a text with the expected file tests/files/<name>. With TESSALY_UPDATE_GOLDEN=1 in
// the environment the file is written instead (then check it by hand before keeping it).
void ExpectGolden(const std::string& name, const std::string& actual);

} // namespace testsupport

namespace testsupport {

// A record for fixtures: the fields in order, the rest blank.
records::ContactRecord MakeRecord(const std::vector<std::string>& fields);
// The bytes of a .cif holding the records.
std::string CifBytes(const std::vector<records::ContactRecord>& records);
// Writes a data set NAME.cif (and a catalogue entry with the name order) in the rig's root
// (drive C:), and a defaults file that opens it at start.
void WriteStartSet(Rig& rig, const std::string& name,
                   const std::vector<records::ContactRecord>& records,
                   const std::string& order = "first");

} // namespace testsupport
