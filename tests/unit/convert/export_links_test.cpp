// A single-file export to a name where a link is planted: written through only to a file in
// the directory the user named; a link out of it refuses the export, and the file it leads to
// keeps its bytes and its time.
#include "convert/command_line.h"
#include "support/storage_rig.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace convert;

std::string Stamp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str() + "@" + std::to_string(fs::last_write_time(path).time_since_epoch().count());
}

class ExportLinks : public ::testing::Test {
protected:
    ExportLinks()
    {
        rig.dir.Write("LIST.cif", testsupport::CifBytes({testsupport::MakeRecord({"Ann Lee"})}));
        rig.dir.Write("mlstfn.mlt", testsupport::CatalogueBytes({{"LIST", "first"}}));
    }

    int Run(std::vector<std::string> args)
    {
        out.str("");
        err.str("");
        Environment env{*rig.files, rig.notices, out, err, rig.clock};
        env.workingDirectory = rig.dir.path().string();
        const std::string root = rig.dir.path().string();
        // Lexically: a link on the way must reach the file service as the user named it.
        env.servicePath = [root](const std::string& host) {
            return "C:\\" + fs::path(host).lexically_relative(root).string();
        };
        return RunCommandLine(args, env);
    }

    testsupport::StorageRig rig;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(ExportLinks, ALinkOutOfTheNamedDirectoryIsNotWrittenThrough)
{
    struct Case {
        const char* what;
        const char* output; // as the user names it, from the working directory
        const char* link;   // where the link is, below the working directory
        fs::path leadsTo;   // as the link holds it
    };
    const fs::path victim = rig.dir.path() / "ELSEWHERE" / "victim.vcf";
    const Case cases[] = {
        {"a link out of the working directory", "out.vcf", "out.vcf", victim},
        {"a link climbing out of a folder", "cards/out.csv", "cards/out.csv",
         "../ELSEWHERE/victim.vcf"},
        {"a link from the folder above into a folder", "out.vcf", "out.vcf",
         "ELSEWHERE/victim.vcf"},
        {"a link to nothing", "gone.vcf", "gone.vcf", rig.dir.path() / "ELSEWHERE" / "none.vcf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig.dir.Write("ELSEWHERE/victim.vcf", "BEGIN:VCARD\r\nFN:Kept\r\nEND:VCARD\r\n");
        fs::last_write_time(victim, fs::file_time_type::clock::now() - std::chrono::hours(9600));
        const fs::path link = rig.dir.path() / c.link;
        fs::create_directories(link.parent_path());
        fs::remove(link);
        fs::create_symlink(c.leadsTo, link);
        const std::string before = Stamp(victim);

        EXPECT_EQ(Run({"export", "LIST", c.output}), 1) << out.str();
        EXPECT_TRUE(!rig.notices.told.empty() &&
                    rig.notices.told.back().status == platform::Status::AccessDenied);
        EXPECT_EQ(Stamp(victim), before);
        EXPECT_EQ(rig.dir.Listing("ELSEWHERE"), "victim.vcf\n");
        EXPECT_TRUE(fs::is_symlink(link));
    }
}

TEST_F(ExportLinks, ALinkToAFileBesideItIsWrittenThroughAsBefore)
{
    rig.dir.Write("cards/real.vcf", "old");
    fs::create_symlink("real.vcf", rig.dir.path() / "cards/out.vcf");
    ASSERT_EQ(Run({"export", "LIST", "cards/out.vcf"}), 0) << err.str();
    EXPECT_TRUE(fs::is_symlink(rig.dir.path() / "cards/out.vcf"));
    EXPECT_NE(rig.dir.Read("cards/real.vcf").find("FN:Ann Lee"), std::string::npos);
    EXPECT_EQ(rig.dir.Listing("cards"), "out.vcf\nreal.vcf\n");
}

} // namespace
