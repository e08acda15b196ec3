// Tessaly: a contact and mailing-list manager on an 80x25 text screen.
//
// The only place where the terminal backend and the program meet: the host devices are made
// here, the program runs on them, and the terminal session puts the terminal back as it was
// when it goes out of scope. The command line is read before the terminal is touched.
#include "manual/help_file.h"
#include "platform/file_service.h"
#include "platform/label_commands.h"
#include "platform/machine.h"
#include "platform/posix_devices.h"
#include "platform/terminal/terminal_session.h"
#include "shell/run_program.h"
#include "shell/start_up.h"
#include "state/program.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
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

namespace {

constexpr std::string_view Usage =
    "Usage: tessaly [--help | --version]\n"
    "       tessaly --list-label-sheets [TEXT] | --label-test-sheet [SHEET]\n"
    "A contact and mailing-list manager for an 80x25 text terminal.\n"
    "Start it in the directory that holds (or is to hold) its files; F1 in the program\n"
    "opens the online manual, and `man tessaly` shows the same manual.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "  --list-label-sheets [TEXT]  list the sheets of labels (label sheet = in tessaly.ini)\n"
    "  --label-test-sheet [SHEET]  write a PDF test sheet of the label sheet to standard output\n";

// Where the help file is looked for after the working directory: beside the program (a
// build tree), in the data directory of the installation the program runs from, then in the
// data directory it was built to be installed in.
std::vector<std::string> HelpFileDirectories()
{
    std::vector<std::string> directories;
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && program.has_parent_path()) {
        const std::filesystem::path bin = program.parent_path();
        directories.push_back(bin.string());
        const std::string fromBin = TESSALY_DATA_DIR_FROM_BIN;
        if (!fromBin.empty()) {
            directories.push_back((bin / fromBin).lexically_normal().string());
        }
    }
    const std::string installed = TESSALY_DATA_DIR;
    if (!installed.empty()) {
        directories.push_back(installed);
    }
    return directories;
}

} // namespace

int main(int argc, char** argv)
{
    if (const std::optional<int> status = platform::RunLabelSheetCommand(argc, argv)) {
        return *status;
    }
    if (argc > 1) {
        const std::string_view argument = argv[1];
        if (argc == 2 && argument == "--help") {
            std::fputs(Usage.data(), stdout);
            return 0;
        }
        if (argc == 2 && argument == "--version") {
            std::printf("tessaly %s\n", TESSALY_VERSION);
            return 0;
        }
        const bool known = argument == "--help" || argument == "--version";
        std::fprintf(stderr, "tessaly: unknown argument: %s\n", known ? argv[2] : argv[1]);
        std::fputs(Usage.data(), stderr);
        return 2;
    }

    const platform::HostSettings settings = platform::LoadHostSettings();
    const std::string workingDirectory = platform::WorkingDirectory();
    manual::SetHelpFileDirectories(HelpFileDirectories());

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
    program->model.listOrder = settings.listOrder;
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
