// A link planted in the working or the data directory, leading out of it, at a name the
// program writes from its start to its first save: the start still runs, nothing is written
// where the link leads, and a save refused that way is told as the file error box for a file
// that cannot be used.
#include "shell/screen_switches.h"
#include "shell/start_up.h"
#include "support/rig.h"
#include "support/temp_dir.h"

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;
using testsupport::CifBytes;
using testsupport::MakeRecord;

std::string Code(const std::string& text)
{
    std::string code = text;
    code.resize(37, ' ');
    return code;
}

// The bytes and the time of a file.
std::string Stamp(const fs::path& path)
{
    return testsupport::ReadHostFile(path) + "@" +
           std::to_string(fs::last_write_time(path).time_since_epoch().count());
}

TEST(PlantedLinks, NothingTheProgramWritesGoesWhereALinkOutOfItsDirectoryLeads)
{
    struct Case {
        const char* what;
        const char* name;  // the name the link is planted at, below the working directory
        std::string bytes; // what the file it leads to holds: what the program would find
        bool savedInBox;   // the save after the change is refused with the file error box
    };
    const std::string defaults = "\"LIST\",\"C:\\DATA\",4\r\n";
    const std::string records = CifBytes({MakeRecord({"LEE, ANN"})});
    const Case cases[] = {
        {"the defaults file, counted at each start", "mlstfn.dnf", defaults, false},
        {"the records", "DATA/LIST.cif", records, true},
        {"the codes", "DATA/LIST.mgr", Code("Clients C"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::Rig rig;
        rig.dir.Write("mlstfn.dnf", defaults);
        rig.dir.Write("mlstfn.mlt", testsupport::CatalogueBytes({{"LIST", "first"}}));
        rig.dir.Write("DATA/LIST.cif", records);
        rig.dir.Write("DATA/LIST.mgr", Code("Clients C"));
        const fs::path name = rig.dir.path() / c.name;
        const fs::path target = rig.dir.Write("ELSEWHERE/VICTIM", c.bytes);
        fs::last_write_time(target, fs::file_time_type::clock::now() - std::chrono::hours(9600));
        fs::remove(name);
        fs::create_symlink(target, name);
        const std::string before = Stamp(target);
        std::string box;
        rig.keys.Type({" "}); // the title screen
        rig.keys.Check([&] { box = testsupport::DumpScreen(rig.machine->video.cells, false); });
        rig.keys.Type({" "});
        state::Program& p = *rig.program;

        shell::StartUp(p);
        ASSERT_EQ(p.model.currentFile, "LIST");
        p.model.records[1] = MakeRecord({"LEE, ANNE"});
        p.model.unsavedChanges = true;
        const files::SaveOutcome saved = shell::SaveIfChanged(p);

        EXPECT_EQ(Stamp(target), before);
        EXPECT_EQ(rig.dir.Listing("ELSEWHERE"), "VICTIM\n");
        EXPECT_TRUE(fs::is_symlink(name));
        if (c.savedInBox) {
            EXPECT_NE(saved, files::SaveOutcome::Saved);
            std::string shown = fs::path(c.name).filename().string();
            for (char& ch : shown) {
                ch = char(std::toupper(static_cast<unsigned char>(ch)));
            }
            EXPECT_NE(box.find(" Access Denied for FileC:\\DATA\\" + shown), std::string::npos)
                << box;
            EXPECT_EQ(rig.dir.Read("DATA/LIST.cif"), records);
        } else {
            // The defaults file is rewritten at each start without a box; the records are
            // saved as ever.
            EXPECT_EQ(saved, files::SaveOutcome::Saved);
            EXPECT_EQ(rig.dir.Read("DATA/LIST.cif"), CifBytes({MakeRecord({"LEE, ANNE"})}));
        }
    }
}

} // namespace
