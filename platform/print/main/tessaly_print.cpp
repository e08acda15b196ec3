// tessaly-print: the printing program of Tessaly. The program starts it when a print run
// first needs it (`tessaly-print --serve [IDLE_MS]`, its requests on descriptor 3, ending when
// none came for IDLE_MS) and runs the label sheet commands through it (`tessaly-print
// --list-label-sheets ...`), so that only this program loads the printing libraries. It is
// not meant to be run by hand.
#include "platform/print/label_sheet_commands.h"
#include "platform/print/print_server.h"
#include "platform/print_helper.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

int main(int argc, char** argv)
{
    if ((argc == 2 || argc == 3) && std::string_view(argv[1]) == platform::ServeArgument) {
        // How long it waits for a request before it ends, in ms.
        long idle = platform::DefaultPrintProgramIdle.count();
        if (argc == 3) {
            char* end = nullptr;
            idle = std::strtol(argv[2], &end, 10);
            if (end == argv[2] || *end != '\0' || idle < 1) {
                return 2;
            }
        }
        return platform::ServePrintRequests(platform::ServeDescriptor,
                                            std::chrono::milliseconds(idle));
    }
    if (const std::optional<int> status = platform::RunLabelSheetCommand(argc, argv)) {
        return *status;
    }
    std::fputs("tessaly-print: the printing program of tessaly, which starts it; it is not "
               "run by hand\n",
               stderr);
    return 2;
}
