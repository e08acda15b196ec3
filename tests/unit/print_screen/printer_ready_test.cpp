// The printer ready test of the printer ports 1..3.
#include "../console/console_fixture.h"
#include "print_output/printer_check.h"

#include <gtest/gtest.h>

namespace {

using consoletest::ConsoleRig;

TEST(PrinterReady, PortsOutsideOneToThreeAskNoPrinter)
{
    for (int port : {0, 4, -1}) {
        SCOPED_TRACE(port);
        ConsoleRig rig;
        // Neither answer may be used up: both still being there afterwards shows that the printer
        // was not asked.
        rig.printer.readyAnswers = {true, true};
        EXPECT_FALSE(print_output::PrinterReady(rig.con(), port));
        EXPECT_EQ(rig.printer.readyAnswers.size(), 2u);
    }
}

TEST(PrinterReady, ReadyOnlyWhenSelectedWithoutAnyError)
{
    struct Case {
        platform::PrinterStatus status;
        bool ready;
    };
    // Only the first case is selected with no error. The others drop the selection or add a single
    // error to it, so each error must be enough by itself.
    const Case cases[] = {
        {{true, false, false, false}, true}, {{false, false, false, false}, false},
        {{true, true, false, false}, false}, {{true, false, true, false}, false},
        {{true, false, false, true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.status.selected << c.status.timeOut << c.status.ioError
                                        << c.status.outOfPaper);
        ConsoleRig rig;
        consoletest::FixedStatusPrinter printer(c.status);
        consoletest::ConsoleOn on(rig, nullptr, &printer);
        for (int port = 1; port <= 3; ++port) {
            EXPECT_EQ(print_output::PrinterReady(on.con, port), c.ready) << "port " << port;
        }
        // Each question adds its port number, so "123" means every port was asked exactly once
        // under its own number, also when the answer was not ready.
        EXPECT_EQ(printer.askedPorts, "123");
    }
}

} // namespace
