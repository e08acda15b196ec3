#include "convert/operations.h"

#include "codes/code_entry.h"
#include "console/utilities.h"
#include "convert/code_page.h"
#include "convert/command_support.h"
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
        if (!MayWriteOverJournal(t, env, set.name)) {
            env.err << "tessaly-convert: nothing was written\n";
            return 1;
        }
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

} // namespace convert
