// The in-memory model of the open data file: the record table and its companion tables,
// all with their full capacity from the start, and the names and counters that describe the
// open file.
#pragma once

#include "platform/set_lock.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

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
    std::array<char, Width> bytes;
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

    FixedText<FieldWidth>& field(int n) { return fields[std::size_t(n - 1)]; }
    const FixedText<FieldWidth>& field(int n) const { return fields[std::size_t(n - 1)]; }
    FixedText<FieldWidth>& primaryName() { return field(PrimaryName); }
    const FixedText<FieldWidth>& primaryName() const { return field(PrimaryName); }
    FixedText<FieldWidth>& attention() { return field(Attention); }
    const FixedText<FieldWidth>& attention() const { return field(Attention); }
    FixedText<FieldWidth>& notes2() { return field(Notes2); }
    const FixedText<FieldWidth>& notes2() const { return field(Notes2); }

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

struct RecordModel {
    Table<ContactRecord> records{};
    Table<CodeEntry> codes{};
    Table<std::int16_t> codeMarks{};
    Table<InfoKey> infoIndex{};
    Table<CatalogueEntry> catalogue{};
    Table<std::int16_t> printCounts{};
    ContactRecord recordBuffer{};
    InfoRecord infoPage{};

    std::int16_t recordCount = 0;
    std::int16_t codeCount = 0;
    std::int16_t infoCount = 0;
    std::int16_t fileCount = 0;

    std::string currentFile;
    std::string sourceFile;
    std::string dataPath;
    NameOrder nameOrder = NameOrder::First;
    bool unsavedChanges = false; // the tables hold changes the files do not

    // The base path (data path, "\", name; upper case) of a set whose last load failed: the
    // tables do not hold what is on disk, so the set is never saved over. Empty: none.
    std::string unreadSet;
    // The catalogue file exists but could not be read whole; it is then never saved over.
    bool catalogueUnread = false;
    // Marks the open set as in use, against a second copy of the program.
    platform::SetLock setLock;
};

} // namespace records
