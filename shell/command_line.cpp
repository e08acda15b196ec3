/*
 * Turns the argument list into a single CommandLine value. The loop mostly just notes what it
 * meets, and the action is chosen after it ends, so help wins over version and version over a
 * label command, in whatever order they were typed. A refusal returns at once from a fresh value,
 * so nothing read before it travels along.
 */
#include "shell/command_line.h"

#include "platform/label_commands.h"

namespace shell {

const std::string_view Usage =
    "Usage: tessaly [--dir DIR] | -h | --help | --version\n"
    "       tessaly [--dir DIR] --list-label-sheets [TEXT] | --label-test-sheet [SHEET]\n"
    "A contact and mailing-list manager for an 80x25 text terminal.\n"
    "It keeps its files in its working directory: DIR when given (made when missing),\n"
    "else the directory the environment variable TESSALY_DIR names, else the directory\n"
    "it is started in. F1 in the program opens the online manual, and `man tessaly`\n"
    "shows the same manual.\n"
    "\n"
    "  --dir DIR    keep the files in DIR, for example ~/.local/share/tessaly\n"
    "  -h, --help   show this help and exit\n"
    "  --version    show the version and exit\n"
    "  --list-label-sheets [TEXT]  list the sheets of labels (label sheet = in tessaly.ini)\n"
    "  --label-test-sheet [SHEET]  write a PDF test sheet of the label sheet to standard output\n";

namespace {

constexpr std::string_view DirOption = "--dir";

CommandLine Refuse(std::string refusal)
{
    CommandLine line;
    line.action = CommandAction::Refused;
    line.refusal = std::move(refusal);
    return line;
}

} // namespace

CommandLine ReadCommandLine(const std::vector<std::string_view>& arguments,
                            const char* environmentDirectory)
{
    CommandLine line;
    bool help = false;
    bool version = false;
    bool dirGiven = false;
    for (std::size_t k = 0; k < arguments.size(); ++k) {
        const std::string_view argument = arguments[k];
        // The label command takes itself and everything after it, so a --dir or --help that
        // follows it is not read here.
        if (platform::IsLabelSheetCommand(argument)) {
            line.labelCommand.assign(arguments.begin() + std::ptrdiff_t(k), arguments.end());
            break;
        }
        if (argument == "-h" || argument == "--help") {
            help = true;
        } else if (argument == "--version") {
            // The prefix test takes the first six characters: "--dir=data" gives "--dir=" and the
            // value "data", while "--directory" gives "--dire" and is refused as unknown. A
            // shorter argument is compared whole, as substr stops at its end.
            version = true;
        } else if (argument == DirOption || argument.substr(0, DirOption.size() + 1) == "--dir=") {
            std::string_view value;
            if (argument == DirOption) {
                if (k + 1 == arguments.size()) {
                    return Refuse("--dir needs a directory");
                }
                // Steps over the value as well, so the loop does not read it as an argument of its
                // own.
                value = arguments[++k];
            } else {
                value = argument.substr(DirOption.size() + 1);
            }
            // dirGiven picks the message, so "--dir a --dir=" is reported as given twice, not as
            // lacking a directory.
            if (value.empty() || dirGiven) {
                return Refuse(dirGiven ? "--dir is given twice" : "--dir needs a directory");
            }
            line.directory = std::string(value);
            dirGiven = true;
        } else {
            return Refuse("unknown argument: " + std::string(argument));
        }
    }
    if (help) {
        line.action = CommandAction::Help;
    } else if (version) {
        line.action = CommandAction::Version;
    } else if (!line.labelCommand.empty()) {
        line.action = CommandAction::LabelSheets;
    }
    // The null test must come first, since a std::string cannot be made from a null pointer.
    if (!dirGiven && environmentDirectory != nullptr) {
        line.directory = environmentDirectory;
    }
    return line;
}

} // namespace shell
