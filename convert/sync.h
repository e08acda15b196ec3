// The two-way sync of a data file with a vdir (the folder of one .vcf per contact that
// vdirsyncer keeps in step with a CardDAV server and a phone). A state file beside the data
// file remembers, for each card and its record, what both were at the last sync: what changed
// on one side only follows to the other; what changed on both is listed and left as it is
// until a sync with a preference settles it; what was deleted on one side is deleted on the
// other only when asked; what is new on either side is made on the other.
#pragma once

#include "convert/contact.h"
#include "convert/operations.h"

#include <string>

namespace convert {

// Which side wins where both changed a contact since the last sync.
enum class Prefer { Neither, Tessaly, Vdir };

struct SyncOptions {
    std::string dataName;
    std::string vdir;
    bool deleteGone = false; // a contact deleted on one side is deleted on the other
    Prefer prefer = Prefer::Neither;
    VcardVersion version = VcardVersion::V3; // of the cards made anew
};

// Exit codes: 0 both sides are in step (but for deletions left to --delete); 1 something was
// left as it was (a conflict, a card with no room in the data file, a file that could not be
// written or read), or nothing could be done; the report tells which.
int Sync(Environment& env, const SyncOptions& options);

} // namespace convert
