// A whole program on the headless machine over a fresh temporary directory that is drive C:
// (also the working directory, and the data directory "C:" unless a test changes it),
// brought to the edit screen as start-up leaves it, with helpers to lay out data sets and a
// catalogue, to script the keys of the file screen's questions and to read the files back.
//
// The host system calls go through the fault seam, which can refuse to create files in one
// directory (as a directory without write permission does; the tests may run as root, whom
// file permissions do not stop) and make reads of one file fail.
#pragma once

#include "console/screen_writer.h"
#include "editor/open_file.h"
#include "files/file_screen.h"
#include "lists/list_moves.h"
#include "platform/keyboard.h"
#include "records/catalogue.h"
#include "records/program_defaults.h"
#include "records/record_model.h"
#include "state/program.h"
#include "support/faulty_io.h"
#include "support/keys.h"
#include "support/rig.h"
#include "views/main_frame.h"
#include "views/notice_boxes.h"
#include "views/record_list.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace filescreentest {

namespace fs = std::filesystem;

using namespace testsupport::keys;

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

using testsupport::CatalogueBytes;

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

// The fault seam, made before the rig so that the rig's file service talks through it.
struct FaultSeam {
    std::shared_ptr<testsupport::FaultyIo> io = std::make_shared<testsupport::FaultyIo>();

    testsupport::RigOptions Options() const
    {
        testsupport::RigOptions options;
        options.io = io;
        return options;
    }
};

class Desk : private FaultSeam, public testsupport::Rig {
public:
    Desk() : Rig(Options()) {}

    using FaultSeam::io;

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

    // What start-up does before the edit screen, from the layers below the shell: the
    // defaults read and counted, the catalogue and the default file loaded, the main screen.
    void Start() { StartProgram(p()); }
    // `open` names the file to open in place of the default file, when given.
    static void StartProgram(state::Program& program, const std::string* open = nullptr)
    {
        console::SetBlinking(program.con, false);
        const records::ProgramDefaults defaults =
            records::LoadProgramDefaults(program.machine.files, program.machine.clock);
        program.model.currentFile = open != nullptr ? *open : defaults.defaultFile;
        program.model.dataPath = defaults.dataPath;
        program.shell.startCount = defaults.startCount;
        records::LoadCatalogue(program.Store());
        editor::LoadOpenFile(program);
        program.model.unsavedChanges = false;
        program.shell.screen = state::Screen::Edit;
        views::DrawMainScreen(program);
    }

    // Reads of the data directory's file of that name fail from now on.
    void FailReadsOf(const std::string& name)
    {
        io->faults.emplace_back(testsupport::Call::Read, EIO, true, "/" + name);
    }

    // The file screen with the bar on entry `slot`.
    void ShowFileScreen(int slot = 1)
    {
        EXPECT_FALSE(files::ShowFileList(p()));
        for (int k = 1; k < slot; ++k) {
            lists::BarDown(p());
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

    state::Program& p() { return *program; }
    records::RecordModel& m() { return program->model; }

    std::string File(const std::string& relative) const { return dir.Read(relative); }
    bool Has(const std::string& relative) const { return dir.Exists(relative); }
    // The trimmed names of the records of a .cif, in file order.
    std::vector<std::string> NamesOnDisk(const std::string& relative) const
    {
        std::vector<std::string> out;
        for (const auto& r : RecordsOf(dir.Read(relative))) {
            out.push_back(Trim(r.PrimaryNameText().View()));
        }
        return out;
    }
    // The trimmed names of the table's records 1..RecordCount.
    std::vector<std::string> TableNames() const
    {
        std::vector<std::string> out;
        for (int s = 1; s <= program->model.recordCount; ++s) {
            out.push_back(Trim(program->model.records[std::size_t(s)].PrimaryNameText().View()));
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

    std::vector<std::string> shots;
};

// A second copy of the program on the same machine, working directory and data, started
// as the desk's is but opening `open` (none when empty). Made after the desk, so that it goes
// first.
class SecondCopy {
public:
    explicit SecondCopy(Desk& desk, const std::string& open = "") : program(*desk.machine)
    {
        program.notices = std::make_unique<views::BoxNotices>(program.con);
        Desk::StartProgram(program, &open);
    }
    state::Program program;
};

} // namespace filescreentest
