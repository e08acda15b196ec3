#include "support/rig.h"

#include "views/notice_boxes.h"

namespace testsupport {

Rig::Rig(RigOptions options) : MachineRig(std::move(options))
{
    program = std::make_unique<state::Program>(*machine);
    program->notices = std::make_unique<views::BoxNotices>(program->con);
}

// The program goes first: it holds the set lock and draws on the machine.
Rig::~Rig()
{
    program.reset();
}

void WriteStartSet(MachineRig& rig, const std::string& name,
                   const std::vector<records::ContactRecord>& records, const std::string& order)
{
    rig.dir.Write(name + ".cif", CifBytes(records));
    rig.dir.Write("mlstfn.mlt", CatalogueBytes({{name, order}}));
    rig.dir.Write("mlstfn.dnf", "\"" + name + "\",\"C:\",1\r\n");
}

} // namespace testsupport
