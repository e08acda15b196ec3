// A machine on the headless devices over a fresh temporary directory: drive C: is that
// directory and it is also the working directory, unless the options say otherwise. Each test
// makes its own rig; the rigs of the layers above add the record tables or a whole program.
#pragma once

#include "platform/file_service.h"
#include "platform/headless.h"
#include "platform/host_io.h"
#include "platform/machine.h"
#include "support/temp_dir.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace testsupport {

struct RigOptions {
    bool monochrome = false;
    // The working directory below the temporary directory (created), e.g. "LISTS"; empty:
    // the temporary directory itself, which is the root of drive C:.
    std::string workingSubdirectory;
    // The host system calls of the file service; null: the real ones.
    std::shared_ptr<platform::HostIo> io;
    // Further drives: a letter and a folder below the temporary directory (created unless it
    // starts with "!", which maps the letter to a folder that does not exist).
    std::map<char, std::string> extraDrives;
    // A display of the test's own in place of the rig's headless one.
    platform::Display* display = nullptr;
    // A printer port of the test's own in place of the rig's captured one.
    platform::PrinterPort* printer = nullptr;
};

class MachineRig {
public:
    explicit MachineRig(RigOptions options = {});
    virtual ~MachineRig() = default;

    TempDir dir;
    platform::HeadlessDisplay display;
    platform::ScriptedKeyboard keys;
    platform::VirtualClock clock;
    platform::CapturedPrinter printer;
    platform::FixedSystemInfo system;
    std::unique_ptr<platform::FileService> files;
    std::unique_ptr<platform::Machine> machine;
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

// Compares a text with the expected file tests/files/<name>. With TESSALY_UPDATE_GOLDEN=1 in
// the environment the file is written instead (then check it by hand before keeping it).
void ExpectGolden(const std::string& name, const std::string& actual);

} // namespace testsupport
