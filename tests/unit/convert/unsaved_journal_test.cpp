// An import or a sync over a data file whose recovery journal holds changes the program never
// saved is refused, with what to do about them; a journal that holds nothing stops nothing.
#include "command_rig.h"
#include "records/recovery_format.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using WriteOverJournal = testsupport::CommandRig;

// A journal of the list LIST as bytes: the header alone, or the header followed by one added
// record. The header alone is the journal that holds nothing to save.
std::string JournalWith(bool aChange)
{
    records::RecoveryHeader header;
    header.setName = "LIST";
    std::string bytes = records::EncodeRecoveryHeader(header);
    if (aChange) {
        bytes += records::EncodeUnsavedChange(
            records::UnsavedChange::Added(testsupport::MakeRecord({"Zoe Ames"})), 1);
    }
    return bytes;
}

TEST_F(WriteOverJournal, AJournalWithChangesNeverSavedRefusesTheImportAndTheSync)
{
    struct Case {
        const char* what;
        std::string journal;
        bool refused;
    };
    // A journal that cannot be read is refused just like one with a change, since it may hold
    // some. A header without changes and a file of no bytes both let the command run.
    const Case cases[] = {
        {"a change never saved", JournalWith(true), true},
        {"a journal this program cannot read", "TSYRECOV damaged", true},
        {"a journal without a change", JournalWith(false), false},
        {"an empty file", "", false},
    };
    struct Command {
        std::vector<std::string> args;
        const char* refusal; // the last line when refused
    };
    const Command commands[] = {
        {{"import", "--replace", "in/b.vcf", "LIST"}, "tessaly-convert: nothing was written\n"},
        {{"sync", "LIST", "--vdir", "cards"}, "tessaly-convert: nothing was synced\n"},
    };
    for (const Command& command : commands) {
        for (const Case& c : cases) {
            SCOPED_TRACE(command.args[0] + ", " + c.what);
            // The journal and the cards folder of the case before go first, so that the list is
            // imported afresh without a journal beside it and the sync starts without old cards.
            std::filesystem::remove(Path("LIST.jnl"));
            std::filesystem::remove_all(Path("cards"));
            ImportCards("LIST", testsupport::VcardOf("Ann Lee"));
            Input("b.vcf", testsupport::VcardOf("Bo Ek"));
            // The journal is written after the list is in place, and the files are recorded only
            // after that, so `before` holds the list, the input and the journal.
            rig.dir.Write("LIST.jnl", c.journal);
            const auto before = testsupport::FilesIn(rig.dir.path());
            std::vector<std::string> args = command.args;
            if (args[0] == "import") {
                // The table can only hold a relative path, as the test's folder is known at run
                // time; the full path goes into a copy, since the command is used again for the
                // next case.
                args[2] = Path("in/b.vcf").string();
            }
            const int status = Run(args);
            if (c.refused) {
                EXPECT_EQ(status, 1);
                EXPECT_EQ(err.str(),
                          std::string("tessaly-convert: LIST has changes that were never saved, "
                                      "in LIST.jnl.\n  Open LIST in tessaly first: Y puts the "
                                      "changes back into the list (they are saved when you leave "
                                      "the edit screen), N keeps them aside as LIST.jnl.old. Then "
                                      "run the command again.\n") +
                              command.refusal);
                // A refusal has to leave every file as it was, the journal included, for the
                // changes in it can still be put back.
                EXPECT_EQ(testsupport::FilesIn(rig.dir.path()), before);
            } else {
                EXPECT_EQ(status, 0) << err.str();
            }
        }
    }
}

} // namespace
