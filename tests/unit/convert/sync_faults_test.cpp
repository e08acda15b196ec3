// A sync that a failing disk cuts off at any host call loses nothing: once the next start has
// completed what a journal names, a sync without failures brings both sides in step with
// every change of either side, and no contact twice.
#include "command_rig.h"
#include "convert/sync_state.h"
#include "support/faulty_io.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using testsupport::FilesIn;
using testsupport::SlurpFile;
using testsupport::VcardOf;

// The data directory and the folder: LIST (Ann, Bo) synced with "cards", then a note changed
// on the phone, a telephone changed in the list, a card made on the phone.
void MakeStart(const fs::path& into)
{
    testsupport::StorageRig rig;
    std::ostringstream out;
    std::ostringstream err;
    convert::Environment env{*rig.files, rig.notices, out, err, rig.clock};
    env.workingDirectory = rig.dir.path().string();
    const std::string root = rig.dir.path().string();
    env.servicePath = [root](const std::string& host) {
        return "C:\\" + fs::relative(host, root).string();
    };
    const std::string input = rig.dir
                                  .Write("in.vcf", VcardOf("Ann Lee", "NOTE:likes tea\r\n") +
                                                       VcardOf("Bo Ek", "TEL:555-0101\r\n"))
                                  .string();
    ASSERT_EQ(convert::RunCommandLine({"import", input, "LIST"}, env), 0) << err.str();
    ASSERT_EQ(convert::RunCommandLine({"sync", "LIST", "--vdir", "cards"}, env), 0) << err.str();
    for (const auto& [name, bytes] : FilesIn(rig.dir.path() / "cards")) {
        std::string card = bytes;
        if (card.find("NOTE:likes tea") != std::string::npos) {
            card.replace(card.find("NOTE:likes tea"), 14, "NOTE:likes coffee");
            rig.dir.Write("cards/" + name, card);
        }
    }
    rig.dir.Write("cards/phone.vcf", VcardOf("Cy Po", "UID:phone-1\r\nTEL:555-0303\r\n"));
    std::string cif = SlurpFile(rig.dir.path() / "LIST.cif");
    cif.replace(cif.find("555-0101"), 8, "555-0199");
    rig.dir.Write("LIST.cif", cif);
    fs::remove(rig.dir.path() / "in.vcf");
    fs::copy(rig.dir.path(), into, fs::copy_options::recursive);
}

// The state of the start made elsewhere, moved to the folder's place in `root`: as the sync
// that made it would have written it there.
void MoveState(const fs::path& root)
{
    convert::SyncState state;
    ASSERT_TRUE(convert::ParseSyncState(SlurpFile(root / "LIST.syn"), state));
    ASSERT_EQ(state.folders.size(), 1u);
    state.folders[0].path = fs::weakly_canonical(root / "cards").string();
    std::ofstream(root / "LIST.syn", std::ios::binary) << convert::SyncStateText(state);
}

TEST(SyncFaults, WhicheverHostCallFailsTheNextSyncBringsEveryChangeInStep)
{
    const testsupport::TempDir start;
    MakeStart(start.path() / "start");
    // With the state of the last sync, and without one (the folder was moved: the state
    // names another).
    for (const bool withState : {true, false}) {
        bool completed = false;
        for (int k = 1; !completed && k < 3000; ++k) {
            SCOPED_TRACE(std::string(withState ? "with" : "without") + " the state, host call " +
                         std::to_string(k) + " fails");
            auto io = std::make_shared<testsupport::FaultyIo>();
            testsupport::RigOptions options;
            options.io = io;
            testsupport::StorageRig rig(options);
            fs::copy(start.path() / "start", rig.dir.path(),
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
            if (withState) {
                MoveState(rig.dir.path());
            }
            std::ostringstream out;
            std::ostringstream err;
            convert::Environment env{*rig.files, rig.notices, out, err, rig.clock};
            env.workingDirectory = rig.dir.path().string();
            const std::string root = rig.dir.path().string();
            env.servicePath = [root](const std::string& host) {
                return "C:\\" + fs::relative(host, root).string();
            };
            const std::vector<std::string> sync = {"sync", "LIST", "--vdir", "cards", "--delete"};
            io->failAt = io->calls + k;
            convert::RunCommandLine(sync, env);
            const std::string first = out.str() + err.str();
            completed = io->calls < io->failAt;
            io->failAt = 0;
            // The next start completes what a journal names; then a sync without failures.
            rig.files->RollForward(".");
            out.str("");
            err.str("");
            ASSERT_EQ(convert::RunCommandLine(sync, env), 0) << out.str() << err.str();
            const std::string cif = SlurpFile(rig.dir.path() / "LIST.cif");
            EXPECT_EQ(cif.size(), 3u * 296) << "Ann, Bo and Cy, once each: " << first << out.str();
            EXPECT_NE(cif.find("likes coffee"), std::string::npos);
            EXPECT_NE(cif.find("555-0303"), std::string::npos);
            const auto cards = FilesIn(rig.dir.path() / "cards");
            std::string all;
            for (const auto& [name, bytes] : cards) {
                if (name.rfind(".~tsy", 0) != 0) {
                    all += bytes;
                }
            }
            EXPECT_NE(all.find("TEL:555-0199"), std::string::npos) << all;
            EXPECT_EQ(all.find("555-0101"), std::string::npos) << all;
            EXPECT_NE(all.find("NOTE:likes coffee"), std::string::npos) << all;
            std::size_t count = 0;
            for (std::size_t at = all.find("BEGIN:VCARD"); at != std::string::npos;
                 at = all.find("BEGIN:VCARD", at + 1)) {
                ++count;
            }
            EXPECT_EQ(count, 3u) << all;
            // And in step: nothing more to do.
            ASSERT_EQ(convert::RunCommandLine(sync, env), 0) << err.str();
            EXPECT_NE(out.str().find(": 3 in step\n"), std::string::npos) << out.str();
        }
        EXPECT_TRUE(completed);
    }
}

} // namespace
