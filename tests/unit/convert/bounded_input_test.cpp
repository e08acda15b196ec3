// Inputs of an import that no file of contacts is: too large, endless, never written, or more
// contacts than 40 data files hold. Each is refused (or cut short) with its message, without
// holding the input, and the data directory is left as it was unless contacts are imported.
#include "convert/command_line.h"
#include "convert/input_file.h"
#include "support/storage_rig.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace convert;

// The files of the data directory with their bytes (lock files and the inputs aside).
std::map<std::string, std::string> DataFiles(const fs::path& dir)
{
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.is_regular_file() && e.path().extension() != ".lck") {
            std::ifstream in(e.path(), std::ios::binary);
            std::ostringstream s;
            s << in.rdbuf();
            files[e.path().filename().string()] = s.str();
        }
    }
    return files;
}

std::string Card(const std::string& name)
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:" + name + "\r\nEND:VCARD\r\n";
}

std::string Cards(int count, const std::string& name = "Person ")
{
    std::string text;
    for (int k = 0; k < count; ++k) {
        text += Card(name.empty() ? "" : name + std::to_string(10000 + k));
    }
    return text;
}

// A pipe that a thread fills with the bytes while the import reads it by its /dev/fd name;
// how much the thread got into it tells how far the import read.
class FedPipe {
public:
    explicit FedPipe(std::string bytes) : bytes_(std::move(bytes))
    {
        std::signal(SIGPIPE, SIG_IGN);
        EXPECT_EQ(::pipe(fds_), 0);
        writer_ = std::thread([this] {
            while (written_ < bytes_.size()) {
                const ssize_t n = ::write(fds_[1], bytes_.data() + written_,
                                          std::min<std::size_t>(bytes_.size() - written_, 65536));
                if (n < 0 && errno == EINTR) {
                    continue;
                }
                if (n <= 0) {
                    break; // the reader is gone
                }
                written_ += std::size_t(n);
            }
            ::close(fds_[1]);
        });
    }
    ~FedPipe() { Close(); }
    std::string Path() const { return "/dev/fd/" + std::to_string(fds_[0]); }
    // The bytes the thread wrote before the reader went.
    std::size_t Close()
    {
        if (fds_[0] >= 0) {
            ::close(fds_[0]);
            fds_[0] = -1;
            writer_.join();
        }
        return written_;
    }
    std::size_t Size() const { return bytes_.size(); }

private:
    std::string bytes_;
    int fds_[2] = {-1, -1};
    std::size_t written_ = 0;
    std::thread writer_;
};

class BoundedInput : public ::testing::Test {
protected:
    testsupport::StorageRig rig;
    std::ostringstream out;
    std::ostringstream err;

    int Run(std::vector<std::string> args)
    {
        out.str("");
        err.str("");
        Environment env{*rig.files, rig.notices, out, err, rig.clock};
        env.workingDirectory = rig.dir.path().string();
        return RunCommandLine(args, env);
    }
    fs::path Input(const std::string& name) const { return rig.dir.path() / "in" / name; }
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        return rig.dir.Write("in/" + name, bytes).string();
    }
    // A file of the size that begins with the bytes, the rest a hole that reads as NULs.
    std::string Sparse(const std::string& name, const std::string& start, std::uintmax_t size)
    {
        const std::string path = Write(name, start);
        fs::resize_file(path, size);
        return path;
    }
};

TEST_F(BoundedInput, InputsThatAreNoFileOfContactsAreRefused)
{
    const fs::path fifo = rig.dir.path() / "in" / "never.vcf";
    fs::create_directories(fifo.parent_path());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string card = Card("Ann Lee");
    FedPipe endless(std::string(100 << 20, '\0'));
    FedPipe aboveLimit(card + std::string(MaxInputBytes + 1 - card.size(), '\0'));
    struct Case {
        const char* what;
        std::string input;
        const char* message;
    };
    const Case cases[] = {
        {"100 MB on the disk", Sparse("big.vcf", card, 100 << 20), "is larger than 64 MiB"},
        {"a byte past the limit", Sparse("above.vcf", card, MaxInputBytes + 1),
         "is larger than 64 MiB"},
        {"100 MB through a pipe", endless.Path(), "is larger than 64 MiB"},
        {"a byte past the limit through a pipe", aboveLimit.Path(), "is larger than 64 MiB"},
        {"an endless device", "/dev/zero", "/dev/zero is a device, not a file of contacts"},
        // Nothing waits for a writer: a FIFO no program writes to is an empty file.
        {"a FIFO never written", fifo.string(), "not a vCard file"},
    };
    const auto before = DataFiles(rig.dir.path());
    for (const Case& c : cases) {
        EXPECT_EQ(Run({"import", c.input, "LIST"}), 1) << c.what;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << c.what << ": " << err.str();
        EXPECT_EQ(DataFiles(rig.dir.path()), before) << c.what;
    }
    // What a pipe gave past the limit was never read.
    EXPECT_LT(endless.Close(), endless.Size());

    // The cards of a vdir count together.
    Sparse("cards/a.vcf", card, 40 << 20);
    Sparse("cards/b.vcf", card, 40 << 20);
    EXPECT_EQ(Run({"import", "--vdir", Input("cards").string(), "LIST"}), 1);
    EXPECT_NE(err.str().find("its cards are larger than 64 MiB in all"), std::string::npos)
        << err.str();
    EXPECT_EQ(DataFiles(rig.dir.path()), before);

    // At the limit exactly, the file is read whole.
    ASSERT_EQ(Run({"import", Sparse("limit.vcf", card, MaxInputBytes), "LIST"}), 0) << err.str();
    EXPECT_EQ(DataFiles(rig.dir.path())["LIST.cif"].substr(0, 7), "Ann Lee");
}

// A million rows, the last of them broken: an import that read them all would say the CSV
// cannot be read.
std::string MillionRows()
{
    std::string text = "Name,Phone\n";
    text.reserve(24 * 1000000);
    for (int k = 0; k < 1000000; ++k) {
        text += "Person ";
        text += std::to_string(k);
        text += ",555\n";
    }
    return text + "\"a quote never closed,\n";
}

TEST_F(BoundedInput, AMillionRowsAreReadOnlyAsFarAsTheOutcomeNeeds)
{
    const std::string rows = MillionRows();
    const std::string file = Write("million.csv", rows);
    const auto before = DataFiles(rig.dir.path());

    FedPipe pipe(rows);
    EXPECT_EQ(Run({"import", "--format", "csv", pipe.Path(), "BIG"}), 1);
    EXPECT_NE(err.str().find("1601 contacts and more (the input after row 1602 was not read), "
                             "and a data file holds 40: --split"),
              std::string::npos)
        << err.str();
    EXPECT_LT(pipe.Close(), pipe.Size() / 10);
    EXPECT_EQ(Run({"import", "--split", file, "BIG"}), 1);
    EXPECT_NE(err.str().find("more than 1600 contacts (the input after row 1602 was not read)"),
              std::string::npos)
        << err.str();
    EXPECT_EQ(DataFiles(rig.dir.path()), before);

    // The first 40 are imported; 1600 are listed as refused, then where the reading stopped.
    ASSERT_EQ(Run({"import", "--refuse-rest", file, "BIG"}), 0) << err.str();
    EXPECT_EQ(DataFiles(rig.dir.path())["BIG.cif"].size(), 40u * 296);
    const std::string report = out.str();
    EXPECT_NE(report.find("Not imported (1602):\n  row 42 (Person 40): past the 40 records"),
              std::string::npos);
    EXPECT_NE(report.find("  row 1642 (Person 1640): past the 40 records of a data file\n"
                          "  the input after row 1642: not read, more than 1600 contacts are "
                          "not imported\n"),
              std::string::npos)
        << report.substr(report.size() - 400);
}

// An LDIF is read an entry at a time as well: from a pipe of 100,000 entries, no more than the
// outcome needs.
TEST_F(BoundedInput, AnLdifIsReadOnlyAsFarAsTheOutcomeNeeds)
{
    std::string entries = "version: 1\n\n";
    for (int k = 0; k < 100000; ++k) {
        const std::string name = "Person " + std::to_string(10000 + k);
        entries += "dn: cn=" + name + "\ncn: " + name + "\nmail: p" + std::to_string(k) +
                   "@example.org\n\n";
    }
    FedPipe pipe(entries);
    ASSERT_EQ(Run({"import", "--format", "ldif", "--refuse-rest", pipe.Path(), "BIG"}), 0)
        << err.str();
    EXPECT_LT(pipe.Close(), pipe.Size() / 10);
    const std::string report = out.str();
    EXPECT_NE(report.find("Not imported (1602):\n  line 163 (Person 10040): past the 40 records"),
              std::string::npos)
        << report.substr(0, 400);
    EXPECT_NE(report.find("the input after line 6563: not read, more than 1600 contacts are not "
                          "imported\n"),
              std::string::npos)
        << report.substr(report.size() - 400);
}

TEST_F(BoundedInput, ContactsWithoutANameNeverStopTheReadingBeforeTheFortyAreFound)
{
    // 1,700 cards without a name, then 45 with one: the first 40 of those are imported, and
    // only the first 1,600 refused cards are listed one by one.
    const std::string file = Write("nameless.vcf", Cards(1700, "") + Cards(45));
    ASSERT_EQ(Run({"import", "--refuse-rest", file, "FEW"}), 0) << err.str();
    EXPECT_EQ(DataFiles(rig.dir.path())["FEW.cif"].size(), 40u * 296);
    const std::string report = out.str();
    EXPECT_NE(report.find("Not imported (1602):\n  line 1: no name, not imported\n"),
              std::string::npos);
    EXPECT_NE(report.find("  line 6397: no name, not imported\n  and 100 more without a name\n"
                          "  the input after line 6957: not read"),
              std::string::npos)
        << report.substr(report.size() - 300);

    // With --split every contact with a name is read and imported.
    ASSERT_EQ(Run({"import", "--split", file, "ALL"}), 0) << err.str();
    EXPECT_EQ(DataFiles(rig.dir.path())["ALL.cif"].size(), 40u * 296);
    EXPECT_EQ(DataFiles(rig.dir.path())["ALL2.cif"].size(), 5u * 296);
    EXPECT_EQ(out.str().find("not read"), std::string::npos);
}

TEST_F(BoundedInput, ALatinOneCsvFromAPipeIsReadAgainFromItsStart)
{
    // UTF-8 as far as 200 KB, then a Latin-1 letter: the whole file is Latin-1, on the disk
    // (read again from its start) and through a pipe (from what it gave).
    std::string rows = "Name,Notes\n";
    while (rows.size() < 200000) {
        rows += "M\xC3\xBCller " + std::to_string(rows.size()) + "," + std::string(150, 'x') + "\n";
    }
    rows += "Jos\xE9,2\n";
    ASSERT_EQ(Run({"import", "--refuse-rest", Write("latin.csv", rows), "DISK"}), 0) << err.str();
    const std::string disk = out.str();
    FedPipe pipe(rows);
    ASSERT_EQ(Run({"import", "--refuse-rest", "--format", "csv", pipe.Path(), "PIPE"}), 0)
        << err.str();
    EXPECT_EQ(pipe.Close(), rows.size());
    EXPECT_NE(out.str().find("not UTF-8, read as Latin-1"), std::string::npos) << out.str();
    const auto files = DataFiles(rig.dir.path());
    EXPECT_EQ(files.at("PIPE.cif"), files.at("DISK.cif"));
    // Read as Latin-1, the UTF-8 letter is two letters (the first without its accent).
    EXPECT_NE(files.at("DISK.cif").find("MA\xACller"), std::string::npos);
}

} // namespace
