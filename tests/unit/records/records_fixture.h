// A program on the headless machine over a fresh temporary directory (drive C:, also the
// working directory), with the data directory C:\DATA and the open file LIST. The file
// service talks to the real disk through a seam that can be told to fail, and every box the
// program shows is recorded (its title and lines 1, 3 and 4) and answered with a key.
#pragma once

#include "platform/file_service.h"
#include "platform/headless.h"
#include "platform/host_io.h"
#include "platform/machine.h"
#include "records/record_model.h"
#include "shell/program.h"
#include "support/rig.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace recordstest {

namespace fs = std::filesystem;

enum class Call { Open, Read, Write, Fsync, Close, Rename };

inline const char* CallName(Call c)
{
    switch (c) {
    case Call::Open:
        return "open";
    case Call::Read:
        return "read";
    case Call::Write:
        return "write";
    case Call::Fsync:
        return "fsync";
    case Call::Close:
        return "close";
    case Call::Rename:
        return "rename";
    }
    return "?";
}

// One injected failure: calls of that kind on a path containing `pathPart` fail with
// `error`, once or every time. A write fault with `bytesFirst` >= 0 lets that many bytes
// through before it fails (a short write: the disk fills up part way).
struct Fault {
    Fault(Call c, int e, bool lasts = false, std::string part = "", std::int64_t first = -1)
        : call(c), error(e), persist(lasts), pathPart(std::move(part)), bytesFirst(first)
    {
    }
    Call call;
    int error;
    bool persist;
    std::string pathPart;
    std::int64_t bytesFirst;
};

class FaultyIo : public platform::PosixHostIo {
public:
    std::vector<Fault> faults;
    int fired = 0;

    int Open(const std::string& path, platform::HostOpen how, unsigned permissions) override
    {
        if (int e = Hit(Call::Open, path)) {
            return -e;
        }
        int fd = PosixHostIo::Open(path, how, permissions);
        if (fd >= 0) {
            paths_[fd] = path;
        }
        return fd;
    }
    std::int64_t Read(int fd, void* buffer, std::size_t count) override
    {
        if (int e = Hit(Call::Read, paths_[fd])) {
            return -e;
        }
        return PosixHostIo::Read(fd, buffer, count);
    }
    std::int64_t Write(int fd, const void* buffer, std::size_t count) override
    {
        for (std::size_t i = 0; i < faults.size(); ++i) {
            Fault& f = faults[i];
            if (f.call != Call::Write || paths_[fd].find(f.pathPart) == std::string::npos) {
                continue;
            }
            if (f.bytesFirst > 0) {
                const auto n = PosixHostIo::Write(
                    fd, buffer, std::min<std::size_t>(count, std::size_t(f.bytesFirst)));
                if (n > 0) {
                    f.bytesFirst -= n;
                }
                return n;
            }
            ++fired;
            const int e = f.error;
            if (!f.persist) {
                faults.erase(faults.begin() + std::ptrdiff_t(i));
            }
            return -e;
        }
        return PosixHostIo::Write(fd, buffer, count);
    }
    int Fsync(int fd) override
    {
        if (int e = Hit(Call::Fsync, paths_[fd])) {
            return -e;
        }
        return PosixHostIo::Fsync(fd);
    }
    int Close(int fd) override
    {
        const std::string path = paths_[fd];
        paths_.erase(fd);
        const int r = PosixHostIo::Close(fd);
        if (int e = Hit(Call::Close, path)) {
            return -e;
        }
        return r;
    }
    int Rename(const std::string& from, const std::string& to) override
    {
        if (int e = Hit(Call::Rename, from)) {
            return -e;
        }
        return PosixHostIo::Rename(from, to);
    }
    int RenameNoReplace(const std::string& from, const std::string& to) override
    {
        if (int e = Hit(Call::Rename, from)) {
            return -e;
        }
        return PosixHostIo::RenameNoReplace(from, to);
    }

private:
    int Hit(Call call, const std::string& path)
    {
        for (std::size_t i = 0; i < faults.size(); ++i) {
            const Fault& f = faults[i];
            if (f.call == call && path.find(f.pathPart) != std::string::npos) {
                ++fired;
                const int e = f.error;
                if (!f.persist) {
                    faults.erase(faults.begin() + std::ptrdiff_t(i));
                }
                return e;
            }
        }
        return 0;
    }
    std::map<int, std::string> paths_;
};

// A box as the program showed it: the frame's title and lines 1, 3 and 4, trimmed.
struct Box {
    std::string title;
    std::string line1;
    std::string line3;
    std::string line4;
};

inline std::ostream& operator<<(std::ostream& os, const Box& b)
{
    return os << "[" << b.title << "|" << b.line1 << "|" << b.line3 << "|" << b.line4 << "]";
}

inline std::string Trim(const std::string& s)
{
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) {
        return "";
    }
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// One copy of the program on the temporary directory.
struct Copy {
    Copy(const fs::path& root, std::shared_ptr<platform::HostIo> io)
    {
        platform::DriveMap drives;
        drives.roots['C'] = root.string();
        files = std::make_unique<platform::FileService>(drives, root.string(), io);
        machine = std::make_unique<platform::Machine>(
            platform::Machine{display, keys, clock, printer, system, *files});
        program = std::make_unique<shell::Program>(*machine);
        program->model.dataPath = "C:\\DATA";
        program->model.currentFile = "LIST";
        program->shell.screenMode = "edit";
        // Every box is read off the screen while it waits, then answered.
        for (int k = 0; k < 64; ++k) {
            keys.Check([this] { boxes.push_back(ReadBox()); });
            keys.Type({" "});
        }
    }

    std::string Text(int row, int column, int length) const
    {
        std::string out;
        for (int k = 0; k < length; ++k) {
            out += char(machine->video.cells[std::size_t((row - 1) * 80 + column - 1 + k)].ch);
        }
        return out;
    }
    Box ReadBox() const
    {
        // File boxes have their frame on row 7 and line k on row 7 + k, inside columns 10..70.
        Box b;
        std::string frame = Text(7, 10, 61);
        for (char& c : frame) {
            if (static_cast<unsigned char>(c) >= 0x80) {
                c = ' ';
            }
        }
        b.title = Trim(frame);
        b.line1 = Trim(Text(8, 10, 61));
        b.line3 = Trim(Text(10, 10, 61));
        b.line4 = Trim(Text(11, 10, 61));
        return b;
    }

    platform::HeadlessDisplay display;
    platform::ScriptedKeyboard keys;
    platform::VirtualClock clock;
    platform::CapturedPrinter printer;
    platform::FixedSystemInfo system;
    std::unique_ptr<platform::FileService> files;
    std::unique_ptr<platform::Machine> machine;
    std::unique_ptr<shell::Program> program;
    std::vector<Box> boxes;
};

class RecordsTest : public ::testing::Test {
public:
    RecordsTest()
    {
        fs::create_directories(dir.path() / "DATA");
        copy = std::make_unique<Copy>(dir.path(), io);
    }

    // An empty data directory and a fresh program.
    void Reset()
    {
        fs::remove_all(dir.path() / "DATA");
        fs::remove(dir.path() / "mlstfn.mlt");
        fs::create_directories(dir.path() / "DATA");
        io->faults.clear();
        copy = std::make_unique<Copy>(dir.path(), io);
    }

    shell::Program& p() { return *copy->program; }
    records::RecordModel& m() { return copy->program->model; }
    std::vector<Box>& boxes() { return copy->boxes; }

    std::string Data(const std::string& name) const { return dir.Read("DATA/" + name); }
    bool HasData(const std::string& name) const { return dir.Exists("DATA/" + name); }
    void PutData(const std::string& name, const std::string& bytes) const
    {
        dir.Write("DATA/" + name, bytes);
    }
    // The names in the data directory, sorted, one per line.
    std::string Listing() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.path() / "DATA")) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        std::string out;
        for (const auto& n : names) {
            out += n + "\n";
        }
        return out;
    }

    testsupport::TempDir dir;
    std::shared_ptr<FaultyIo> io = std::make_shared<FaultyIo>();
    std::unique_ptr<Copy> copy;
};

// Builders of file images.

inline std::string Field(const std::string& text)
{
    std::string f = text.substr(0, 37);
    f.resize(37, ' ');
    return f;
}

inline records::ContactRecord Rec(const std::string& name, const std::string& attention = "",
                                  const std::string& notes2 = "", const std::string& phone = "")
{
    records::ContactRecord r;
    r.primaryName().Assign(name);
    r.attention().Assign(attention);
    r.notes2().Assign(notes2);
    r.field(records::Phone).Assign(phone);
    return r;
}

inline std::string Bytes(const records::ContactRecord& r)
{
    return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

inline std::string Cif(const std::vector<records::ContactRecord>& rs)
{
    std::string out;
    for (const auto& r : rs) {
        out += Bytes(r);
    }
    return out;
}

// The complete records of a .cif image.
inline std::vector<records::ContactRecord> Records(const std::string& bytes)
{
    std::vector<records::ContactRecord> out(bytes.size() / 296);
    if (!out.empty()) {
        std::memcpy(static_cast<void*>(out.data()), bytes.data(), out.size() * 296);
    }
    return out;
}

inline std::string Page(const std::string& key, const std::string& firstLine)
{
    std::string out = Field(key);
    std::string line = firstLine.substr(0, 80);
    line.resize(80, ' ');
    out += line;
    out += std::string(11 * 80, ' ');
    return out;
}

// The key and first line of each complete page of a .inf image.
inline std::vector<std::pair<std::string, std::string>> Pages(const std::string& bytes)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (std::size_t at = 0; at + 997 <= bytes.size(); at += 997) {
        out.emplace_back(Trim(bytes.substr(at, 37)), Trim(bytes.substr(at + 37, 80)));
    }
    return out;
}

inline std::string Catalogue(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::string out;
    for (const auto& [name, order] : entries) {
        std::string n = name.substr(0, 8);
        n.resize(8, ' ');
        std::string o = order;
        o.resize(60, ' ');
        out += n + o;
    }
    return out;
}

} // namespace recordstest
