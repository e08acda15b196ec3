// The journal of a group commit as text: what it names, written and read back. Pure: the file
// service writes the text to the disk, reads it back and does what it names.
//
// A journal is the whole record of one commit that was decided: the temporary files that take
// their real names, and the files that go. Its text (version 2) is
//
//     tessaly commit 2\n
//     <number of renames>\n
//     for each rename two path fields, the temporary's and the real file's;
//     <number of deletes>\n
//     for each delete the identity of the file that goes, as one line of decimal numbers
//     "<device> <inode> <size> <modified seconds> <modified nanoseconds>\n", then its path field;
//     end <FNV-1a 32-bit hash of every byte above, 8 lower-case hex digits>\n
//
// where a path field is <length in bytes> <space> <path> \n: a bare name when the file is in
// the journal's own directory, else the absolute host path. Version 1 (written by older runs)
// has the same form without the deletes: its header "tessaly commit 1\n", the number of files,
// their pairs of fields and the end line. Either holds at least one thing to do.
//
// A text that does not read back exactly in one of these forms names nothing: a wrong header,
// count, number or hash, bytes after the end, or an entry that is not a temporary of the
// program beside its real file (or a delete of one of the program's own temporaries).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The program's temporary files and journals: dot-names that never fit 8.3, so no search of
// the program lists them.
constexpr const char* TempPrefix = ".~tsy";
constexpr const char* TempSuffix = ".tmp";
constexpr const char* JournalSuffix = ".jnl";

bool IsTemporaryName(const std::string& name);
bool IsJournalName(const std::string& name);

// The most a journal names: the three files of each of 40 sets and the catalogue, the most one
// import writes; and as many deletes. A longer text is no journal.
constexpr std::size_t JournalMaxRenames = 128;
constexpr std::size_t JournalMaxDeletes = 128;
constexpr std::int64_t JournalMaxBytes = 1024 * 1024;

// A temporary that takes its real name (host paths).
struct JournalRename {
    std::string temporary;
    std::string real;
};

// What tells one file from another that took its name later: a file made anew has another
// inode, or (an inode used again) another modification time.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};

// A file that goes (host path), only while it is still the file the commit saw.
struct JournalDelete {
    std::string path;
    FileIdentity identity;
};

struct JournalContent {
    std::vector<JournalRename> renames;
    std::vector<JournalDelete> deletes;
};

// The text of a journal kept in the host directory `directory`.
std::string EncodeJournal(const std::string& directory, const JournalContent& content);
// What a journal kept in `directory` names; false (and nothing named) when it is not whole.
bool DecodeJournal(const std::string& directory, const std::string& text, JournalContent& content);

} // namespace platform
