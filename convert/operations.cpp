#include "convert/operations.h"

#include "codes/code_entry.h"
#include "console/utilities.h"
#include "convert/card_update.h"
#include "convert/code_page.h"
#include "convert/csv_contacts.h"
#include "convert/ldif.h"
#include "convert/mapping.h"
#include "convert/vcard.h"
#include "platform/file_service.h"
#include "records/catalogue.h"
#include "records/data_files.h"
#include "records/file_sets.h"
#include "records/program_defaults.h"
#include "records/record_model.h"
#include "records/storage.h"
#include "records/table_order.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace convert {

namespace {

namespace fs = std::filesystem;
using records::MaxRecords;

std::string Lower(std::string_view text)
{
    return console::LowerCased(text);
}

// "1 record", "2 records": a count and its noun.
std::string Counted(std::size_t count, std::string_view noun)
{
    return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

std::string Extension(const std::string& name)
{
    return Lower(fs::path(name).extension().string());
}

bool ReadHostFile(const std::string& path, std::string& bytes, std::string& error)
{
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        error = path + " is a directory";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        error = "cannot read " + path;
        return false;
    }
    bytes = buffer.str();
    return true;
}

bool LooksLikeVcard(std::string_view bytes)
{
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
    }
    return console::UpperCased(console::TrimmedView(bytes).substr(0, 11)) == "BEGIN:VCARD";
}

// The natural name a contact's record would get, in code page 437; empty when it has none.
std::string NameOf(const Contact& c)
{
    return console::Trimmed(ToCodePage437(NaturalNameOf(c)).bytes);
}

// The tables of the data directory that mlstfn.dnf names (the working directory when it names
// none), with the catalogue loaded.
struct Tables {
    records::RecordModel model;
    records::Storage store;
    // False when the data directory is not known (told).
    bool opened = true;
    explicit Tables(Environment& env) : store{model, env.files, env.notices, env.clock}
    {
        opened = OpenDataDirectory(env, store);
    }
};

// A set made by the import: its records sorted, its codes, its pages.
struct NewSet {
    std::string name;
    std::vector<records::ContactRecord> records;
    std::vector<records::CodeEntry> codes;
    std::vector<records::InfoRecord> pages;
    bool known = false; // the catalogue or the directory has the name already
};

NewSet BuildSet(Tables& t, const std::string& name, const std::vector<Contact>& contacts,
                records::NameOrder order, Report& report)
{
    NewSet set;
    set.name = name;
    const std::vector<CategoryCode> codes = CodesOfCategories(contacts, report);
    records::RecordModel& m = t.model;
    m.recordCount = 0;
    std::vector<ImportedRecord> imported;
    for (const Contact& c : contacts) {
        ImportedRecord r;
        if (RecordOfContact(c, order, codes, r, report)) {
            imported.push_back(r);
            m.records[std::size_t(++m.recordCount)] = r.record;
        }
    }
    records::SortRecordsByName(m, t.store.notices);
    for (int k = 1; k <= m.recordCount; ++k) {
        set.records.push_back(m.records[std::size_t(k)]);
    }
    for (ImportedRecord& r : imported) {
        if (r.hasPage) {
            r.page.key.Assign(records::InfoKeyOfRecord(r.record, order));
            set.pages.push_back(r.page);
        }
    }
    m.codeCount = 0;
    for (const CategoryCode& code : codes) {
        const std::string description = ToCodePage437(code.category).bytes;
        m.codes[std::size_t(++m.codeCount)].Assign(codes::FormatCodeEntry(description, code.word));
    }
    records::SortCodes(m);
    for (int k = 1; k <= m.codeCount; ++k) {
        set.codes.push_back(m.codes[std::size_t(k)]);
    }
    return set;
}

void PrintReport(std::ostream& out, const Report& report)
{
    auto section = [&out](const char* title, const std::vector<std::string>& lines) {
        if (lines.empty()) {
            return;
        }
        out << title << " (" << lines.size() << "):\n";
        for (const auto& line : lines) {
            out << "  " << line << "\n";
        }
    };
    section("Changed to fit code page 437", report.changed);
    section("Left out or cut", report.lost);
    section("Not imported", report.refused);
}

bool ReadInput(Environment& env, const ImportOptions& o, std::vector<Contact>& contacts,
               std::vector<std::string>& problems)
{
    std::string error;
    if (!o.vdir) {
        std::string bytes;
        if (!ReadHostFile(o.input, bytes, error) ||
            !ReadContacts(bytes, o.input, o.read, contacts, problems, error)) {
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
        if (entry.is_regular_file() && Extension(entry.path().string()) == ".vcf") {
            cards.push_back(entry.path());
        }
    }
    std::sort(cards.begin(), cards.end());
    for (const auto& path : cards) {
        std::string bytes;
        std::vector<Contact> some;
        ReadOptions read = o.read;
        read.format = Format::Vcard;
        if (!ReadHostFile(path.string(), bytes, error) ||
            !ReadContacts(bytes, path.string(), read, some, problems, error)) {
            env.err << "tessaly-convert: " << error << "\n";
            return false;
        }
        for (Contact& c : some) {
            c.where = path.filename().string();
            contacts.push_back(std::move(c));
        }
    }
    return true;
}

// A path of the command line as an absolute host path.
std::string HostPathOf(const Environment& env, const std::string& path)
{
    fs::path p(path);
    if (p.is_relative()) {
        p = (env.workingDirectory.empty() ? fs::current_path() : fs::path(env.workingDirectory)) /
            p;
    }
    return p.lexically_normal().string();
}

std::string ServicePathOf(const Environment& env, const std::string& hostPath)
{
    return env.servicePath ? env.servicePath(hostPath) : hostPath;
}

// Writes a file outside the data files (an export) through the safe replace.
bool WriteHostFile(Environment& env, const std::string& hostPath, const std::string& bytes)
{
    const std::string path = ServicePathOf(env, hostPath);
    platform::FileHandle h = 0;
    platform::FileStatus status = env.files.CreateFile(path, 0, h);
    if (status == platform::FileStatus::Ok) {
        std::uint32_t moved = 0;
        env.files.WriteBlock(h, bytes.data(), std::uint32_t(bytes.size()), moved, status);
        const platform::FileStatus closed = env.files.CloseFile(h);
        if (status == platform::FileStatus::Ok) {
            status = closed;
        }
    }
    if (status != platform::FileStatus::Ok) {
        env.notices.FileError(path, status, records::Direction::Write);
        return false;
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

bool ReadContacts(std::string_view bytes, const std::string& name, const ReadOptions& options,
                  std::vector<Contact>& contacts, std::vector<std::string>& problems,
                  std::string& error)
{
    // A file that says it is UTF-16 (Excel's "Unicode text") is read as such.
    std::string decoded;
    if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
        const bool little = bytes[0] == '\xFF';
        decoded = ToUtf8(bytes.substr(2), little ? "UTF-16LE" : "UTF-16BE").value_or("");
        bytes = decoded;
    }
    Format format = options.format;
    if (format == Format::Guess) {
        const std::string ext = Extension(name);
        if (ext == ".vcf" || ext == ".vcard" || LooksLikeVcard(bytes)) {
            format = Format::Vcard;
        } else if (ext == ".ldif" || ext == ".ldi" || LooksLikeLdif(bytes)) {
            format = Format::Ldif;
        } else if (ext == ".csv" || ext == ".tsv" || ext == ".txt") {
            format = Format::Csv;
        }
    }
    if (format == Format::Guess) {
        // A CSV with a header that names a contact's name.
        std::string text(bytes);
        std::vector<std::vector<std::string>> rows;
        std::string ignored;
        const std::string firstLine = text.substr(0, text.find('\n'));
        if (ReadCsvRows(firstLine, GuessDelimiter(firstLine), rows, ignored) && !rows.empty() &&
            MappingHasName(RecogniseHeader(rows.front()))) {
            format = Format::Csv;
        }
    }
    if (format == Format::Guess) {
        error = name + ": unknown format (neither vCard, LDIF nor a CSV with a header naming "
                       "its columns); give --format vcard, csv or ldif";
        return false;
    }
    if (format == Format::Ldif) {
        std::vector<std::string> passed;
        std::vector<Contact> read = ContactsFromLdif(bytes, passed);
        for (auto& p : passed) {
            problems.push_back(name + ": " + p);
        }
        contacts.insert(contacts.end(), std::make_move_iterator(read.begin()),
                        std::make_move_iterator(read.end()));
        return true;
    }
    if (format == Format::Vcard) {
        if (!LooksLikeVcard(bytes)) {
            error = name + ": not a vCard file (it does not begin with BEGIN:VCARD)";
            return false;
        }
        VcardText text = ParseVcards(bytes);
        for (auto& p : text.problems) {
            problems.push_back(name + ": " + p);
        }
        contacts.reserve(contacts.size() + text.cards.size());
        for (const Vcard& card : text.cards) {
            contacts.push_back(ContactFromVcard(card));
        }
        return true;
    }

    std::string text;
    if (!options.encoding.empty()) {
        auto converted = ToUtf8(bytes, options.encoding);
        if (!converted) {
            error = "unknown character set: " + options.encoding;
            return false;
        }
        text = std::move(*converted);
    } else if (IsValidUtf8(bytes)) {
        text = std::string(bytes);
    } else {
        text = ToUtf8(bytes, "windows-1252").value_or("");
        problems.push_back(name + ": not UTF-8, read as Latin-1 (Windows-1252)");
    }
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.erase(0, 3);
    }
    std::vector<std::vector<std::string>> rows;
    const char delimiter = options.delimiter ? options.delimiter : GuessDelimiter(text);
    if (!ReadCsvRows(text, delimiter, rows, error)) {
        error = name + ": not readable as CSV: " + error;
        return false;
    }
    if (rows.empty()) {
        error = name + ": no rows";
        return false;
    }
    std::vector<std::string> header;
    std::size_t first = 0;
    if (!options.noHeader) {
        header = rows.front();
        first = 1;
    }
    std::size_t widest = 0;
    for (const auto& row : rows) {
        widest = std::max(widest, row.size());
    }
    std::vector<ColumnUse> uses;
    if (!options.columns.empty()) {
        auto given = MappingFromOption(options.columns, header, widest, error);
        if (!given) {
            return false;
        }
        uses = *given;
    } else {
        uses = RecogniseHeader(header);
    }
    if (!MappingHasName(uses)) {
        std::string seen;
        for (std::size_t k = 0; k < header.size() && k < 30; ++k) {
            seen += (k ? ", " : "") + std::to_string(k + 1) + " \"" + header[k] + "\"";
        }
        error = name +
                ": no column gives a name; name the columns with --columns, for "
                "example --columns name=2,phone=5" +
                (seen.empty() ? std::string() : " (the columns: " + seen + ")");
        return false;
    }
    for (std::size_t k = first; k < rows.size(); ++k) {
        const auto& row = rows[k];
        if (std::all_of(row.begin(), row.end(),
                        [](const std::string& f) { return console::TrimmedView(f).empty(); })) {
            continue;
        }
        contacts.push_back(ContactFromRow(row, uses, header, int(k + 1)));
    }
    return true;
}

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
    std::vector<Contact> contacts;
    std::vector<std::string> problems;
    if (!ReadInput(env, o, contacts, problems)) {
        return 1;
    }
    for (const auto& p : problems) {
        env.out << p << "\n";
    }
    Report report;
    std::vector<Contact> named;
    named.reserve(contacts.size());
    for (Contact& c : contacts) {
        if (NameOf(c).empty()) {
            report.refused.push_back(c.where + ": no name, not imported");
        } else {
            named.push_back(std::move(c));
        }
    }
    if (named.empty()) {
        PrintReport(env.out, report);
        env.err << "tessaly-convert: " << o.input << ": no contact with a name to import\n";
        return 1;
    }
    std::vector<std::vector<Contact>> chunks;
    for (std::size_t k = 0; k < named.size(); k += MaxRecords) {
        chunks.emplace_back(
            std::make_move_iterator(named.begin() + std::ptrdiff_t(k)),
            std::make_move_iterator(named.begin() +
                                    std::ptrdiff_t(std::min(named.size(), k + MaxRecords))));
    }
    if (chunks.size() > 1 && o.rest == Rest::Ask) {
        env.err << "tessaly-convert: " << named.size()
                << " contacts, and a data file holds 40: --split writes the rest into " << base
                << "2, " << base << "3, ...; --refuse-rest imports the first 40 only\n";
        return 1;
    }
    if (chunks.size() > 1 && o.rest == Rest::Refuse) {
        for (std::size_t k = 1; k < chunks.size(); ++k) {
            for (const Contact& c : chunks[k]) {
                report.refused.push_back(c.where + " (" + c.formattedName +
                                         "): past the 40 records of a data file");
            }
        }
        chunks.resize(1);
    }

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
    std::vector<NewSet> sets;
    int newEntries = 0;
    for (std::size_t k = 0; k < chunks.size(); ++k) {
        const std::string name = k == 0 ? base : base + std::to_string(k + 1);
        if (!records::IsFileNameText(name)) {
            env.err << "tessaly-convert: the name " << name
                    << " is longer than 8 characters: give a shorter data file name\n";
            return 1;
        }
        NewSet set = BuildSet(t, name, chunks[k], o.order, report);
        set.known =
            records::SetHasFiles(t.store, name) || records::FindCatalogueEntry(m, name) != 0;
        if (set.known && !o.replace) {
            env.err << "tessaly-convert: a data file " << name
                    << " exists already; --replace writes over it\n";
            return 1;
        }
        newEntries += records::FindCatalogueEntry(m, name) == 0 ? 1 : 0;
        sets.push_back(std::move(set));
    }
    if (m.fileCount + newEntries > MaxRecords) {
        env.err << "tessaly-convert: the catalogue holds " << m.fileCount
                << " data files, and it has room for 40; nothing was written\n";
        return 1;
    }

    // Every set locked, then all their files given their names at once.
    std::vector<platform::SetLock> held;
    for (const NewSet& set : sets) {
        const std::string path = records::SetPath(m, set.name, "");
        if (!records::MayWriteSet(t.store, path, path + ".cif")) {
            env.err << "tessaly-convert: nothing was written\n";
            return 1;
        }
        held.push_back(m.setLock);
    }
    // All the files of all the sets and their catalogue entries take their places in one
    // group commit: the import is there whole or not at all.
    records::SetWrite write(t.store);
    bool ok = true;
    std::vector<std::string> names;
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
    PrintReport(env.out, report);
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

namespace {

// The contacts of a set as the export gives them; false (told) when it cannot be read.
bool ReadSet(Environment& env, Tables& t, const std::string& name, std::vector<Contact>& out,
             std::vector<records::ContactRecord>& recordsOut,
             std::vector<records::CodeEntry>& codes, records::NameOrder& order)
{
    records::RecordModel& m = t.model;
    const std::string base = records::SetPath(m, name, "");
    if (!env.files.FileExists(base + ".cif")) {
        env.err << "tessaly-convert: there is no data file " << name << " in " << m.dataPath
                << "\n";
        return false;
    }
    order = records::EntryOrder(m, name);
    if (records::LoadRecords(t.store, base + ".cif") != records::LoadResult::Loaded) {
        return false;
    }
    std::vector<records::ContactRecord> recs(m.records.begin() + 1,
                                             m.records.begin() + 1 + m.recordCount);
    if (records::LoadCodes(t.store, base + ".mgr") == records::LoadResult::Loaded) {
        codes.assign(m.codes.begin() + 1, m.codes.begin() + 1 + m.codeCount);
    }
    records::LoadInfoIndex(t.store, base + ".inf", false);
    for (const auto& r : recs) {
        if (console::TrimmedView(r.primaryName().View()).empty()) {
            continue;
        }
        const records::InfoRecord* page = nullptr;
        const int at = records::FindInfoPage(m, records::InfoKeyOfRecord(r, order));
        if (at > 0) {
            records::ReadInfoRecord(t.store, at, base + ".inf");
            page = &m.infoPage;
        }
        out.push_back(ContactOfRecord(r, order, codes, page));
        recordsOut.push_back(r);
    }
    return true;
}

// The bytes of a regular file (or a link to one) through the file service, which never waits
// on a name that is a FIFO or a device; false when it cannot be read.
bool ReadServiceFile(Environment& env, const std::string& hostPath, std::string& bytes)
{
    platform::FileHandle h = 0;
    if (env.files.OpenFile(ServicePathOf(env, hostPath), platform::Access::Read, 0, h) !=
        platform::Status::Ok) {
        return false;
    }
    std::uint32_t size = 0;
    bool ok = env.files.FileSize(h, size) == platform::Status::Ok;
    bytes.assign(ok ? size : 0, '\0');
    if (ok && size > 0) {
        std::uint32_t moved = 0;
        platform::FileStatus status = platform::Status::Ok;
        env.files.ReadBlock(h, bytes.data(), size, moved, status);
        ok = status == platform::Status::Ok && moved == size;
    }
    env.files.CloseFile(h);
    return ok;
}

// A name in a vdir holds a card only when it is a regular file. A symbolic link, a FIFO or
// anything else there was not made by an address book: it is never written through nor
// replaced, and never read by the export.
bool IsRegularCard(const fs::path& path)
{
    std::error_code ec;
    return fs::symlink_status(path, ec).type() == fs::file_type::regular;
}

// A card in a vdir that describes a record: where it is, and what it gives through a record.
struct PresentCard {
    fs::path path;
    std::size_t card = 0; // which card of the file
    Contact had;
    std::string uid;
    std::string digest; // of the record's contact it was written from, if the export wrote it
};

int ExportVdir(Environment& env, const ExportOptions& o, std::vector<Contact>& contacts,
               const std::vector<records::ContactRecord>& recs,
               const std::vector<records::CodeEntry>& codes, records::NameOrder order)
{
    std::error_code ec;
    fs::create_directories(o.output, ec);
    if (!fs::is_directory(o.output, ec)) {
        env.err << "tessaly-convert: " << o.output << " is not a directory\n";
        return 1;
    }
    // What an export killed half way left: its own temporary files, and nothing else.
    env.files.RemoveLeftoverTemporaries(ServicePathOf(env, o.output));
    // The cards already there, by the identity of the record they make.
    std::map<std::string, PresentCard> byIdentity;
    std::map<fs::path, std::string> texts;
    std::vector<fs::path> present;
    for (const auto& entry : fs::directory_iterator(o.output, ec)) {
        if (Extension(entry.path().string()) == ".vcf" && IsRegularCard(entry.path())) {
            present.push_back(entry.path());
        }
    }
    std::sort(present.begin(), present.end());
    for (const auto& path : present) {
        std::string& bytes = texts[path];
        if (!ReadServiceFile(env, path.string(), bytes)) {
            continue;
        }
        const VcardText parsed = ParseVcards(bytes);
        for (std::size_t k = 0; k < parsed.cards.size(); ++k) {
            const Contact c = ContactFromVcard(parsed.cards[k]);
            ImportedRecord r;
            Report ignored;
            if (RecordOfContact(c, order, {}, r, ignored)) {
                const std::string id = StableUid(r.record, order);
                if (!byIdentity.count(id)) {
                    const VcardProperty* digest = parsed.cards[k].Find(DigestProperty);
                    byIdentity[id] = {path, k, ContactThroughRecord(c, order, codes), c.uid,
                                      digest ? console::Trimmed(digest->value) : ""};
                }
            }
        }
    }
    int written = 0;
    int unchanged = 0;
    int refused = 0;
    std::map<std::string, int> seen;
    std::vector<fs::path> kept;
    // The cards to change in the files that hold them, by the card's place in its file.
    std::map<fs::path, std::map<std::size_t, const Contact*>> updates;
    std::map<fs::path, std::map<std::size_t, const Contact*>> had;
    for (std::size_t k = 0; k < contacts.size(); ++k) {
        Contact& c = contacts[k];
        const std::string id = StableUid(recs[k], order);
        const int n = ++seen[id];
        if (n == 1 && byIdentity.count(id)) {
            const PresentCard& card = byIdentity[id];
            kept.push_back(card.path);
            if (!card.uid.empty()) {
                c.uid = card.uid;
            }
            // Only a card whose record changed since it was written is touched, and only
            // where the two differ.
            if (card.digest == RecordDigest(c) || c.SameValues(card.had)) {
                ++unchanged;
            } else {
                updates[card.path][card.card] = &c;
                had[card.path][card.card] = &card.had;
            }
            continue;
        }
        c.uid = n == 1 ? id : id + "-" + std::to_string(n);
        const fs::path target = fs::path(o.output) / (c.uid + ".vcf");
        kept.push_back(target);
        if (fs::symlink_status(target, ec).type() != fs::file_type::not_found &&
            !IsRegularCard(target)) {
            env.err << "tessaly-convert: " << target.string()
                    << " is not a regular file (a link, a FIFO, a folder): the card of "
                    << c.formattedName << " was not written there\n";
            ++refused;
            continue;
        }
        if (!WriteHostFile(env, target.string(), VcardOfContact(c, o.version, {DigestLine(c)}))) {
            return 1;
        }
        ++written;
    }
    const std::string now = RevisionNow();
    for (const auto& [path, cards] : updates) {
        std::string text = texts[path];
        // From the last card of the file to the first, so that the places of the others hold.
        const VcardText parsed = ParseVcards(text);
        for (auto it = cards.rbegin(); it != cards.rend(); ++it) {
            text =
                UpdatedCard(text, parsed.cards[it->first], *had[path][it->first], *it->second, now);
        }
        if (text == texts[path]) {
            unchanged += int(cards.size()); // nothing the record holds differs after all
            continue;
        }
        if (!IsRegularCard(path)) {
            env.err << "tessaly-convert: " << path.string()
                    << " is no longer a regular file: its card was not written\n";
            ++refused;
            continue;
        }
        if (!WriteHostFile(env, path.string(), text)) {
            return 1;
        }
        written += int(cards.size());
    }
    int removed = 0;
    int left = 0;
    for (const auto& path : present) {
        if (std::find(kept.begin(), kept.end(), path) != kept.end()) {
            continue;
        }
        if (o.deleteGone) {
            const std::string p = ServicePathOf(env, path.string());
            const platform::FileStatus status = env.files.DeleteFile(p);
            if (status != platform::FileStatus::Ok) {
                env.notices.FileError(p, status, records::Direction::Write);
                return 1;
            }
            ++removed;
        } else {
            ++left;
        }
    }
    env.out << "Exported " << Counted(contacts.size(), "record") << " of " << o.dataName << " to "
            << o.output << ": " << written << " written, " << unchanged << " unchanged";
    if (refused > 0) {
        env.out << ", " << refused << " not written";
    }
    if (o.deleteGone) {
        env.out << ", " << removed << " removed";
    } else if (left > 0) {
        env.out << "; " << Counted(std::size_t(left), "card")
                << " of contacts not in the list kept (--delete removes them)";
    }
    env.out << "\n";
    return refused > 0 ? 1 : 0;
}

} // namespace

int Export(Environment& env, const ExportOptions& given)
{
    ExportOptions o = given;
    o.output = HostPathOf(env, given.output);
    if (!records::IsFileNameText(o.dataName)) {
        env.err << "tessaly-convert: \"" << o.dataName
                << "\" is no data file name: 1 to 8 letters and digits\n";
        return 1;
    }
    Format format = o.format;
    if (!o.vdir && format == Format::Guess) {
        const std::string ext = Extension(o.output);
        format = ext == ".vcf" || ext == ".vcard"  ? Format::Vcard
                 : ext == ".csv"                   ? Format::Csv
                 : ext == ".ldif" || ext == ".ldi" ? Format::Ldif
                                                   : Format::Guess;
        if (format == Format::Guess) {
            env.err << "tessaly-convert: " << o.output
                    << ": unknown format (the name ends neither in .vcf, .csv nor .ldif); give "
                       "--format vcard, csv or ldif\n";
            return 1;
        }
    }
    Tables t(env);
    if (!t.opened) {
        return 1;
    }
    const std::string name = console::UpperCased(o.dataName);
    std::vector<Contact> contacts;
    std::vector<records::ContactRecord> recs;
    records::NameOrder order = records::NameOrder::First;
    std::vector<records::CodeEntry> codes;
    if (!ReadSet(env, t, name, contacts, recs, codes, order)) {
        return 1;
    }
    if (o.vdir) {
        return ExportVdir(env, o, contacts, recs, codes, order);
    }
    std::string bytes;
    if (format == Format::Csv) {
        bytes = CsvHeaderRow(o.layout);
        for (const auto& c : contacts) {
            bytes += CsvRowOfContact(c, o.layout);
        }
    } else if (format == Format::Ldif) {
        bytes = "version: 1\n\n";
        for (const auto& c : contacts) {
            bytes += LdifOfContact(c);
        }
    } else {
        for (const auto& c : contacts) {
            bytes += VcardOfContact(c, o.version);
        }
    }
    if (!WriteHostFile(env, o.output, bytes)) {
        return 1;
    }
    env.out << "Exported " << Counted(contacts.size(), "record") << " of " << name << " to "
            << o.output << "\n";
    return 0;
}

} // namespace convert
