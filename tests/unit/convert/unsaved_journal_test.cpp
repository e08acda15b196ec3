// An import over a data file whose recovery journal holds changes the program never saved is
// refused, with what to do about them; a journal that holds nothing stops nothing.
#include "command_rig.h"
#include "records/recovery_format.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using ImportOverJournal = testsupport::CommandRig;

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

TEST_F(ImportOverJournal, AJournalWithChangesNeverSavedRefusesTheImport)
{
    struct Case {
        const char* what;
        std::string journal;
        bool refused;
    };
    const Case cases[] = {
        {"a change never saved", JournalWith(true), true},
        {"a journal this program cannot read", "TSYRECOV damaged", true},
        {"a journal without a change", JournalWith(false), false},
        {"an empty file", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(Path("LIST.jnl"));
        ImportCards("LIST", testsupport::VcardOf("Ann Lee"));
        rig.dir.Write("LIST.jnl", c.journal);
        const auto before = testsupport::FilesIn(rig.dir.path());
        const int status =
            Run({"import", "--replace", Input("b.vcf", testsupport::VcardOf("Bo Ek")), "LIST"});
        if (c.refused) {
            EXPECT_EQ(status, 1);
            EXPECT_EQ(err.str(),
                      "tessaly-convert: LIST has changes that were never saved, in LIST.jnl; "
                      "nothing was written.\n  Open LIST in tessaly first: Y puts the changes back "
                      "into the list (they are saved when you leave the edit screen), N keeps "
                      "them aside as LIST.jnl.old. Then run the command again.\n");
            EXPECT_EQ(testsupport::FilesIn(rig.dir.path()), before);
        } else {
            EXPECT_EQ(status, 0) << err.str();
            EXPECT_EQ(Data("LIST.cif").substr(0, 5), "Bo Ek");
        }
    }
}

} // namespace
