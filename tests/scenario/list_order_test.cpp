// The order of the names chosen in the host settings holds for the list from the start: in
// the letters' order a file stored in the byte order is shown as a phone book orders it.
#include "platform/letters.h"
#include "shell/run_program.h"
#include "support/rig.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(ListOrderScenario, TheListIsShownInTheChosenOrder)
{
    using platform::TextOrder;
    struct Case {
        TextOrder order;
        std::vector<std::string> rows; // rows 10.. of the list
    };
    const Case cases[] = {
        {TextOrder::Bytes, {"\x90mile Zola", "Ana Bell", "Zed Zane", "adam Smith"}},
        {TextOrder::Letters, {"adam Smith", "Ana Bell", "\x90mile Zola", "Zed Zane"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows.front());
        testsupport::Rig rig;
        testsupport::WriteStartSet(
            rig, "NAMES",
            {testsupport::MakeRecord({"\x90mile Zola"}), testsupport::MakeRecord({"Ana Bell"}),
             testsupport::MakeRecord({"Zed Zane"}), testsupport::MakeRecord({"adam Smith"})});
        rig.program->model.listOrder = c.order;
        std::vector<std::string> shown;
        rig.keys.Type({"x"});
        rig.keys.Check([&] {
            for (int row = 10; row < 10 + int(c.rows.size()); ++row) {
                std::string text = rig.Text(row, 1, 30);
                text.erase(text.find_last_not_of(' ') + 1);
                shown.push_back(text);
            }
        });
        shell::RunProgram(*rig.program);
        EXPECT_EQ(shown, c.rows);
    }
}

} // namespace
