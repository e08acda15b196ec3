// Tessaly: a contact and mailing-list manager on an 80x25 text screen.
//
// The only place where the terminal backend and the program meet: the host devices are made
// here, the program runs on them, and the terminal session puts the terminal back as it was
// when it goes out of scope.
#include "platform/file_service.h"
#include "platform/machine.h"
#include "platform/posix_devices.h"
#include "platform/terminal/terminal_session.h"
#include "shell/run_program.h"
#include "shell/start_up.h"
#include "state/program.h"

#include <cstdio>
#include <memory>
#include <string>

int main()
{
    const platform::HostSettings settings = platform::LoadHostSettings();
    const std::string workingDirectory = platform::WorkingDirectory();

    platform::FileService files(settings.drives, workingDirectory);
    platform::MonotonicClock clock;
    const std::unique_ptr<platform::PrinterPort> printer =
        platform::MakePrinterPort(settings.printer, workingDirectory);
    platform::HostSystemInfo system;

    std::string error;
    auto session = platform::terminal::TerminalSession::Open(settings.forceMonochrome, error);
    if (!session) {
        std::fprintf(stderr, "tessaly: %s\n", error.c_str());
        return 1;
    }
    platform::Machine machine{
        session->display(), session->keyboard(), clock, *printer, system, files};
    auto program = std::make_unique<state::Program>(machine);
    shell::InstallServices(*program);
    const int code = shell::RunProgram(*program);
    program.reset();
    session.reset();
    return code;
}
