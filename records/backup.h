// The backup copy of the data files, made when the user leaves the program: every file of
// the data directory that matches a pattern is copied into a destination directory, one at
// a time, with a box that shows what is being saved and the free space left.
#pragma once

#include "shell/program.h"

#include <string>

namespace records {

enum class BackupOutcome {
    Finished, // every matching file was copied or its failure shown (or there was none)
    Stopped,  // the user ended the backup at the disk-full box (or the input is gone)
    Refused,  // the destination is the data directory itself: nothing was copied
};

// True when `destination` reaches the directory that holds the data files, whatever the
// spelling (case, links, relative parts, trailing separators): a copy there would be a copy
// of each file onto itself.
bool ReachesDataDirectory(const shell::Program& p, const std::string& destination);

// Where a file of that name goes: destination + "\" + name, or destination + name when the
// destination is a drive root such as "A:\".
std::string BackupTarget(const std::string& destination, const std::string& name);

// Copies the files of DataPath that match `pattern` (e.g. "*.cif") into `destination`, a
// directory that exists. A file larger than the free space of the destination's file system
// shows the disk-full box: any key measures again and retries, ESC ends the backup. A failed
// copy shows the file error box and leaves the target as it was; the next file follows. With
// no matching file a notice flashes and the screen saved in ScreenSlot::Message comes back.
BackupOutcome BackupDataFiles(shell::Program& p, const std::string& destination,
                              const std::string& pattern);

} // namespace records
