// A whole program on the headless machine over a fresh temporary directory that is drive C:
// (also the working directory, and the data directory "C:" unless a test changes it),
// started as the shell starts it, with helpers to lay out data sets and a catalogue, to
// script the keys of the file screen's questions and to read the files back.
//
// The host system calls go through a seam that can refuse to create files in one directory
// (as a directory without write permission does; the tests may run as root, whom file
// permissions do not stop) and make reads of one file fail.
#pragma once

#include "listview/record_list.h"
#include "platform/file_service.h"
#include "platform/headless.h"
#include "platform/host_io.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "records/catalogue.h"
#include "records/file_screen.h"
#include "records/record_model.h"
#include "shell/program.h"
#include "shell/start_up.h"
#include "support/rig.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace filescreentest {

namespace fs = std::filesystem;

inline const std::string Enter = "\r";
inline const std::string Esc = "\x1b";
inline const std::string Down = platform::ExtendedKey(platform::Scan::Down);

class GuardedIo : public platform::PosixHostIo {
public:
    std::string noCreateDirectory; // host path of a directory where no file can be made
    std::string failReadsOf;       // host file name (last component) whose reads fail

    int Open(const std::string& path, platform::HostOpen how, unsigned permissions) override
    {
        if (how == platform::HostOpen::CreateNew && !noCreateDirectory.empty() &&
            fs::path(path).parent_path() == fs::path(noCreateDirectory)) {
            return -EACCES;
        }
        const int fd = PosixHostIo::Open(path, how, permissions);
        if (fd >= 0) {
            names_[fd] = fs::path(path).filename().string();
        }
        return fd;
    }
    std::int64_t Read(int fd, void* buffer, std::size_t count) override
    {
        if (!failReadsOf.empty() && names_[fd] == failReadsOf) {
            return -EIO;
        }
        return PosixHostIo::Read(fd, buffer, count);
    }
    int Close(int fd) override
    {
        names_.erase(fd);
        return PosixHostIo::Close(fd);
    }

private:
    std::map<int, std::string> names_;
};

struct Set {
    std::string name;
    std::vector<std::string> names; // the records' primary names, one record each
    std::string order = "first";
};

// Record images of a .cif.
inline std::vector<records::ContactRecord> RecordsOf(const std::string& bytes)
{
    std::vector<records::ContactRecord> out(bytes.size() / records::RecordBytes);
    for (std::size_t k = 0; k < out.size(); ++k) {
        std::memcpy(static_cast<void*>(&out[k]), bytes.data() + k * records::RecordBytes,
                    records::RecordBytes);
    }
    return out;
}

inline std::string Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

inline std::string CatalogueBytes(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::string out;
    for (const auto& [name, order] : entries) {
        records::CatalogueEntry entry;
        entry.name.Assign(name);
        entry.order.Assign(order);
        out.append(reinterpret_cast<const char*>(&entry), sizeof entry);
    }
    return out;
}

inline std::string CodeBytes(const std::vector<std::string>& codes)
{
    std::string out;
    for (const auto& code : codes) {
        out += records::CodeEntry(code).Text();
    }
    return out;
}

inline std::string PageBytes(const std::string& key, const std::string& firstLine)
{
    records::InfoRecord page;
    page.key.Assign(key);
    page.lines[0].Assign(firstLine);
    return std::string(reinterpret_cast<const char*>(&page), sizeof page);
}

// The key and first line of each whole page of a .inf image.
inline std::vector<std::pair<std::string, std::string>> PagesOf(const std::string& bytes)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (std::size_t at = 0; at + records::InfoRecordBytes <= bytes.size();
         at += records::InfoRecordBytes) {
        out.emplace_back(Trim(std::string_view(bytes).substr(at, 37)),
                         Trim(std::string_view(bytes).substr(at + 37, 80)));
    }
    return out;
}

inline std::string NumberedName(const std::string& stem, int k)
{
    return stem + " " + std::string(k < 10 ? "0" : "") + std::to_string(k);
}

class Desk {
public:
    Desk()
    {
        platform::DriveMap drives;
        drives.roots['C'] = dir.path().string();
        files = std::make_unique<platform::FileService>(drives, dir.path().string(), io);
        machine = std::make_unique<platform::Machine>(
            platform::Machine{display, keys, clock, printer, system, *files});
        program = std::make_unique<shell::Program>(*machine);
    }

    // The data sets in the data directory (C:\ unless `subdirectory` names one below it),
    // their catalogue entries in this order, and defaults that open `open` at start.
    void Lay(const std::vector<Set>& sets, const std::string& open,
             const std::string& subdirectory = "")
    {
        std::vector<std::pair<std::string, std::string>> entries;
        for (const auto& set : sets) {
            std::vector<records::ContactRecord> rs;
            for (const auto& n : set.names) {
                rs.push_back(testsupport::MakeRecord({n}));
            }
            Data(subdirectory, set.name + ".cif", testsupport::CifBytes(rs));
            entries.emplace_back(set.name, set.order);
        }
        dir.Write(records::CatalogueFileName, CatalogueBytes(entries));
        const std::string path = subdirectory.empty() ? "C:" : "C:\\" + subdirectory;
        dir.Write("mlstfn.dnf", "\"" + open + "\",\"" + path + "\",1\r\n");
    }
    void Data(const std::string& subdirectory, const std::string& name,
              const std::string& bytes) const
    {
        dir.Write(subdirectory.empty() ? name : subdirectory + "/" + name, bytes);
    }

    // Start-up up to the edit screen (one key for the title screen).
    void Start()
    {
        keys.Type({"x"});
        shell::StartUp(p());
    }

    // The file screen with the bar on entry `slot`.
    void ShowFileScreen(int slot = 1)
    {
        records::ShowFileList(p());
        for (int k = 1; k < slot; ++k) {
            listview::BarDown(p());
        }
    }

    // At the next key wait the screen is kept in `shots`; then the keys are typed.
    void Answer(const std::vector<std::string>& keyTexts)
    {
        keys.Check([this] { shots.push_back(Screen()); });
        keys.Type(keyTexts);
    }
    // Types a text into a field, one key per character, and ends it with Enter.
    void TypeLine(const std::string& text)
    {
        keys.TypeText(text);
        keys.Type({Enter});
    }

    // The characters of `length` cells from (row, column), code page 437 bytes.
    std::string Text(int row, int column, int length) const
    {
        std::string out;
        for (int k = 0; k < length; ++k) {
            out += char(machine->video.cells[std::size_t((row - 1) * 80 + column - 1 + k)].ch);
        }
        return out;
    }
    std::string Screen() const { return testsupport::DumpScreen(machine->video.cells, false); }
    bool Shown(const std::string& text) const
    {
        for (const auto& shot : shots) {
            if (shot.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    shell::Program& p() { return *program; }
    records::RecordModel& m() { return program->model; }

    std::string File(const std::string& relative) const { return dir.Read(relative); }
    bool Has(const std::string& relative) const { return dir.Exists(relative); }
    // The trimmed names of the records of a .cif, in file order.
    std::vector<std::string> NamesOnDisk(const std::string& relative) const
    {
        std::vector<std::string> out;
        for (const auto& r : RecordsOf(dir.Read(relative))) {
            out.push_back(Trim(r.primaryName().View()));
        }
        return out;
    }
    // The trimmed names of the table's records 1..RecordCount.
    std::vector<std::string> TableNames() const
    {
        std::vector<std::string> out;
        for (int s = 1; s <= program->model.recordCount; ++s) {
            out.push_back(Trim(program->model.records[std::size_t(s)].primaryName().View()));
        }
        return out;
    }
    // The catalogue entries in memory as "NAME order".
    std::vector<std::string> Catalogue() const
    {
        std::vector<std::string> out;
        for (int s = 1; s <= program->model.fileCount; ++s) {
            const auto& e = program->model.catalogue[std::size_t(s)];
            out.push_back(Trim(e.name.View()) + " " + Trim(e.order.View()));
        }
        return out;
    }
    std::vector<std::string> CatalogueOnDisk() const
    {
        const std::string bytes = dir.Read(records::CatalogueFileName);
        std::vector<std::string> out;
        for (std::size_t at = 0; at + 68 <= bytes.size(); at += 68) {
            out.push_back(Trim(std::string_view(bytes).substr(at, 8)) + " " +
                          Trim(std::string_view(bytes).substr(at + 8, 60)));
        }
        return out;
    }

    testsupport::TempDir dir;
    platform::HeadlessDisplay display;
    platform::ScriptedKeyboard keys;
    platform::VirtualClock clock;
    platform::CapturedPrinter printer;
    platform::FixedSystemInfo system;
    std::shared_ptr<GuardedIo> io = std::make_shared<GuardedIo>();
    std::unique_ptr<platform::FileService> files;
    std::unique_ptr<platform::Machine> machine;
    std::unique_ptr<shell::Program> program;
    std::vector<std::string> shots;
};

} // namespace filescreentest
