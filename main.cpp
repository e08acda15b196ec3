// Tessaly: a contact and mailing-list manager on an 80x25 text screen.
//
// The only place where the terminal backend and the program meet: the host devices are made
// here, the program runs on them, and the terminal session puts the terminal back as it was
// when it goes out of scope. The command line is read, and the working directory entered,
// before the terminal is touched. What needs the printing libraries is done by the printing
// program (platform/print_helper.h), found where this program is.
#include "manual/help_file.h"
#include "platform/file_service.h"
#include "platform/machine.h"
#include "platform/posix_devices.h"
#include "platform/print_helper.h"
#include "platform/terminal/terminal_session.h"
#include "shell/command_line.h"
#include "shell/run_program.h"
#include "shell/start_up.h"
#include "state/program.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#ifndef TESSALY_VERSION
#define TESSALY_VERSION "unknown"
#endif
#ifndef TESSALY_DATA_DIR
#define TESSALY_DATA_DIR ""
#endif
#ifndef TESSALY_DATA_DIR_FROM_BIN
#define TESSALY_DATA_DIR_FROM_BIN ""
#endif
#ifndef TESSALY_LIBEXEC_DIR
#define TESSALY_LIBEXEC_DIR ""
#endif
#ifndef TESSALY_LIBEXEC_DIR_FROM_BIN
#define TESSALY_LIBEXEC_DIR_FROM_BIN ""
#endif

namespace {

// An absolute path without its "." and ".." components and doubled slashes.
std::string Normal(const std::string& path)
{
    std::vector<std::string_view> parts;
    const std::string_view whole(path);
    for (std::size_t at = 0; at <= whole.size();) {
        const std::size_t end = std::min(whole.find('/', at), whole.size());
        const std::string_view part = whole.substr(at, end - at);
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    std::string normal;
    for (const std::string_view part : parts) {
        normal += "/";
        normal += part;
    }
    return normal.empty() ? "/" : normal;
}

// Where a file of the installation is looked for: beside the program (a build tree), in the
// directory `fromBin` leads to from the program (the installation the program runs from),
// then in the directory `installed` it was built to be installed in.
std::vector<std::string> InstalledDirectories(const std::string& fromBin,
                                              const std::string& installed)
{
    std::vector<std::string> directories;
    std::string program(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", program.data(), program.size());
    program.resize(length > 0 ? std::size_t(length) : 0);
    const std::size_t slash = program.rfind('/');
    if (!program.empty() && program[0] == '/' && slash != std::string::npos &&
        program.size() < 4096) {
        const std::string bin = slash == 0 ? "/" : program.substr(0, slash);
        directories.push_back(bin);
        if (!fromBin.empty()) {
            directories.push_back(Normal(bin + "/" + fromBin));
        }
    }
    if (!installed.empty()) {
        directories.push_back(installed);
    }
    return directories;
}

std::string PrintProgram()
{
    return platform::FindPrintProgram(
        InstalledDirectories(TESSALY_LIBEXEC_DIR_FROM_BIN, TESSALY_LIBEXEC_DIR));
}

// The label sheet commands are the printing program's: it takes the place of this one.
int RunLabelSheetCommand(const std::vector<std::string>& command)
{
    std::string program = PrintProgram();
    if (program.empty()) {
        std::fprintf(stderr,
                     "tessaly: the printing program %s is missing (beside tessaly, or in %s)\n",
                     platform::PrintProgramName, TESSALY_LIBEXEC_DIR);
        return 1;
    }
    std::vector<char*> arguments{program.data()};
    for (const std::string& argument : command) {
        arguments.push_back(const_cast<char*>(argument.c_str()));
    }
    arguments.push_back(nullptr);
    ::execv(program.c_str(), arguments.data());
    std::fprintf(stderr, "tessaly: cannot run %s: %s\n", program.c_str(), std::strerror(errno));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const shell::CommandLine line = shell::ReadCommandLine(arguments, std::getenv("TESSALY_DIR"));
    switch (line.action) {
    case shell::CommandAction::Help:
        std::fputs(shell::Usage.data(), stdout);
        return 0;
    case shell::CommandAction::Version:
        std::printf("tessaly %s\n", TESSALY_VERSION);
        return 0;
    case shell::CommandAction::Refused:
        std::fprintf(stderr, "tessaly: %s\n", line.refusal.c_str());
        std::fputs(shell::Usage.data(), stderr);
        return 2;
    case shell::CommandAction::Run:
    case shell::CommandAction::LabelSheets:
        break;
    }
    // Everything the program keeps is in its working directory: the settings, the defaults,
    // the catalogue and, until another data directory is chosen, the data files. The label
    // sheet commands read its settings file too, and make no directory.
    const bool running = line.action == shell::CommandAction::Run;
    if (std::string error; !line.directory.empty() &&
                           !platform::EnterWorkingDirectory(line.directory, running, error)) {
        std::fprintf(stderr, "tessaly: cannot work in %s: %s\n", line.directory.c_str(),
                     error.c_str());
        return 1;
    }
    if (!running) {
        return RunLabelSheetCommand(line.labelCommand);
    }

    const platform::HostSettings settings = platform::LoadHostSettings();
    const std::string workingDirectory = platform::WorkingDirectory();
    manual::SetHelpFileDirectories(
        InstalledDirectories(TESSALY_DATA_DIR_FROM_BIN, TESSALY_DATA_DIR));

    platform::FileService files(settings.drives, workingDirectory);
    platform::MonotonicClock clock;
    const std::unique_ptr<platform::PrinterPort> printer = platform::MakePrinterPort(
        settings.printer, workingDirectory, platform::HelperPrintParts(PrintProgram()));
    platform::HostSystemInfo system;

    std::string error;
    auto session = platform::terminal::TerminalSession::Open(settings.forceMonochrome, error);
    if (!session) {
        std::fprintf(stderr, "tessaly: %s\n", error.c_str());
        return 1;
    }
    platform::Machine machine{
        session->DisplayPort(), session->KeyboardPort(), clock, *printer, system, files};
    auto program = std::make_unique<state::Program>(machine);
    program->model.listOrder = settings.listOrder;
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        program->shell.homeDirectory = home;
    }
    shell::InstallServices(*program);
    const int code = shell::RunProgram(*program);
    program.reset();
    session.reset();
    if (settings.notTrusted) {
        std::fprintf(stderr,
                     "tessaly: %s was not read: it belongs to another user, or anyone "
                     "may write it\n",
                     platform::SettingsFileName);
    }
    return code;
}
