#include "convert/operations.h"

#include "console/utilities.h"
#include "convert/code_page.h"
#include "convert/command_support.h"
#include "convert/csv_contacts.h"
#include "convert/input_file.h"
#include "convert/ldif.h"
#include "convert/mapping.h"
#include "convert/vcard.h"
#include "platform/file_service.h"
#include "records/catalogue.h"
#include "records/code_entry.h"
#include "records/data_files.h"
#include "records/file_sets.h"
#include "records/program_defaults.h"
#include "records/record_model.h"
#include "records/storage.h"
#include "records/table_order.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

namespace convert {

namespace {

namespace fs = std::filesystem;
using records::MaxRecords;

// Whether the contact's record gets a name: a printable ASCII letter always stays one.
bool HasName(const Contact& c)
{
    std::string joined;
    const std::string_view natural = NaturalNameOf(c, joined);
    return std::any_of(natural.begin(), natural.end(),
                       [](char ch) { return ch > ' ' && ch < 0x7F; }) ||
           !console::TrimmedView(ToCodePage437(natural).bytes).empty();
}

// A set made by the import: its records sorted, its codes, its pages.
struct NewSet {
    std::string name;
    std::vector<records::ContactRecord> records;
    std::vector<records::CodeEntry> codes;
    std::vector<records::InfoRecord> pages;
    bool known = false; // the catalogue or the directory has the name already
};

// The set of up to 40 contacts; `m` holds its tables while they are sorted, `imported` their
// records and pages.
NewSet BuildSet(records::RecordModel& m, records::Notices& notices,
                const std::vector<Contact>& contacts, records::NameOrder order, Report& report,
                std::vector<ImportedRecord>& imported)
{
    NewSet set;
    const std::vector<CategoryCode> codes = CodesOfCategories(contacts, report);
    m.recordCount = 0;
    imported.resize(contacts.size());
    std::size_t made = 0;
    for (const Contact& c : contacts) {
        ImportedRecord& r = imported[made];
        if (RecordOfContact(c, order, codes, r, report)) {
            ++made;
            m.records[std::size_t(++m.recordCount)] = r.record;
        }
    }
    records::SortRecordsByName(m, notices);
    set.records.assign(m.records.begin() + 1, m.records.begin() + 1 + m.recordCount);
    set.pages.reserve(made);
    std::string key;
    for (std::size_t k = 0; k < made; ++k) {
        ImportedRecord& r = imported[k];
        if (r.hasPage) {
            records::InfoKeyOfRecord(r.record, order, key);
            r.page.key.Assign(key);
            set.pages.push_back(r.page);
        }
    }
    m.codeCount = 0;
    for (const CategoryCode& code : codes) {
        const std::string description = ToCodePage437(code.category).bytes;
        m.codes[std::size_t(++m.codeCount)].Assign(
            records::FormatCodeEntry(description, code.word));
    }
    records::SortCodes(m);
    for (int k = 1; k <= m.codeCount; ++k) {
        set.codes.push_back(m.codes[std::size_t(k)]);
    }
    return set;
}

void PrintReport(std::ostream& out, const Report& report)
{
    std::string text;
    auto section = [&text](const char* title, const std::vector<std::string>& lines) {
        if (lines.empty()) {
            return;
        }
        text += title;
        text += " (" + std::to_string(lines.size()) + "):\n";
        for (const auto& line : lines) {
            text += "  ";
            text += line;
            text += '\n';
        }
    };
    section("Changed to fit code page 437", report.changed);
    section("Left out or cut", report.lost);
    section("Not imported", report.refused);
    out << text;
}

// Contacts past the 40 sets of 40 that an import can write.
constexpr std::size_t MaxContacts = std::size_t(MaxRecords) * std::size_t(MaxRecords);

// What the import keeps of the contacts it reads: those it will write, and of the others only
// their lines in the report. Once the rest of the input cannot be imported whatever it holds,
// the reading stops as soon as more than 40 data files' worth of contacts are refused.
class Intake final : public ContactSink {
public:
    Intake(Environment& env, Rest rest, records::NameOrder order)
        : env_(env), rest_(rest), order_(order), scratch_(std::make_unique<records::RecordModel>())
    {
    }

    // The slot of the set being gathered; a full set is made first.
    Contact& Next() override
    {
        if (inChunk_ == std::size_t(MaxRecords)) {
            BuildChunk();
        }
        if (inChunk_ == chunk_.size()) {
            chunk_.emplace_back();
        }
        return chunk_[inChunk_];
    }

    bool Take(Contact& c) override
    {
        if (!where.empty()) {
            c.where = where;
        }
        const std::size_t room = rest_ == Rest::Split ? MaxContacts : std::size_t(MaxRecords);
        if (!HasName(c)) {
            if (noName_.size() < MaxContacts) {
                noName_.push_back(c.where + ": no name, not imported");
            } else {
                ++unlisted_;
            }
            ++refused_;
        } else if (++named <= room) {
            ++inChunk_; // it stays in its slot
        } else if (rest_ == Rest::Refuse) {
            past_.push_back(c.where + " (" + c.formattedName +
                            "): past the 40 records of a data file");
            ++refused_;
        }
        const bool certain = rest_ == Rest::Refuse ? named >= room : named > room;
        const std::size_t refused = refused_ + (certain && rest_ != Rest::Refuse ? named : 0);
        if (certain && refused > MaxContacts) {
            stopped = true;
            stoppedAt = c.where;
            return false;
        }
        return true;
    }

    // Held until the reading is over: a failed one tells its error alone.
    void Problem(std::string text) override
    {
        problems_ += text;
        problems_ += '\n';
        if (problems_.size() > ProblemBytes) {
            env_.out << problems_;
            problems_.clear();
        }
    }

    void TellProblems()
    {
        env_.out << problems_;
        problems_.clear();
    }

    // The set of the contacts read since the last full one.
    void Finish()
    {
        if (inChunk_ > 0) {
            chunk_.resize(inChunk_);
            BuildChunk();
        }
    }

    // Everything forgotten, for a reading of the input from its start again.
    void Restart()
    {
        sets.clear();
        report = Report{};
        chunk_.clear();
        inChunk_ = 0;
        named = 0;
        stopped = false;
        stoppedAt.clear();
        noName_.clear();
        past_.clear();
        unlisted_ = 0;
        refused_ = 0;
        problems_.clear();
    }

    // The report's lines of the contacts not imported.
    std::vector<std::string> Refused() const
    {
        std::vector<std::string> lines = noName_;
        if (unlisted_ > 0) {
            lines.push_back("and " + std::to_string(unlisted_) + " more without a name");
        }
        lines.insert(lines.end(), past_.begin(), past_.end());
        if (stopped) {
            lines.push_back("the input after " + stoppedAt + ": not read, more than " +
                            std::to_string(MaxContacts) + " contacts are not imported");
        }
        return lines;
    }

    std::string where;        // the file of a vdir the contacts come from
    std::vector<NewSet> sets; // of the contacts with a name that can be imported, 40 to a set
    Report report;            // what making them changed or left out
    std::size_t named = 0;    // the contacts with a name read
    bool stopped = false;     // the reading stopped before the end of the input
    std::string stoppedAt;    // the last contact read

private:
    static constexpr std::size_t ProblemBytes = 64 * 1024;

    void BuildChunk()
    {
        sets.push_back(BuildSet(*scratch_, env_.notices, chunk_, order_, report, imported_));
        inChunk_ = 0;
    }

    Environment& env_;
    Rest rest_;
    records::NameOrder order_;
    std::unique_ptr<records::RecordModel> scratch_;
    std::vector<Contact> chunk_; // the contacts of the set being gathered, and spare ones
    std::vector<ImportedRecord> imported_;
    std::size_t inChunk_ = 0;
    std::vector<std::string> noName_;
    std::vector<std::string> past_;
    std::size_t unlisted_ = 0;
    std::size_t refused_ = 0;
    std::string problems_;
};

enum class ReadEnd { Whole, Stopped, Failed };

// Reads one input into the intake, with at most `limitBytes` from it; `pastLimit` tells that
// it was refused for its size.
ReadEnd ReadInputFile(const std::string& path, const ReadOptions& read, Intake& intake,
                      std::uint64_t limitBytes, std::uint64_t& used, bool& pastLimit,
                      std::string& error)
{
    InputFile in;
    if (!in.Open(path, error, limitBytes)) {
        pastLimit = in.PastLimit();
        return ReadEnd::Failed;
    }
    std::string kept; // what a pipe gave, while the reader may want it again
    bool notUtf8 = false;
    while (true) {
        ContactReader reader(path, read, intake, notUtf8);
        using Outcome = ContactReader::Outcome;
        Outcome outcome = kept.empty() ? Outcome::More : reader.Feed(kept, error);
        while (outcome == Outcome::More) {
            std::string_view block;
            if (!in.Read(block, error)) {
                pastLimit = in.PastLimit();
                return ReadEnd::Failed;
            }
            if (block.empty()) {
                outcome = reader.Finish(error);
                break;
            }
            if (!in.CanRewind() && reader.MayAskAgain()) {
                kept.append(block);
            } else if (!kept.empty()) {
                std::string().swap(kept);
            }
            outcome = reader.Feed(block, error);
        }
        if (outcome == Outcome::Again) {
            intake.Restart();
            notUtf8 = true;
            if (in.CanRewind() && !in.Rewind(error)) {
                return ReadEnd::Failed;
            }
            continue;
        }
        used += in.BytesRead();
        return outcome == Outcome::Failed    ? ReadEnd::Failed
               : outcome == Outcome::Stopped ? ReadEnd::Stopped
                                             : ReadEnd::Whole;
    }
}

bool ReadInput(Environment& env, const ImportOptions& o, Intake& intake)
{
    std::string error;
    std::uint64_t used = 0;
    bool pastLimit = false;
    if (!o.vdir) {
        if (ReadInputFile(o.input, o.read, intake, MaxInputBytes, used, pastLimit, error) ==
            ReadEnd::Failed) {
            env.err << "tessaly-convert: " << error << "\n";
            return false;
        }
        return true;
    }
    std::error_code ec;
    if (!fs::is_directory(o.input, ec)) {
        env.err << "tessaly-convert: " << o.input << " is not a directory\n";
        return false;
    }
    std::vector<fs::path> cards;
    for (const auto& entry : fs::directory_iterator(o.input, ec)) {
        if (entry.is_regular_file() && LowerExtensionOf(entry.path().string()) == ".vcf") {
            cards.push_back(entry.path());
        }
    }
    std::sort(cards.begin(), cards.end());
    ReadOptions read = o.read;
    read.format = Format::Vcard;
    for (const auto& path : cards) {
        intake.where = path.filename().string();
        const ReadEnd end = ReadInputFile(path.string(), read, intake, MaxInputBytes - used, used,
                                          pastLimit, error);
        if (end == ReadEnd::Failed) {
            if (pastLimit) {
                error = o.input + ": its cards are larger than " + MaxInputText +
                        " in all, more than any contacts hold";
            }
            env.err << "tessaly-convert: " << error << "\n";
            return false;
        }
        if (end == ReadEnd::Stopped) {
            break;
        }
    }
    return true;
}

} // namespace

bool OpenDataDirectory(Environment& env, const records::Storage& store)
{
    records::RecordModel& m = store.model;
    env.files.RemoveLeftoverTemporaries("");
    records::ProgramDefaults d;
    const bool read = records::ReadProgramDefaults(env.files, d);
    m.dataPath = d.dataPath.empty() ? records::DataPathFromCurrentDirectory(env.files)
                                    : records::StoredDataPath(d.dataPath);
    env.files.RemoveLeftoverTemporaries(m.dataPath + "\\");
    records::LoadCatalogue(store);
    if (!read) {
        env.err << "tessaly-convert: " << records::DefaultsFileName
                << " could not be read, so the data directory is not known; nothing was done\n";
    }
    return read;
}

namespace {

// The input read into the intake, its problems told; false, told, when there is nothing to
// import or more than the options let in.
bool TakeIn(Environment& env, const ImportOptions& o, const std::string& base, Intake& intake)
{
    if (!ReadInput(env, o, intake)) {
        return false;
    }
    intake.TellProblems();
    Report& report = intake.report;
    report.refused = intake.Refused();
    if (intake.named == 0) {
        PrintReport(env.out, report);
        env.err << "tessaly-convert: " << o.input << ": no contact with a name to import\n";
        return false;
    }
    if (o.rest == Rest::Ask && intake.named > std::size_t(MaxRecords)) {
        env.err << "tessaly-convert: " << intake.named << " contacts"
                << (intake.stopped
                        ? " and more (the input after " + intake.stoppedAt + " was not read)"
                        : std::string())
                << ", and a data file holds 40: --split writes the rest into " << base << "2, "
                << base << "3, ...; --refuse-rest imports the first 40 only\n";
        return false;
    }
    if (o.rest == Rest::Split && intake.named > MaxContacts) {
        env.err << "tessaly-convert: more than " << MaxContacts << " contacts (the input after "
                << intake.stoppedAt
                << " was not read), and --split fills at most 40 data files of 40; "
                   "--refuse-rest imports the first 40 only\n";
        return false;
    }
    return true;
}

// Each set its name (the first the name given, the others numbered after it); false, told, when
// a name is too long, a set exists and is not to be written over, or the catalogue is full.
bool NameSets(Environment& env, const ImportOptions& o, const std::string& base, Tables& t,
              std::vector<NewSet>& sets)
{
    records::RecordModel& m = t.model;
    int newEntries = 0;
    for (std::size_t k = 0; k < sets.size(); ++k) {
        const std::string name = k == 0 ? base : base + std::to_string(k + 1);
        if (!records::IsFileNameText(name)) {
            env.err << "tessaly-convert: the name " << name
                    << " is longer than 8 characters: give a shorter data file name\n";
            return false;
        }
        NewSet& set = sets[k];
        set.name = name;
        set.known =
            records::SetHasFiles(t.store, name) || records::FindCatalogueEntry(m, name) != 0;
        if (set.known && !o.replace) {
            env.err << "tessaly-convert: a data file " << name
                    << " exists already; --replace writes over it\n";
            return false;
        }
        newEntries += records::FindCatalogueEntry(m, name) == 0 ? 1 : 0;
    }
    if (m.fileCount + newEntries > MaxRecords) {
        env.err << "tessaly-convert: the catalogue holds " << m.fileCount
                << " data files, and it has room for 40; nothing was written\n";
        return false;
    }
    return true;
}

// Every set locked, its locks held in held; false, told, when one may not be written.
bool LockSets(Environment& env, Tables& t, const std::vector<NewSet>& sets,
              std::vector<platform::SetLock>& held)
{
    records::RecordModel& m = t.model;
    for (const NewSet& set : sets) {
        const std::string path = records::SetPath(m, set.name, "");
        if (!records::MayWriteSet(t.store, path, path + ".cif")) {
            env.err << "tessaly-convert: nothing was written\n";
            return false;
        }
        held.push_back(m.setLock);
        if (!MayWriteOverJournal(t, env, set.name)) {
            env.err << "tessaly-convert: nothing was written\n";
            return false;
        }
    }
    return true;
}

// The files of every set into the group commit, their names into names; false when one could
// not be.
bool AddSetFiles(records::SetWrite& write, const records::RecordModel& m,
                 const std::vector<NewSet>& sets, std::vector<std::string>& names)
{
    bool ok = true;
    for (const NewSet& set : sets) {
        const std::string path = records::SetPath(m, set.name, "");
        ok = ok &&
             write.Add(path + ".cif", set.records.data(),
                       std::uint32_t(set.records.size() * records::RecordBytes)) &&
             write.Add(path + ".mgr", set.codes.data(),
                       std::uint32_t(set.codes.size() * records::CodeEntryBytes)) &&
             write.Add(path + ".inf", set.pages.data(),
                       std::uint32_t(set.pages.size() * records::InfoRecordBytes));
        names.push_back(set.name);
    }
    return ok;
}

} // namespace

int Import(Environment& env, const ImportOptions& given)
{
    ImportOptions o = given;
    o.input = HostPathOf(env, given.input);
    const std::string base = console::UpperCased(o.dataName);
    if (!records::IsFileNameText(o.dataName)) {
        env.err << "tessaly-convert: \"" << o.dataName
                << "\" is no data file name: 1 to 8 letters and digits\n";
        return 1;
    }
    Intake intake(env, o.rest, o.order);
    if (!TakeIn(env, o, base, intake)) {
        return 1;
    }
    intake.Finish();
    std::vector<NewSet>& sets = intake.sets;

    Tables t(env);
    records::RecordModel& m = t.model;
    if (!t.opened) {
        return 1;
    }
    if (m.catalogueUnread) {
        env.err << "tessaly-convert: the catalogue " << records::CatalogueFileName
                << " could not be read whole; nothing was written\n";
        return 1;
    }
    // Every set locked, then all their files given their names at once.
    std::vector<platform::SetLock> held;
    if (!NameSets(env, o, base, t, sets) || !LockSets(env, t, sets, held)) {
        return 1;
    }
    // All the files of all the sets and their catalogue entries take their places in one
    // group commit: the import is there whole or not at all.
    records::SetWrite write(t.store);
    std::vector<std::string> names;
    const bool ok = AddSetFiles(write, m, sets, names);
    records::CatalogueStage catalogue(t.store);
    const records::CatalogueChange staged =
        ok ? catalogue.Stage(write, records::CataloguingFiles(names, o.order))
           : records::CatalogueChange::Failed;
    if (staged == records::CatalogueChange::Full) {
        env.err << "tessaly-convert: the catalogue holds " << m.fileCount
                << " data files, and it has room for 40; nothing was written\n";
        return 1;
    }
    const bool committed = staged == records::CatalogueChange::Saved && write.Commit();
    // A failure the disk reported after the commit was decided leaves the import in place all
    // the same (completed now, or by the next start).
    if (!committed && !write.Decided()) {
        catalogue.Undo();
        env.err << "tessaly-convert: nothing was written\n";
        return 1;
    }
    PrintReport(env.out, intake.report);
    for (const NewSet& set : sets) {
        env.out << "Imported " << Counted(set.records.size(), "record") << " into " << set.name
                << " (" << Counted(set.codes.size(), "code") << ", "
                << Counted(set.pages.size(), "information page") << ") in " << m.dataPath << "\n";
    }
    if (!committed) {
        env.err << "tessaly-convert: the disk reported a failure as the data files took their "
                   "names; they hold the imported records\n";
    }
    return committed ? 0 : 1;
}

} // namespace convert
