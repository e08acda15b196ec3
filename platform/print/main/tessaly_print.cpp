// tessaly-print: the printing program of Tessaly. The program starts it when a print run
// first needs it (`tessaly-print --serve`, its requests on descriptor 3) and runs the label
// sheet commands through it (`tessaly-print --list-label-sheets ...`), so that only this
// program loads the printing libraries. It is not meant to be run by hand.
#include "platform/print/label_sheet_commands.h"
#include "platform/print/print_server.h"
#include "platform/print_helper.h"

#include <cstdio>
#include <string_view>

int main(int argc, char** argv)
{
    if (argc == 2 && std::string_view(argv[1]) == platform::ServeArgument) {
        return platform::ServePrintRequests(platform::ServeDescriptor);
    }
    if (const std::optional<int> status = platform::RunLabelSheetCommand(argc, argv)) {
        return *status;
    }
    std::fputs("tessaly-print: the printing program of tessaly, which starts it; it is not "
               "run by hand\n",
               stderr);
    return 2;
}
