// The recovery journal NAME.jnl: the completed changes to the table of a data file that are not
// yet saved, so that a start after a kill or a power cut can put them back. (Not the commit
// journal .~tsy<hex>.jnl of a group commit, which lives for one commit in the file service.)
// This file is its format alone, pure: the file's bytes written and read back.
//
// The file is a header and then one entry per change, each self-checking:
//
//     header   "TSYRECOV" (8 bytes), u16 version, u16 length L of the header's body,
//              the body (L bytes), u64 FNV-1a hash of everything before it
//     body     the set's name (8 bytes, blank-filled; blanks for a list without a name),
//              when the journal began (u16 year, u8 month, day, hour, minute),
//              u8 1 when the table began as the one blank record of a record file made anew,
//              the record file and the code file as they were then: each u8 1 when there,
//              u32 size, u64 FNV-1a hash of its bytes
//     entry    u32 length N of its body, the body (N bytes), u64 FNV-1a hash of the length
//              and the body
//     body     u32 sequence number (1, 2, ... in the file), u8 kind, then the kind's fields
//
// All numbers are little-endian. An entry that does not check (its length beyond the end of
// the file, a wrong hash, a sequence number out of turn) ends the journal: the entries before
// it are the journal's, it and everything after it are cut off. A newer version's header is
// told apart from a damaged one, so that a journal a newer program wrote is never taken for
// rubbish.
#pragma once

#include "platform/clock.h"
#include "records/record_model.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace records {

constexpr std::uint16_t RecoveryFormatVersion = 1;
// NAME.jnl beside the set's files; the list without a name has UNNAMED~.jnl in the data
// directory, a name no data file can have (a data file's name is letters and digits), and
// that no search of the program lists.
constexpr const char* RecoveryExtension = ".jnl";
constexpr const char* UnnamedRecoveryBase = "UNNAMED~";
// A journal kept aside: NAME.jnl.old, or .old2 ... .old9 while the earlier ones are there.
constexpr const char* KeptAsideSuffix = ".old";
constexpr int KeptAsideMost = 9;
// The most bytes one entry's body has: far beyond the largest kind (a page with its record).
constexpr std::uint32_t RecoveryEntryMostBytes = 4096;

// What a file held: there or not, its length and the hash of its bytes.
struct FileDigest {
    bool exists = false;
    std::uint32_t size = 0;
    std::uint64_t hash = 0;
    friend bool operator==(const FileDigest&, const FileDigest&) = default;
};

// The 64-bit FNV-1a hash, fed piece by piece.
class Fnv64 {
public:
    void Add(const void* bytes, std::size_t count);
    void Add(std::string_view bytes) { Add(bytes.data(), bytes.size()); }
    std::uint64_t Value() const { return hash_; }

private:
    std::uint64_t hash_ = 14695981039346656037ull;
};

// What the set was when the journal began.
struct RecoveryHeader {
    std::uint16_t version = RecoveryFormatVersion;
    std::string setName; // upper case; empty for the list without a name
    platform::CalendarTime began;
    bool recordsMadeAnew = false;
    FileDigest records; // NAME.cif
    FileDigest codes;   // NAME.mgr
    friend bool operator==(const RecoveryHeader&, const RecoveryHeader&) = default;
};

enum class ChangeKind : std::uint8_t {
    RecordAdded = 1, // A: the record added (after)
    RecordCopied,    // C: the copy (after)
    RecordEdited,    // Enter: the record's slot, what it was and what it is (before, after)
    RecordDeleted,   // D, or Enter with the name emptied: the slot and the record (before)
    CodeAdded,       // the code entry added (codeAfter)
    CodeEdited,      // the code's slot, what it was and is (codeBefore, codeAfter)
    CodeDeleted,     // the code's slot and entry (codeBefore)
    PageKept,        // a page of a list without a name, kept in memory (page)
    OrderSwitched,   // O on a list without a name: the new order
    CodesWritten,    // the code file was written at once with the code list (codes: its digest)
};

// One completed change of the table.
struct UnsavedChange {
    ChangeKind kind = ChangeKind::RecordAdded;
    int slot = 0; // where the record or code was before the change (a hint for finding it)
    ContactRecord before{};
    ContactRecord after{};
    CodeEntry codeBefore{};
    CodeEntry codeAfter{};
    InfoRecord page{};
    NameOrder order = NameOrder::First;
    FileDigest codes{};

    static UnsavedChange Added(const ContactRecord& record);
    static UnsavedChange Copied(const ContactRecord& record);
    static UnsavedChange Edited(int slot, const ContactRecord& before, const ContactRecord& after);
    static UnsavedChange Deleted(int slot, const ContactRecord& before);
    static UnsavedChange CodeAdded(const CodeEntry& entry);
    static UnsavedChange CodeEdited(int slot, const CodeEntry& before, const CodeEntry& after);
    static UnsavedChange CodeDeleted(int slot, const CodeEntry& before);
    static UnsavedChange PageKept(const InfoRecord& page);
    static UnsavedChange OrderSwitched(NameOrder order);
    static UnsavedChange CodesWritten(const FileDigest& codes);

    // Equal in the fields its kind has.
    friend bool operator==(const UnsavedChange& a, const UnsavedChange& b);
};

std::string EncodeRecoveryHeader(const RecoveryHeader& header);
std::string EncodeUnsavedChange(const UnsavedChange& change, std::uint32_t sequence);

enum class JournalReading {
    Read,    // the header checks; `changes` are the entries that check
    Newer,   // a newer version of the program wrote it: nothing of it is read
    Damaged, // no header that checks: not a journal, or its start was damaged
};

struct DecodedJournal {
    JournalReading reading = JournalReading::Damaged;
    RecoveryHeader header;
    std::vector<UnsavedChange> changes;
    // Bytes after the last entry that checks: a last entry cut off, or the rest damaged.
    bool cutOff = false;
};

DecodedJournal DecodeRecoveryJournal(std::string_view bytes);

} // namespace records
