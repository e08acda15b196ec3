// The in-memory model of the open data file: the record table and its companion tables,
// all with their full capacity from the start, and the names and counters that describe the
// open file.
#pragma once

#include "platform/letters.h"
#include "platform/set_lock.h"
#include "records/recovery_state.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace records {

constexpr int MaxRecords = 40;
constexpr int FieldWidth = 37;
constexpr int FieldCount = 8;
constexpr int RecordBytes = FieldWidth * FieldCount; // 296
constexpr int CodeEntryBytes = 37;
constexpr int InfoKeyBytes = 37;
constexpr int InfoLineBytes = 80;
constexpr int InfoLineCount = 12;
constexpr int InfoRecordBytes = InfoKeyBytes + InfoLineBytes * InfoLineCount; // 997
constexpr int CatalogueEntryBytes = 68;
constexpr int CatalogueNameBytes = 8;
constexpr int HelpRecordBytes = 1400;
// How far a code file is looked through for codes: far beyond any the program writes.
constexpr int MaxCodeEntriesRead = 65535;

// Field numbers 1..8 in stored order.
enum Field : int {
    PrimaryName = 1,
    AddressLine1,
    AddressLine2,
    CityStateZip,
    Attention,
    Phone,
    Notes1,
    Notes2,
};

// A text of fixed width, blank-filled; assigning cuts or fills.
template <int Width> struct FixedText {
    std::array<char, std::size_t(Width)> bytes;
    FixedText() { bytes.fill(' '); }
    FixedText(std::string_view text) { Assign(text); } // NOLINT
    void Assign(std::string_view text)
    {
        bytes.fill(' ');
        std::memcpy(bytes.data(), text.data(), std::min<std::size_t>(text.size(), Width));
    }
    std::string Text() const { return std::string(bytes.data(), Width); }
    std::string_view View() const { return std::string_view(bytes.data(), Width); }
    friend bool operator==(const FixedText&, const FixedText&) = default;
};

// Eight 37-character fields, 296 bytes, the record image of the .cif file.
struct ContactRecord {
    std::array<FixedText<FieldWidth>, FieldCount> fields;

    FixedText<FieldWidth>& FieldText(int n) { return fields[std::size_t(n - 1)]; }
    const FixedText<FieldWidth>& FieldText(int n) const { return fields[std::size_t(n - 1)]; }
    FixedText<FieldWidth>& PrimaryNameText() { return FieldText(PrimaryName); }
    const FixedText<FieldWidth>& PrimaryNameText() const { return FieldText(PrimaryName); }
    FixedText<FieldWidth>& AttentionText() { return FieldText(Attention); }
    const FixedText<FieldWidth>& AttentionText() const { return FieldText(Attention); }
    FixedText<FieldWidth>& Notes2Text() { return FieldText(Notes2); }
    const FixedText<FieldWidth>& Notes2Text() const { return FieldText(Notes2); }

    void Blank() { *this = ContactRecord{}; }
    friend bool operator==(const ContactRecord&, const ContactRecord&) = default;
};
static_assert(sizeof(ContactRecord) == RecordBytes);

using CodeEntry = FixedText<CodeEntryBytes>;
using InfoKey = FixedText<InfoKeyBytes>;

struct CatalogueEntry {
    FixedText<CatalogueNameBytes> name;
    FixedText<CatalogueEntryBytes - CatalogueNameBytes> order;
};
static_assert(sizeof(CatalogueEntry) == CatalogueEntryBytes);

struct InfoRecord {
    InfoKey key;
    std::array<FixedText<InfoLineBytes>, InfoLineCount> lines;
};
static_assert(sizeof(InfoRecord) == InfoRecordBytes);

// How the open file stores its names: as typed ("Mary Ann Smith") or last name first
// ("Smith, Mary Ann"). The catalogue keeps each file's order as the word "first" or "last".
enum class NameOrder { First, Last };

// The word a catalogue entry stores for the order.
constexpr const char* OrderWord(NameOrder order)
{
    return order == NameOrder::Last ? "last" : "first";
}

// Tables numbered 1..40; element 0 exists and holds nothing.
template <typename T> using Table = std::array<T, MaxRecords + 1>;

// What this copy of the program may do with the files of the set its tables hold.
enum class SetAccess {
    None,     // no set: nothing loaded, or a table without a name
    Writable, // read whole (or saved whole) while this copy holds the set's lock
    Unread,   // could not be read whole (unreadable, too large, damaged): never written
    Denied,   // another copy holds the set's lock: never written
    ReadOnly, // read from a place where no lock file can be made: never written
};

// The last load of the set failed (unread, or held by another copy): the tables do not hold
// what is on disk, so the set is never saved over, not even under its own name.
constexpr bool LoadFailed(SetAccess access)
{
    return access == SetAccess::Unread || access == SetAccess::Denied;
}

// The codes of a code file that the code list cannot show: with more than 40 different code
// words in the file, the first entry of each word past the 40th, in file order as read. A save
// writes them back after the codes shown, so that none is lost. Its capacity is fixed: at
// most the entries a load looks through.
class CodesAside {
public:
    static constexpr std::size_t Capacity = std::size_t(MaxCodeEntriesRead);

    // False (nothing kept) when the store is full.
    bool Add(const CodeEntry& entry)
    {
        if (entries_.size() >= Capacity) {
            return false;
        }
        entries_.push_back(entry);
        return true;
    }
    void Clear() { entries_.clear(); }
    std::size_t Count() const { return entries_.size(); }
    const CodeEntry* Data() const { return entries_.data(); }
    const CodeEntry& At(std::size_t k) const { return entries_[k]; }

private:
    std::vector<CodeEntry> entries_;
};

struct RecordModel {
    Table<ContactRecord> records{};
    Table<CodeEntry> codes{};
    Table<std::int16_t> codeMarks{};
    Table<InfoKey> infoIndex{};
    Table<CatalogueEntry> catalogue{};
    Table<std::int16_t> printCounts{};
    ContactRecord recordBuffer{};
    InfoRecord infoPage{};
    // The pages of a list that has no file yet: entry k - 1 is the page of InfoIndex entry k.
    // They are written with the list when it is first saved under a name.
    std::vector<InfoRecord> unnamedPages;

    std::int16_t recordCount = 0;
    std::int16_t codeCount = 0;
    std::int16_t infoCount = 0;
    std::int16_t fileCount = 0;

    // The name of the set the tables hold; blank while they hold a search result or a list
    // without a name. The set a search result came from is sourceFile; what the two say
    // together is asked through records/search_result.h.
    std::string currentFile;
    std::string sourceFile;
    std::string dataPath;
    NameOrder nameOrder = NameOrder::First;
    // The order of the records by name: byte by byte, or as letters ("sort = letters" in the
    // host settings), in which a list is also put when it is opened.
    platform::TextOrder listOrder = platform::TextOrder::Bytes;
    bool unsavedChanges = false; // the tables hold changes the files do not

    // Codes of the code file that CodeList does not show; written back after them.
    CodesAside codesAside;

    // The set (data path, "\", name; upper case) the tables were last loaded from or saved
    // whole to, and what this copy may do with its files. A writer of the record layer writes
    // into this set only while it is Writable, and into another set only once it holds that
    // set's lock. Empty: none.
    std::string openSet;
    SetAccess openSetAccess = SetAccess::None;
    // What this copy may do with the set `upperBase` (as openSet: upper case): the open set's
    // access when it is that set, else None.
    SetAccess AccessTo(std::string_view upperBase) const
    {
        return !openSet.empty() && openSet == upperBase ? openSetAccess : SetAccess::None;
    }
    // The catalogue file exists but could not be read whole; it is then never saved over.
    bool catalogueUnread = false;
    // Marks the open set as in use, against a second copy of the program.
    platform::SetLock setLock;
    // The recovery journal of the changes to the table not yet saved.
    RecoveryJournalState recovery;
};

} // namespace records
