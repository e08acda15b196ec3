// The file catalogue "mlstfn.mlt" in the working directory: 68-byte entries of a base name
// (8 bytes) and the file's name order (60 bytes), blank-filled, one list for all data
// directories.
#pragma once

#include "records/program_defaults.h"
#include "records/record_model.h"
#include "records/storage.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace records {

class SetWrite;

constexpr const char* CatalogueFileName = "mlstfn.mlt";

// True for 1 to 8 letters and digits, and nothing else.
bool IsFileNameText(std::string_view name);
// True for 1 to 8 letters and digits once blanks at both ends are removed: the only names
// that are ever made into a path. Other names read from a file are shown but never used.
bool IsUsableFileName(std::string_view name);
// The entry's name without blanks at either end.
std::string CatalogueName(const CatalogueEntry& entry);
// Names compared as the catalogue compares them: blanks at both ends removed, case ignored.
bool SameFileName(std::string_view a, std::string_view b);

// The last entry 1..FileCount of that name, 0 when none.
int FindCatalogueEntry(const RecordModel& model, std::string_view name);
// The name order a file's entry gives: Last for "last", First for anything else and for a
// file without an entry.
NameOrder EntryOrder(const RecordModel& model, std::string_view name);
// NameOrder from the last entry that names CurrentFile (First when that entry holds neither
// word). Returns the entry's number, 0 when no entry names the file (NameOrder then keeps
// its value).
int LookUpNameOrder(RecordModel& model);
// A new entry of that name and order, the catalogue sorted. Pre: FileCount < 40.
void AddCatalogueEntry(RecordModel& model, std::string_view name, NameOrder order);
// Removes every entry of that name; returns how many there were.
int RemoveCatalogueEntries(RecordModel& model, std::string_view name);

// At start: FileCount and slots 1.. from "mlstfn.mlt" when it exists, at most 40 entries;
// nothing is reported. A file that exists but cannot be read whole (or holds more than 40
// entries) is marked so that no save writes over it.
void LoadCatalogue(const Storage& s);
// The table from the file again when it can be read whole (other copies of the program may
// have changed it), once a commit cut off that names it is completed; otherwise the table stays
// as it is. Nothing is reported.
void RefreshCatalogue(const Storage& s);

// How a change of the catalogue ended.
enum class CatalogueChange {
    Saved,  // the file holds the change (or held it already: nothing was written)
    Failed, // reported; the table holds the change for this run
    Full,   // the file holds 40 entries already: nothing was added or written
};

// One change of the table; false when it cannot be made (the catalogue is full). `changed`
// tells whether there is anything to write.
using CatalogueEdit = std::function<bool(RecordModel& m, bool& changed)>;
// A new entry of that name and order, the catalogue sorted; none when the name has one.
CatalogueEdit AddingFile(std::string_view name, NameOrder order);
// Every name with an entry of that order: a new entry (the catalogue sorted) for a name without
// one, the order of the entry of a name that has one. Full, and nothing changed, when the new
// entries do not all fit.
CatalogueEdit CataloguingFiles(const std::vector<std::string>& names, NameOrder order);
// Every entry of that name goes (blanks at both ends and case ignored, so a blank or damaged
// name goes as well).
CatalogueEdit RemovingFile(std::string_view name);
// The order of the name's entry (the last one, which the lookup uses); a name without an entry
// changes nothing.
CatalogueEdit OrderingFile(std::string_view name, NameOrder order);

// The changes the program makes. Each holds the catalogue's lock (a second copy of the
// program waits for it), completes a commit a crash cut off that names the catalogue, reads
// the file again into the table, applies its one change and writes the file, so that no copy
// writes back a list without the entries another copy made meanwhile. A file that cannot be
// read whole again is not written over.
[[nodiscard]] CatalogueChange AddCatalogueFile(const Storage& s, std::string_view name,
                                               NameOrder order);
[[nodiscard]] CatalogueChange
CatalogueFiles(const Storage& s, const std::vector<std::string>& names, NameOrder order);
[[nodiscard]] CatalogueChange RemoveCatalogueFile(const Storage& s, std::string_view name);
[[nodiscard]] CatalogueChange SetCatalogueOrder(const Storage& s, std::string_view name,
                                                NameOrder order);

// The same change made as one file of a group that writes other files too (a set's, in the
// data directory), so that the set and its entry change in one commit. Stage takes the
// catalogue's lock and holds it until the stage goes (keep the stage until the group is
// committed), reads the file again, applies the change to the table and adds the new
// catalogue to the group. Saved: the change is in the group, or there was nothing to write
// (the group goes without the catalogue). Failed (told) or Full: nothing was added and the
// table is as it was. After a commit that did not take place, Undo puts the table back as the
// file holds it.
class CatalogueStage {
public:
    explicit CatalogueStage(const Storage& s) : s_(s) {}
    [[nodiscard]] CatalogueChange Stage(SetWrite& group, const CatalogueEdit& edit);
    void Undo();

private:
    Storage s_;
    WorkingFileLock lock_;
    Table<CatalogueEntry> read_{};
    std::int16_t readCount_ = 0;
    bool staged_ = false;
};

// With a CurrentFile: writes the FileCount entries of the table as they are (safe replace); a
// failure is reported. Returns true when the file was written.
[[nodiscard]] bool SaveCatalogue(const Storage& s);
// The same write whatever CurrentFile holds.
[[nodiscard]] bool WriteCatalogue(const Storage& s);

} // namespace records
