// The command line: the action asked for and the working directory, from the arguments and
// TESSALY_DIR.
#include "shell/command_line.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

using shell::CommandAction;

// Each case runs one set of arguments through ReadCommandLine and compares the action, the
// directory and the refusal text, so a case also shows which of the three stay empty.
TEST(CommandLine, ActionAndDirectory)
{
    struct Case {
        std::vector<std::string_view> arguments;
        const char* environment; // TESSALY_DIR, nullptr when unset
        CommandAction action;
        const char* directory;
        const char* refusal;
    };
    // Reading goes on after --help, so a later --dir or a stray word still counts. A refusal
    // leaves the directory empty even when one was read before it, as with "a" in the case of two
    // --dir. --directory is not taken for --dir with something attached. After a label sheet
    // command a --dir without a value is no error, while a --dir before it still sets the
    // directory.
    const Case cases[] = {
        {{}, nullptr, CommandAction::Run, "", ""},
        {{"-h"}, nullptr, CommandAction::Help, "", ""},
        {{"--help"}, nullptr, CommandAction::Help, "", ""},
        {{"--version"}, nullptr, CommandAction::Version, "", ""},
        {{"--dir", "/srv/lists"}, nullptr, CommandAction::Run, "/srv/lists", ""},
        {{"--dir=lists"}, nullptr, CommandAction::Run, "lists", ""},
        // The environment names the directory unless --dir does; empty is not set.
        {{}, "/home/lists", CommandAction::Run, "/home/lists", ""},
        {{"--dir", "here"}, "/home/lists", CommandAction::Run, "here", ""},
        {{}, "", CommandAction::Run, "", ""},
        {{"--dir", "here", "--help"}, nullptr, CommandAction::Help, "here", ""},
        // Refused: the usage goes to standard error.
        {{"--dir"}, nullptr, CommandAction::Refused, "", "--dir needs a directory"},
        {{"--dir="}, nullptr, CommandAction::Refused, "", "--dir needs a directory"},
        {{"--dir", "a", "--dir", "b"}, nullptr, CommandAction::Refused, "", "--dir is given twice"},
        {{"--bogus"}, nullptr, CommandAction::Refused, "", "unknown argument: --bogus"},
        {{"--help", "extra"}, nullptr, CommandAction::Refused, "", "unknown argument: extra"},
        {{"lists"}, nullptr, CommandAction::Refused, "", "unknown argument: lists"},
        {{"--directory", "x"},
         nullptr,
         CommandAction::Refused,
         "",
         "unknown argument: --directory"},
        // The label sheet commands take the arguments after them as their own.
        {{"--list-label-sheets", "avery", "--dir"}, nullptr, CommandAction::LabelSheets, "", ""},
        {{"--dir", "x", "--label-test-sheet"}, "/env", CommandAction::LabelSheets, "x", ""},
        {{"--label-test-sheet"}, "/env", CommandAction::LabelSheets, "/env", ""},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& a : c.arguments) {
            shown += std::string(a) + " ";
        }
        // The null test is needed because a null pointer cannot be appended to a string; it also
        // tells an unset variable from an empty one in the trace.
        SCOPED_TRACE(shown + "TESSALY_DIR=" + (c.environment ? c.environment : "(unset)"));
        const shell::CommandLine line = shell::ReadCommandLine(c.arguments, c.environment);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.directory, c.directory);
        EXPECT_EQ(line.refusal, c.refusal);
    }
    // The table has no column for labelCommand, so it is checked here: the command itself comes
    // first, then its arguments in order, the trailing --dir among them.
    const auto line = shell::ReadCommandLine({"--list-label-sheets", "avery", "--dir"}, nullptr);
    EXPECT_EQ(line.labelCommand,
              (std::vector<std::string>{"--list-label-sheets", "avery", "--dir"}));
}

} // namespace
