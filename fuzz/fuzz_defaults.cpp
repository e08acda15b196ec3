// The program defaults parser and loader on any bytes. The input is parsed as it is, then
// written as mlstfn.dnf in the working directory (drive C:, which also has a folder LISTS) and
// loaded the way the program starts.
//
// What parses gives a usable name or none, a path without quotes or control bytes and a count
// of at least 0, and reads back the same once written. The load counts one more start, takes
// a data path that exists, and writes the file anew in the same form (a stored path it
// refused as it was).
#include "console/path_text.h"
#include "console/utilities.h"
#include "fuzz_support.h"
#include "records/catalogue.h"
#include "records/program_defaults.h"

#include <limits>

namespace {

using fuzzsupport::Require;

// Whether the bytes are one well-formed line: two quoted items without control bytes, a comma
// after each (blanks may follow it), a count of 1 to 10 digits that fits 32 bits (blanks may
// follow it), then at most a CR and a run of line ends, and at the very end any number of DOS
// end-of-file bytes.
bool WellFormed(std::string_view s)
{
    auto control = [](char c) { return static_cast<unsigned char>(c) < 32 || c == 127; };
    while (!s.empty() && s.back() == '\x1a') {
        s.remove_suffix(1);
    }
    std::size_t at = 0;
    for (int item = 0; item < 2; ++item) {
        if (at >= s.size() || s[at] != '"') {
            return false;
        }
        const std::size_t close = s.find('"', at + 1);
        if (close == std::string_view::npos) {
            return false;
        }
        for (std::size_t k = at + 1; k < close; ++k) {
            if (control(s[k])) {
                return false;
            }
        }
        at = close + 1;
        if (at >= s.size() || s[at] != ',') {
            return false;
        }
        ++at;
        while (at < s.size() && s[at] == ' ') {
            ++at;
        }
    }
    std::uint64_t count = 0;
    std::size_t digits = 0;
    while (at < s.size() && s[at] >= '0' && s[at] <= '9') {
        count = count * 10 + std::uint64_t(s[at] - '0');
        ++digits;
        ++at;
    }
    if (digits == 0 || digits > 10 ||
        count > std::uint64_t(std::numeric_limits<std::int32_t>::max())) {
        return false;
    }
    while (at < s.size() && s[at] == ' ') {
        ++at;
    }
    if (at < s.size() && s[at] == '\r') {
        ++at;
    }
    if (at < s.size() && s[at] != '\n') {
        return false;
    }
    return s.find_first_not_of("\r\n", at) == std::string_view::npos;
}

using records::ProgramDefaults;

bool Same(const ProgramDefaults& a, const ProgramDefaults& b)
{
    return a.defaultFile == b.defaultFile && a.dataPath == b.dataPath &&
           a.startCount == b.startCount;
}

void CheckParsed(const ProgramDefaults& d)
{
    Require(d.defaultFile.empty() || records::IsUsableFileName(d.defaultFile),
            "a parsed name is not 1 to 8 letters and digits");
    Require(console::Trimmed(d.defaultFile) == d.defaultFile, "a parsed name has blanks");
    Require(!console::HasForbiddenPathBytes(d.dataPath), "a parsed path has forbidden bytes");
    Require(d.startCount >= 0, "a parsed count is negative");
    const auto again = records::ParseProgramDefaults(records::FormatProgramDefaults(d));
    Require(again.has_value() && Same(*again, d), "parsed defaults do not read back the same");
}

void Check(testsupport::StorageRig& rig, const std::string& bytes)
{
    const auto parsed = records::ParseProgramDefaults(bytes);
    Require(parsed.has_value() == WellFormed(bytes), "a damaged file parsed, or a good one not");
    if (parsed) {
        CheckParsed(*parsed);
    }

    std::filesystem::create_directory(rig.dir.path() / "LISTS");
    rig.dir.Write(records::DefaultsFileName, bytes);
    platform::FileService& files = *rig.files;
    std::string refused;
    const ProgramDefaults loaded = records::LoadProgramDefaults(files, rig.clock, refused);

    // The file is read only when it is 1 to 4096 bytes.
    const bool used = parsed.has_value() && !bytes.empty() && bytes.size() <= 4096;
    const ProgramDefaults read = used ? *parsed : ProgramDefaults{};
    const std::int32_t counted = read.startCount == std::numeric_limits<std::int32_t>::max()
                                     ? read.startCount
                                     : read.startCount + 1;
    Require(loaded.startCount == counted, "the start was not counted once");
    Require(loaded.defaultFile == (refused.empty() ? read.defaultFile : ""),
            "the default file is not the file's, or one is opened in a refused path's place");
    Require(!loaded.dataPath.empty(), "no data path after the load");
    Require(files.DirectoryExists(console::ExpandBareDrive(loaded.dataPath)),
            "the data path after the load does not exist");

    const auto written =
        records::ParseProgramDefaults(fuzzsupport::ReadHostFile(rig.dir.path() / "mlstfn.dnf"));
    Require(written.has_value(), "the defaults file written does not parse");
    CheckParsed(*written);
    // A refused data path stays in the file as it was stored.
    const ProgramDefaults kept =
        refused.empty() ? loaded : ProgramDefaults{read.defaultFile, refused, loaded.startCount};
    Require(Same(*written, kept), "the defaults file written is not what the load gave");
    // Read back as the next start reads it.
    Require(Same(records::ReadProgramDefaults(files), kept),
            "the defaults file written does not read back as written");
    fuzzsupport::RequireOnly(
        rig, {records::DefaultsFileName, std::string(records::DefaultsFileName) + ".lck", "LISTS"});
}

} // namespace

TESSALY_FUZZ_TARGET(Check)
