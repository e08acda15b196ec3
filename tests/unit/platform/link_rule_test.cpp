// Every way the file service writes a name follows a link there only to a regular file in the
// link's own directory, however the link is written: a link that leads anywhere else, by any
// road, is refused and what it leads to is left as it was.
#include "files_fixture.h"
#include "platform/open_file.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>

namespace filestest {
namespace {

using platform::FileHandle;
using platform::FileStatus;
namespace St = platform::Status;

// One way of writing "new" at a DOS path; its status.
struct Writer {
    const char* what;
    // The outcome comes back as a status and not as an assertion, so one loop can expect Ok or
    // AccessDenied of the same writer.
    std::function<FileStatus(platform::FileService&, const std::string&)> write;
};

// Writes three bytes from the start of the file it opened. The files it may reach through a link
// hold "old", which is as long as "new", so the text compared afterwards is the same whether or
// not an open in place shortens the file.
FileStatus WriteOpen(platform::FileService& files, const std::string& path, platform::Access access)
{
    platform::OpenFile file(files);
    if (const FileStatus opened = file.Open(path, access); opened != St::Ok) {
        return opened;
    }
    std::uint32_t moved = 0;
    FileStatus status = St::Ok;
    files.WriteBlock(file.Handle(), "new", 3, moved, status);
    // The close comes before the write's status is looked at, so a failed write does not leave the
    // handle open. If both fail, the write's status is returned, as the first cause.
    const FileStatus closed = file.Close();
    return status != St::Ok ? status : closed;
}

// With `pending` set the file is written and closed but still waits for CommitPending, which is
// left to the caller; Group relies on this to commit two files together.
FileStatus Created(platform::FileService& files, const std::string& path, bool pending)
{
    const platform::Result<FileHandle> made =
        pending ? files.CreatePending(path, 0) : files.CreateFile(path, 0);
    if (!made) {
        return made.Status();
    }
    const FileHandle h = *made;
    std::uint32_t moved = 0;
    FileStatus status = St::Ok;
    files.WriteBlock(h, "new", 3, moved, status);
    const FileStatus closed = files.CloseFile(h);
    return status != St::Ok ? status : closed;
}

// The path as a file of a group of two, with a file beside it (so that the group has a journal).
FileStatus Group(platform::FileService& files, const std::string& path)
{
    // Keeps the path up to and including its last backslash: C:\DATA\LIST.CIF gives
    // C:\DATA\OTHER.MGR. Without a backslash npos + 1 wraps to 0 and the bare name is left.
    const std::string other = path.substr(0, path.find_last_of('\\') + 1) + "OTHER.MGR";
    const platform::Result<FileHandle> made = files.CreatePending(other, 0);
    if (!made) {
        return made.Status();
    }
    if (const FileStatus s = files.CloseFile(*made); s != St::Ok) {
        return s;
    }
    // By now OTHER.MGR is made and closed as pending, so a refusal of the second file discards it
    // before the status goes back; otherwise half of a refused group would be left behind.
    if (const FileStatus s = Created(files, path, true); s != St::Ok) {
        files.DiscardPending({other});
        return s;
    }
    return files.CommitPending({other, path});
}

// All five put down the same three bytes, the copy because SOURCE.CIF holds them, so the test can
// compare with one text whichever writer ran.
const Writer Writers[] = {
    {"a save", [](auto& f, const auto& p) { return Created(f, p, false); }},
    {"a file of a group", [](auto& f, const auto& p) { return Group(f, p); }},
    {"a copy", [](auto& f, const auto& p) { return f.CopyFile("C:\\SOURCE.CIF", p); }},
    {"a write in place",
     [](auto& f, const auto& p) { return WriteOpen(f, p, platform::Access::Write); }},
    {"a read and write in place",
     [](auto& f, const auto& p) { return WriteOpen(f, p, platform::Access::ReadWrite); }},
};

class LinkRuleTest : public FilesTest {
public:
    LinkRuleTest()
    {
        dir.Write("SOURCE.CIF", "new");
        fs::create_directories(dir.path() / "DATA" / "SUB");
        fs::create_directories(dir.path() / "ELSEWHERE");
        // VIA stands beside DATA and not in it, so it outlives the emptying of DATA between cases
        // and leads to the new folder once that is made again.
        fs::create_directory_symlink(dir.path() / "DATA", dir.path() / "VIA");
    }

    // A file with a time long past, so that a write would show in it.
    void Old(const std::string& relative, const std::string& bytes) const
    {
        const fs::path path = dir.Write(relative, bytes);
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(9600));
    }

    // Joins the bytes with the time of writing, so that even a write of the same bytes would show
    // as a difference.
    std::string Stamp(const std::string& relative) const
    {
        const fs::path path = dir.path() / relative;
        if (!fs::exists(fs::symlink_status(path))) {
            return "missing";
        }
        return dir.Read(relative) + "@" +
               std::to_string(fs::last_write_time(path).time_since_epoch().count());
    }
};

TEST_F(LinkRuleTest, ALinkIsWrittenThroughOnlyToAFileInItsOwnDirectory)
{
    struct Case {
        const char* what;
        std::function<void(const LinkRuleTest&)> plant; // plants DATA/LIST.CIF
        const char* target;                             // what a write through it would change
        bool followed;
    };
    const fs::path root = dir.path();
    // A relative link is read from the folder it stands in: "../ELSEWHERE/VICTIM" at DATA/LIST.CIF
    // goes up to the root and down into ELSEWHERE.
    const auto link = [root](const fs::path& to, const char* at = "DATA/LIST.CIF") {
        fs::create_symlink(to, root / at);
    };
    const Case cases[] = {
        {"to a file elsewhere, by its whole path",
         [&](const LinkRuleTest& t) {
             t.Old("ELSEWHERE/VICTIM", "victim");
             link(root / "ELSEWHERE/VICTIM");
         },
         "ELSEWHERE/VICTIM", false},
        {"to a file elsewhere, by ../",
         [&](const LinkRuleTest& t) {
             t.Old("ELSEWHERE/VICTIM", "victim");
             link("../ELSEWHERE/VICTIM");
         },
         "ELSEWHERE/VICTIM", false},
        {"to a file in a folder below",
         [&](const LinkRuleTest& t) {
             t.Old("DATA/SUB/VICTIM", "victim");
             link("SUB/VICTIM");
         },
         "DATA/SUB/VICTIM", false},
        {"to a link beside it that leads elsewhere",
         [&](const LinkRuleTest& t) {
             t.Old("ELSEWHERE/VICTIM", "victim");
             // The first step, HOP.CIF, is in the link's own directory, so a look at that step
             // alone would let this pass; the end of the chain decides.
             link(root / "ELSEWHERE/VICTIM", "DATA/HOP.CIF");
             link("HOP.CIF");
         },
         "ELSEWHERE/VICTIM", false},
        {"through a linked folder that leads back elsewhere",
         [&](const LinkRuleTest& t) {
             t.Old("ELSEWHERE/VICTIM", "victim");
             fs::create_directory_symlink(root / "ELSEWHERE", root / "DATA/OUT");
             link("OUT/VICTIM");
         },
         "ELSEWHERE/VICTIM", false},
        {"to one of the service's own temporary names beside it",
         [&](const LinkRuleTest& t) {
             // A regular file in the right directory, refused for its name alone: it stands for
             // another save's unfinished work, which a write through the link would spoil.
             t.Old("DATA/.~tsy0123456789.tmp", "a save under way");
             link(".~tsy0123456789.tmp");
         },
         "DATA/.~tsy0123456789.tmp", false},
        {"to a file beside it",
         [&](const LinkRuleTest& t) {
             t.Old("DATA/REAL.CIF", "old");
             link("REAL.CIF");
         },
         "DATA/REAL.CIF", true},
        {"to a link beside it that leads to a file beside it",
         [&](const LinkRuleTest& t) {
             t.Old("DATA/REAL.CIF", "old");
             link("REAL.CIF", "DATA/HOP.CIF");
             link(root / "DATA/HOP.CIF");
         },
         "DATA/REAL.CIF", true},
        {"to a file beside it, named through a linked folder",
         [&](const LinkRuleTest& t) {
             t.Old("DATA/REAL.CIF", "old");
             // As text this is another directory, but VIA leads to DATA, so directories have to be
             // compared by what they are and not by their spelling.
             link(root / "VIA/REAL.CIF");
         },
         "DATA/REAL.CIF", true},
    };
    // Five writers, nine links and two spellings of the directory make 90 writes.
    for (const Writer& w : Writers) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(w.what) + ", a link " + c.what);
            for (const char* name : {"DATA", "ELSEWHERE"}) {
                // remove_all deletes links without following them, so the planted ones go and what
                // they lead to is not emptied through them.
                fs::remove_all(dir.path() / name);
                fs::create_directories(dir.path() / name /
                                       (name == std::string("DATA") ? "SUB" : ""));
            }
            c.plant(*this);
            // Taken after the planting, which itself writes the target and sets its time back.
            const std::string before = Stamp(c.target);
            const std::string elsewhere = Listing("ELSEWHERE");
            Remake();

            // The data directory named directly and through the linked folder: the same rule.
            for (const char* path : {"C:\\DATA\\LIST.CIF", "C:\\VIA\\LIST.CIF"}) {
                SCOPED_TRACE(path);
                if (c.followed) {
                    EXPECT_EQ(w.write(*files, path), St::Ok);
                    EXPECT_EQ(dir.Read(c.target), "new");
                    // Put back for the second path; otherwise the "new" left by the first write
                    // would satisfy the check even if the second wrote nothing.
                    Old(c.target, "old");
                } else {
                    EXPECT_EQ(w.write(*files, path), St::AccessDenied);
                    EXPECT_EQ(Stamp(c.target), before);
                }
                // A save that renamed its finished file onto the link's name would leave the right
                // bytes but turn the link into a regular file.
                EXPECT_TRUE(fs::is_symlink(dir.path() / "DATA/LIST.CIF"));
                EXPECT_EQ(Listing("ELSEWHERE"), elsewhere);
            }
        }
    }
}

} // namespace
} // namespace filestest
