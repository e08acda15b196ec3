// The help file: the manual in pages of 1400 bytes (a title line and 19 text lines of 70
// code page 437 characters, no line ends, no header), and where the program finds it.
//
// The help file is looked for by its bare name in the working directory first, so that a
// file put there is the one shown; then in each of the host directories given at start
// (beside the program, then where it is installed). Every copy is opened for reading only,
// through the file service.
#pragma once

#include "platform/file_service.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace manual {

constexpr std::size_t LineChars = 70;
constexpr std::size_t PageLines = 20; // the title line and 19 text lines
constexpr std::size_t PageBytes = LineChars * PageLines;
// The topic list holds the titles of the first pages only.
constexpr int MaxTopics = 44;
// The topic after the help file was not found.
constexpr int MissingHelpFile = 999;

// The page reader and the printout name the file in lower case, the page counter and the
// topic list in capitals; the file's missing box shows the name it was asked by.
constexpr std::string_view HelpFileName = "ktbx.hlp";
constexpr std::string_view HelpFileNameCaps = "KTBX.HLP";

// The host directories (absolute) looked in after the working directory, first to last.
// The program sets them once at start; nothing the user types or the environment holds
// changes them.
void SetHelpFileDirectories(std::vector<std::string> hostDirectories);
const std::vector<std::string>& HelpFileDirectories();

// The file service's path of the help file to read: `name` itself when the working
// directory has it, else the first of the directories that holds "ktbx.hlp". Empty when no
// copy exists.
std::string LocateHelpFile(platform::FileService& files, std::string_view name);

} // namespace manual
