// The state file of the sync (NAME.syn beside the data file): for each folder of cards the set
// was synced with, what each card and its record were when the two were last in step. A text
// file of tab-separated lines, its fields percent-escaped, ending in a checksum line:
//
//   tessaly-sync 1
//   vdir <the folder's absolute path>
//   pair <UID> <file> <record identity> <record digest> <card digest> <rest digest>
//   ...
//   end <checksum of the lines before>
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace convert {

// A card and its record as they were at the last sync.
struct SyncPair {
    std::string uid;          // the card's UID (empty when it has none: the file names it)
    std::string file;         // the card's file name in the folder
    std::string record;       // the record's identity (StableUid: its name and attention)
    std::string recordDigest; // of the record's contact
    std::string cardDigest;   // of what the card gives through a record
    std::string restDigest;   // of the record's contact without its name and attention
    friend bool operator==(const SyncPair&, const SyncPair&) = default;
};

struct SyncFolder {
    std::string path;
    std::vector<SyncPair> pairs;
    friend bool operator==(const SyncFolder&, const SyncFolder&) = default;
};

struct SyncState {
    std::vector<SyncFolder> folders;
    friend bool operator==(const SyncState&, const SyncState&) = default;

    // The pairs of the folder; nullptr when it was never synced.
    const SyncFolder* Find(std::string_view path) const;
    // The folder's pairs replaced (the folder added when new).
    void Set(SyncFolder folder);
};

std::string SyncStateText(const SyncState& state);
// False for a text that is not a whole state file (cut short, changed by hand, another
// format): nothing of it can be trusted then, and `state` is left empty.
bool ParseSyncState(std::string_view text, SyncState& state);

} // namespace convert
