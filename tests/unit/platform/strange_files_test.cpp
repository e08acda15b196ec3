// Names that are not regular files (FIFOs, sockets, device nodes, directories, terminals, and
// links to any of them) are never written through, replaced, opened for reading or writing,
// or copied from; a link to a regular file is followed, except where a copy is told not to.
#include "files_fixture.h"
#include "platform/open_file.h"
#include "pseudo_terminal.h"

#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace filestest {
namespace {

using platform::FileHandle;
using platform::FileStatus;
namespace St = platform::Status;

// Terminal and Dangling are links by nature, since Make places a symlink at the name itself. The
// other kinds are the thing itself, so a link to one of them has to be added separately.
enum class Kind { Fifo, Socket, Directory, Device, Terminal, Dangling };

// What a strange name is, as lstat sees it and, for a link, where it points: compared before
// and after an operation to show that nothing was replaced.
std::string Identity(const fs::path& path)
{
    struct stat st {};
    // lstat describes a link itself, where stat would describe its target and miss a link replaced
    // by a file. Any failure of lstat reads as "missing".
    if (::lstat(path.c_str(), &st) != 0) {
        return "missing";
    }
    // Only the file type bits of the mode are kept, so a change of permissions does not count. A
    // FIFO with inode 77 gives "4096:77"; a regular file put in its place would start with
    // "32768:".
    std::string out = std::to_string(st.st_mode & S_IFMT) + ":" + std::to_string(st.st_ino);
    if (S_ISLNK(st.st_mode)) {
        out += "->" + fs::read_symlink(path).string();
    }
    return out;
}

// Builds strange names below the test root next to one good file, which serves as the source of
// copies and must come through with its bytes unchanged.
class StrangeFilesTest : public FilesTest {
protected:
    StrangeFilesTest()
    {
        dir.Write("DATA/GOOD.CIF", "good records");
        fs::create_directories(dir.path() / "ELSEWHERE");
    }

    // Makes the strange thing at `relative`; false when this machine cannot make it.
    bool Make(Kind kind, const fs::path& relative)
    {
        const fs::path path = dir.path() / relative;
        switch (kind) {
        case Kind::Fifo:
            return ::mkfifo(path.c_str(), 0644) == 0;
        case Kind::Socket: {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            // The path must leave room for a terminating zero, so one that exactly fills sun_path
            // is refused as well. The zero itself comes from the initialised address, as copy adds
            // none.
            if (path.string().size() >= sizeof(address.sun_path)) {
                return false;
            }
            path.string().copy(address.sun_path, sizeof(address.sun_path) - 1);
            socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
            return socket_ >= 0 &&
                   ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        }
        case Kind::Directory:
            return fs::create_directory(path);
        case Kind::Device: // the same device as /dev/null, made where the test may make it
            return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
        // The name becomes a link to the terminal's device, which lives outside the test root;
        // without such a device the case is left out.
        case Kind::Terminal:
            if (terminal_.Device().empty()) {
                return false;
            }
            fs::create_symlink(terminal_.Device(), path);
            return true;
        case Kind::Dangling:
            // Nothing may ever be created at ELSEWHERE/NOTHING: a file appearing there would mean
            // that an operation wrote through the link.
            fs::create_symlink(dir.path() / "ELSEWHERE/NOTHING", path);
            return true;
        }
        return false;
    }

    ~StrangeFilesTest() override
    {
        if (socket_ >= 0) {
            ::close(socket_);
        }
    }

    // The temporary files in the folders a save could have used.
    std::string Temporaries() const
    {
        std::string out;
        // The empty name stands for the test root. The listing does not descend, so each folder a
        // save could use has to be named here.
        for (const char* folder : {"DATA", "ELSEWHERE", ""}) {
            for (const auto& e : fs::directory_iterator(dir.path() / folder)) {
                if (e.path().filename().string().rfind(".~tsy", 0) == 0) {
                    out += e.path().string() + "\n";
                }
            }
        }
        return out;
    }

    PseudoTerminal terminal_;
    int socket_ = -1;
};

struct StrangeCase {
    const char* what;
    Kind kind;
    bool throughLink; // the data file is a link to the strange thing elsewhere
};

// The last two rows have throughLink false although they are links, because Make already creates
// the link under the data file's name.
const StrangeCase StrangeCases[] = {
    {"a FIFO", Kind::Fifo, false},
    {"a socket", Kind::Socket, false},
    {"a directory", Kind::Directory, false},
    {"a device node", Kind::Device, false},
    {"a link to a FIFO", Kind::Fifo, true},
    {"a link to a socket", Kind::Socket, true},
    {"a link to a directory", Kind::Directory, true},
    {"a link to a device node", Kind::Device, true},
    {"a link to a terminal", Kind::Terminal, false},
    {"a link to nothing", Kind::Dangling, false},
};

TEST_F(StrangeFilesTest, NoOperationWritesReadsOrReplacesAStrangeName)
{
    // Counts the cases that could be made and also numbers their files. It advances only on
    // success, so if the device node cannot be made as S3.CIF, the link to a FIFO takes that name
    // next.
    int made = 0;
    for (const StrangeCase& c : StrangeCases) {
        SCOPED_TRACE(c.what);
        const fs::path name = fs::path("DATA") / (std::string("S") + std::to_string(made) + ".CIF");
        // For a direct case both paths are the same. For a link to a FIFO, the FIFO is
        // ELSEWHERE/S4.CIF and the link to it is DATA/S4.CIF.
        const fs::path thing = c.throughLink ? fs::path("ELSEWHERE") / name.filename() : name;
        if (!Make(c.kind, thing)) {
            std::cout << "cannot make " << c.what << " here; case left out\n";
            continue;
        }
        if (c.throughLink) {
            fs::create_symlink(dir.path() / thing, dir.path() / name);
        }
        ++made;
        const std::string dos =
            "C:\\" + name.parent_path().string() + "\\" + name.filename().string();
        // Both ends are recorded: the name shows whether a link was replaced, the thing whether
        // its target was.
        const std::string nameBefore = Identity(dir.path() / name);
        const std::string thingBefore = Identity(dir.path() / thing);
        // Opening a link to nothing finds no file; anything else there is refused.
        const FileStatus refusedOpen =
            c.kind == Kind::Dangling ? St::FileNotFound : St::AccessDenied;

        // Creating is refused for a link to nothing too, although opening it reports a missing
        // file; otherwise the save would bring its target into being.
        EXPECT_EQ(files->CreateFile(dos, 0).Status(), St::AccessDenied);
        // Reading matters as much as writing: a plain open of a FIFO for reading blocks until a
        // writer comes, so a wrong answer here could hang the test.
        for (const platform::Access access :
             {platform::Access::Read, platform::Access::Write, platform::Access::ReadWrite}) {
            SCOPED_TRACE(int(access));
            EXPECT_EQ(files->OpenFile(dos, access, 0).Status(), refusedOpen);
        }
        EXPECT_EQ(files->CopyFile("C:\\DATA\\GOOD.CIF", dos), St::AccessDenied);
        // As the source of a copy, the strange name fails with the same status as opening it, and
        // no target may be left.
        EXPECT_EQ(files->CopyFile(dos, "C:\\DATA\\COPY.CIF"), refusedOpen);
        EXPECT_FALSE(dir.Exists("DATA/COPY.CIF"));

        EXPECT_EQ(Identity(dir.path() / name), nameBefore);
        EXPECT_EQ(Identity(dir.path() / thing), thingBefore);
        EXPECT_EQ(Temporaries(), "");
        EXPECT_EQ(dir.Read("DATA/GOOD.CIF"), "good records");
    }
    // Of the ten cases, the two sockets can fail on a long path and the two device nodes for want
    // of privilege. The six that remain must be made, or the test would pass having shown too
    // little.
    EXPECT_GE(made, 6);
}

// The name is a regular file when the save starts, so the refusal has to come from a check made at
// the close, when the new bytes would take the name.
TEST_F(StrangeFilesTest, AStrangeFilePutInPlaceDuringASaveIsNotReplaced)
{
    const platform::Result<FileHandle> made = files->CreateFile("C:\\DATA\\GOOD.CIF", 0);
    ASSERT_EQ(made.Status(), St::Ok);
    const FileHandle h = made.ValueOr(0);
    std::uint32_t moved = 0;
    FileStatus status = St::Ok;
    files->WriteBlock(h, "new", 3, moved, status);
    // Someone swaps the file for a FIFO while the save is being written.
    fs::remove(dir.path() / "DATA/GOOD.CIF");
    // The old file has to be removed first, as mkfifo fails on a name that exists.
    ASSERT_TRUE(Make(Kind::Fifo, "DATA/GOOD.CIF"));
    const std::string before = Identity(dir.path() / "DATA/GOOD.CIF");
    EXPECT_EQ(files->CloseFile(h), St::AccessDenied);
    EXPECT_EQ(Identity(dir.path() / "DATA/GOOD.CIF"), before);
    // A refused close must also take away the temporary that held the new bytes.
    EXPECT_EQ(Temporaries(), "");
}

TEST_F(StrangeFilesTest, ALinkToARegularFileIsFollowedForReadingAndWriting)
{
    // Read wherever it leads; written through only to a file in its own directory.
    dir.Write("ELSEWHERE/READ.CIF", "read elsewhere");
    fs::create_symlink(dir.path() / "ELSEWHERE/READ.CIF", dir.path() / "DATA/READ.CIF");
    dir.Write("DATA/REAL.CIF", "kept beside it");
    fs::create_symlink(dir.path() / "DATA/REAL.CIF", dir.path() / "DATA/KEPT.CIF");
    // Gives the first four bytes, or words naming the step that failed, so that a mismatch shows
    // where it went wrong.
    const auto readFour = [this](const char* path, platform::Access access) {
        platform::OpenFile file(*files);
        if (file.Open(path, access) != St::Ok) {
            return std::string("not opened");
        }
        std::string text(4, ' ');
        std::uint32_t moved = 0;
        FileStatus status = St::Ok;
        files->ReadText(file.Handle(), text, moved, status);
        return file.Close() == St::Ok ? text : "not closed";
    };
    EXPECT_EQ(readFour("C:\\DATA\\READ.CIF", platform::Access::Read), "read");
    // ReadWrite works here because the link leads to a file in its own directory; READ.CIF leads
    // elsewhere and is opened only for reading.
    EXPECT_EQ(readFour("C:\\DATA\\KEPT.CIF", platform::Access::ReadWrite), "kept");

    EXPECT_EQ(Save("C:\\DATA\\KEPT.CIF", "saved through the link"), St::Ok);
    // The save must replace the file behind the link. Had it replaced the link, KEPT.CIF would be
    // a regular file and REAL.CIF would keep its old bytes.
    EXPECT_TRUE(fs::is_symlink(dir.path() / "DATA/KEPT.CIF"));
    EXPECT_EQ(dir.Read("DATA/REAL.CIF"), "saved through the link");
    EXPECT_EQ(files->CopyFile("C:\\DATA\\GOOD.CIF", "C:\\DATA\\KEPT.CIF"), St::Ok);
    EXPECT_TRUE(fs::is_symlink(dir.path() / "DATA/KEPT.CIF"));
    EXPECT_EQ(dir.Read("DATA/REAL.CIF"), "good records");
    EXPECT_EQ(Temporaries(), "");
}

TEST_F(StrangeFilesTest, ACopyThatFollowsNoLinkReplacesTheLinkItself)
{
    dir.Write("ELSEWHERE/VICTIM", "any file the user can write");
    fs::create_directories(dir.path() / "BACKUP");
    struct Case {
        const char* what;
        std::function<bool(const fs::path&)> make; // makes the target; false: cannot here
        FileStatus status;
    };
    const fs::path elsewhere = dir.path() / "ELSEWHERE";
    const Case cases[] = {
        {"a link to a regular file",
         [&](const fs::path& p) {
             fs::create_symlink(elsewhere / "VICTIM", p);
             return true;
         },
         St::Ok},
        {"a link to the source itself",
         [&](const fs::path& p) {
             // Following this link would make the copy write onto its own source; the check of
             // GOOD.CIF at the end of the loop shows that the source survived.
             fs::create_symlink(dir.path() / "DATA/GOOD.CIF", p);
             return true;
         },
         St::Ok},
        {"a link to a FIFO",
         [&](const fs::path& p) {
             // A link can be made before its target exists. If the FIFO then cannot be made, the
             // link stays behind until the next case clears the target.
             fs::create_symlink(elsewhere / "F", p);
             return Make(Kind::Fifo, "ELSEWHERE/F");
         },
         St::Ok},
        {"a link to a directory",
         [&](const fs::path& p) {
             fs::create_directory_symlink(elsewhere, p);
             return true;
         },
         St::Ok},
        {"a link to a device node",
         [&](const fs::path& p) {
             fs::create_symlink(elsewhere / "N", p);
             return Make(Kind::Device, "ELSEWHERE/N");
         },
         St::Ok},
        {"a link to nothing",
         [&](const fs::path& p) {
             fs::create_symlink(elsewhere / "NOTHING", p);
             return true;
         },
         St::Ok},
        {"a regular file", [&](const fs::path& p) { return dir.Write(p, "old backup") == p; },
         St::Ok},
        {"a FIFO", [&](const fs::path& p) { return ::mkfifo(p.c_str(), 0644) == 0; },
         St::AccessDenied},
        {"a directory", [&](const fs::path& p) { return fs::create_directory(p); },
         St::AccessDenied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path target = dir.path() / "BACKUP/GOOD.CIF";
        // remove_all deletes a link and not what it points to, so ELSEWHERE and the source outlive
        // the cases that link to them.
        fs::remove_all(target);
        for (const char* made : {"F", "N"}) {
            fs::remove(elsewhere / made);
        }
        if (!c.make(target)) {
            std::cout << "cannot make " << c.what << " here; case left out\n";
            continue;
        }
        // Taken after the case is arranged, so that a FIFO or device node made for it counts as
        // already there.
        const std::string elsewhereBefore = Listing("ELSEWHERE");
        const std::string targetBefore = Identity(target);
        EXPECT_EQ(files->CopyFileNoFollow("C:\\DATA\\GOOD.CIF", "C:\\BACKUP\\GOOD.CIF"), c.status);
        if (c.status == St::Ok) {
            // symlink_status looks at the name itself. A plain is_regular_file on the path would
            // follow a link to VICTIM and pass even if the link were still there.
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
            EXPECT_EQ(dir.Read("BACKUP/GOOD.CIF"), "good records");
        } else {
            EXPECT_EQ(Identity(target), targetBefore);
        }
        EXPECT_EQ(dir.Read("ELSEWHERE/VICTIM"), "any file the user can write");
        // Catches a file created through the link to nothing, or a copy dropped into the linked
        // directory.
        EXPECT_EQ(Listing("ELSEWHERE"), elsewhereBefore);
        EXPECT_EQ(dir.Read("DATA/GOOD.CIF"), "good records");
        // Temporaries does not look in BACKUP, so the folder's listing is compared instead: the
        // target must be the one name in it.
        EXPECT_EQ(Listing("BACKUP"), "GOOD.CIF\n");
    }
}

} // namespace
} // namespace filestest
