// The export: the records of one or more data files into one vCard, CSV or LDIF file, or as
// one card per contact into a vdir, where a card that is there already stays the user's.
#include "console/utilities.h"
#include "convert/card_update.h"
#include "convert/command_support.h"
#include "convert/csv_contacts.h"
#include "convert/ldif.h"
#include "convert/mapping.h"
#include "convert/operations.h"
#include "convert/set_contents.h"
#include "convert/vcard.h"
#include "platform/file_service.h"
#include "records/catalogue.h"
#include "records/file_sets.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>

namespace convert {

namespace {

namespace fs = std::filesystem;

// A record the export gives, with the set it comes from.
struct Exported {
    Contact contact;
    const records::ContactRecord* record;
    const SetContents* set;
};

// A card in a vdir that may describe a record: where it is, and what it gives.
struct PresentCard {
    fs::path path;
    std::size_t card = 0; // which card of the file
    Contact contact;
    std::string digest; // of the record's contact it was written from, if the export wrote it
};

// The names the export takes: those given, or every data file of the catalogue; each once, in
// capitals. False (told) for a name that is none.
bool NamesToExport(Environment& env, const Tables& t, const ExportOptions& o,
                   std::vector<std::string>& names)
{
    std::set<std::string> seen;
    if (o.all) {
        for (int k = 1; k <= t.model.fileCount; ++k) {
            const std::string name = console::UpperCased(
                console::Trimmed(t.model.catalogue[std::size_t(k)].name.View()));
            if (!name.empty() && seen.insert(name).second) {
                names.push_back(name);
            }
        }
        return true;
    }
    for (const std::string& given : o.dataNames) {
        if (!records::IsFileNameText(given)) {
            env.err << "tessaly-convert: \"" << given
                    << "\" is no data file name: 1 to 8 letters and digits\n";
            return false;
        }
        const std::string name = console::UpperCased(given);
        if (seen.insert(name).second) {
            names.push_back(name);
        }
    }
    return true;
}

// The data files of the report: their names, or how many when they are many.
std::string NamesText(const std::vector<std::string>& names)
{
    if (names.size() > 3) {
        return std::to_string(names.size()) + " data files";
    }
    std::string text;
    for (std::size_t k = 0; k < names.size(); ++k) {
        text += (k == 0 ? "" : k + 1 == names.size() ? " and " : ", ") + names[k];
    }
    return text;
}

std::string NamesText(const std::vector<SetContents>& sets)
{
    std::vector<std::string> names;
    for (const SetContents& set : sets) {
        names.push_back(set.name);
    }
    return NamesText(names);
}

// The cards of the folder, in order of their names: regular .vcf files whose names are plain.
std::vector<fs::path> PresentCardFiles(Environment& env, const std::string& folder)
{
    std::error_code ec;
    std::vector<fs::path> present;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (LowerExtensionOf(entry.path().string()) != ".vcf") {
            continue;
        }
        if (!IsPlainName(entry.path().filename().string())) {
            env.err << "tessaly-convert: " << entry.path().string()
                    << ": a name with a backslash or a control character is left alone\n";
        } else if (IsRegularCard(entry.path())) {
            present.push_back(entry.path());
        }
    }
    std::sort(present.begin(), present.end());
    return present;
}

// The cards of the files, each file's text kept in texts.
std::vector<PresentCard> ReadPresentCards(Environment& env, const std::vector<fs::path>& present,
                                          std::map<fs::path, std::string>& texts)
{
    std::vector<PresentCard> cards;
    for (const auto& path : present) {
        std::string& bytes = texts[path];
        if (!ReadServiceFile(env, path.string(), bytes)) {
            continue;
        }
        const VcardText parsed = ParseVcards(bytes);
        for (std::size_t k = 0; k < parsed.cards.size(); ++k) {
            const VcardProperty* digest = parsed.cards[k].Find(DigestProperty);
            cards.push_back({path, k, ContactFromVcard(parsed.cards[k]),
                             digest ? console::Trimmed(digest->value) : ""});
        }
    }
    return cards;
}

using CardsByIdentity = std::map<records::NameOrder, std::map<std::string, const PresentCard*>>;

// The cards already there, by the identity of the record they make in each name order the sets
// have.
CardsByIdentity IndexOfCards(const std::vector<SetContents>& sets,
                             const std::vector<PresentCard>& cards)
{
    CardsByIdentity byIdentity;
    for (const SetContents& set : sets) {
        auto& index = byIdentity[set.order];
        if (!index.empty()) {
            continue;
        }
        for (const PresentCard& card : cards) {
            ImportedRecord r;
            Report ignored;
            if (RecordOfContact(card.contact, set.order, {}, r, ignored)) {
                index.emplace(StableUid(r.record, set.order), &card);
            }
        }
    }
    return byIdentity;
}

// What an export to a folder did, told at its end.
struct VdirCounts {
    int written = 0;
    int unchanged = 0;
    int refused = 0;
    int removed = 0;
    int left = 0;
};

// The cards to change in the files that hold them, by the card's place in its file: the
// record's contact, and what the card gives through a record of its set.
using CardUpdates = std::map<fs::path, std::map<std::size_t, std::pair<const Contact*, Contact>>>;

// Each record's card: the one already there noted for an update (or counted unchanged), else a
// new file. False when a file could not be written.
bool WriteCards(Environment& env, const ExportOptions& o, std::vector<Exported>& items,
                CardsByIdentity& byIdentity, VdirCounts& n, std::set<fs::path>& kept,
                CardUpdates& updates)
{
    std::error_code ec;
    std::map<std::string, int> seen;
    std::set<const PresentCard*> taken;
    for (Exported& item : items) {
        Contact& c = item.contact;
        const SetContents& set = *item.set;
        const std::string id = StableUid(*item.record, set.order);
        const int count = ++seen[id];
        const auto& index = byIdentity[set.order];
        const auto found = index.find(id);
        if (count == 1 && found != index.end() && !taken.count(found->second)) {
            const PresentCard& card = *found->second;
            taken.insert(&card);
            kept.insert(card.path);
            if (!card.contact.uid.empty()) {
                c.uid = card.contact.uid;
            }
            // Only a card whose record changed since it was written is touched, and only
            // where the two differ.
            if (card.digest == RecordDigest(c)) {
                ++n.unchanged;
                continue;
            }
            Contact had = ContactThroughRecord(card.contact, set.order, set.codes);
            if (c.SameValues(had)) {
                ++n.unchanged;
            } else {
                updates[card.path][card.card] = {&c, std::move(had)};
            }
            continue;
        }
        c.uid = count == 1 ? id : id + "-" + std::to_string(count);
        const fs::path target = fs::path(o.output) / (c.uid + ".vcf");
        kept.insert(target);
        if (fs::symlink_status(target, ec).type() != fs::file_type::not_found &&
            !IsRegularCard(target)) {
            env.err << "tessaly-convert: " << target.string()
                    << " is not a regular file (a link, a FIFO, a folder): the card of "
                    << c.formattedName << " was not written there\n";
            ++n.refused;
            continue;
        }
        if (!WriteHostFile(env, target.string(), VcardOfContact(c, o.version, {DigestLine(c)}))) {
            return false;
        }
        ++n.written;
    }
    return true;
}

// The noted changes into the files that hold the cards. False when a file could not be
// written.
bool WriteUpdates(Environment& env, const CardUpdates& updates,
                  std::map<fs::path, std::string>& texts, VdirCounts& n)
{
    const std::string now = RevisionNow();
    for (const auto& [path, changes] : updates) {
        std::string text = texts[path];
        // From the last card of the file to the first, so that the places of the others hold.
        const VcardText parsed = ParseVcards(text);
        for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
            text = UpdatedCard(text, parsed.cards[it->first], it->second.second, *it->second.first,
                               now);
        }
        if (text == texts[path]) {
            n.unchanged += int(changes.size()); // nothing the record holds differs after all
            continue;
        }
        if (!IsRegularCard(path)) {
            env.err << "tessaly-convert: " << path.string()
                    << " is no longer a regular file: its card was not written\n";
            ++n.refused;
            continue;
        }
        if (!WriteHostFile(env, path.string(), text)) {
            return false;
        }
        n.written += int(changes.size());
    }
    return true;
}

// The cards of contacts no longer in the list: removed with --delete, else counted. False when
// one could not be removed.
bool RemoveGoneCards(Environment& env, const ExportOptions& o, const std::vector<fs::path>& present,
                     const std::set<fs::path>& kept, VdirCounts& n)
{
    for (const auto& path : present) {
        if (kept.count(path)) {
            continue;
        }
        if (o.deleteGone) {
            const std::string p = ServicePathOf(env, path.string());
            const platform::FileStatus status = env.files.DeleteFile(p);
            if (status != platform::FileStatus::Ok) {
                env.notices.FileError(p, status, records::Direction::Write);
                return false;
            }
            ++n.removed;
        } else {
            ++n.left;
        }
    }
    return true;
}

int ExportVdir(Environment& env, const ExportOptions& o, const std::vector<SetContents>& sets,
               std::vector<Exported>& items)
{
    std::error_code ec;
    fs::create_directories(o.output, ec);
    if (!fs::is_directory(o.output, ec)) {
        env.err << "tessaly-convert: " << o.output << " is not a directory\n";
        return 1;
    }
    // What an export killed half way left: its own temporary files, and nothing else.
    env.files.RemoveLeftoverTemporaries(ServicePathOf(env, o.output));
    std::map<fs::path, std::string> texts;
    const std::vector<fs::path> present = PresentCardFiles(env, o.output);
    const std::vector<PresentCard> cards = ReadPresentCards(env, present, texts);
    CardsByIdentity byIdentity = IndexOfCards(sets, cards);
    VdirCounts n;
    std::set<fs::path> kept;
    CardUpdates updates;
    if (!WriteCards(env, o, items, byIdentity, n, kept, updates) ||
        !WriteUpdates(env, updates, texts, n) || !RemoveGoneCards(env, o, present, kept, n)) {
        return 1;
    }
    env.out << "Exported " << Counted(items.size(), "record") << " of " << NamesText(sets) << " to "
            << o.output << ": " << n.written << " written, " << n.unchanged << " unchanged";
    if (n.refused > 0) {
        env.out << ", " << n.refused << " not written";
    }
    if (o.deleteGone) {
        env.out << ", " << n.removed << " removed";
    } else if (n.left > 0) {
        env.out << "; " << Counted(std::size_t(n.left), "card")
                << " of contacts not in the list kept (--delete removes them)";
    }
    env.out << "\n";
    return n.refused > 0 ? 1 : 0;
}

// The format of the output file: the one given, else the one its name ends in; false, told,
// when it ends in none.
bool OutputFormat(Environment& env, const ExportOptions& o, Format& format)
{
    format = o.format;
    if (o.vdir || format != Format::Guess) {
        return true;
    }
    const std::string ext = LowerExtensionOf(o.output);
    format = ext == ".vcf" || ext == ".vcard"  ? Format::Vcard
             : ext == ".csv"                   ? Format::Csv
             : ext == ".ldif" || ext == ".ldi" ? Format::Ldif
                                               : Format::Guess;
    if (format == Format::Guess) {
        env.err << "tessaly-convert: " << o.output
                << ": unknown format (the name ends neither in .vcf, .csv nor .ldif); give "
                   "--format vcard, csv or ldif\n";
        return false;
    }
    return true;
}

// Every set is read before a card is written: a set that cannot be read leaves the folder as it
// was.
int ExportToFolder(Environment& env, Tables& t, const ExportOptions& o,
                   const std::vector<std::string>& names)
{
    std::vector<SetContents> sets(names.size());
    std::size_t records = 0;
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (!ReadSetContents(env, t, names[k], sets[k])) {
            return 1;
        }
        records += sets[k].records.size();
    }
    std::vector<Exported> items;
    items.reserve(records);
    for (const SetContents& set : sets) {
        for (const records::ContactRecord& r : set.records) {
            if (!HasNoName(r)) {
                items.push_back({set.ContactOf(r), &r, &set});
            }
        }
    }
    return ExportVdir(env, o, sets, items);
}

// One file, written once every set was read: each contact is written as it is made.
int ExportToFile(Environment& env, Tables& t, const ExportOptions& o,
                 const std::vector<std::string>& names, Format format)
{
    std::string bytes;
    if (format == Format::Csv) {
        bytes = CsvHeaderRow(o.layout);
    } else if (format == Format::Ldif) {
        bytes = "version: 1\n\n";
    }
    std::size_t exported = 0;
    SetContents set;
    for (const std::string& name : names) {
        if (!ReadSetContents(env, t, name, set)) {
            return 1;
        }
        bytes.reserve(bytes.size() + set.records.size() * 512);
        for (const records::ContactRecord& r : set.records) {
            if (HasNoName(r)) {
                continue;
            }
            const Contact c = set.ContactOf(r);
            bytes += format == Format::Csv    ? CsvRowOfContact(c, o.layout)
                     : format == Format::Ldif ? LdifOfContact(c)
                                              : VcardOfContact(c, o.version);
            ++exported;
        }
    }
    if (!WriteHostFile(env, o.output, bytes)) {
        return 1;
    }
    env.out << "Exported " << Counted(exported, "record") << " of " << NamesText(names) << " to "
            << o.output << "\n";
    return 0;
}

} // namespace

int Export(Environment& env, const ExportOptions& given)
{
    ExportOptions o = given;
    o.output = HostPathOf(env, given.output);
    if (o.vdir && o.output.find('\\') != std::string::npos) {
        env.err << "tessaly-convert: " << o.output
                << ": a folder whose path has a backslash is not written\n";
        return 1;
    }
    Format format = Format::Guess;
    if (!OutputFormat(env, o, format)) {
        return 1;
    }
    Tables t(env);
    if (!t.opened) {
        return 1;
    }
    if (o.all && t.model.catalogueUnread) {
        env.err << "tessaly-convert: the catalogue " << records::CatalogueFileName
                << " could not be read whole; nothing was exported\n";
        return 1;
    }
    std::vector<std::string> names;
    if (!NamesToExport(env, t, o, names)) {
        return 1;
    }
    if (names.empty()) {
        env.err << "tessaly-convert: the catalogue " << records::CatalogueFileName
                << " lists no data file; nothing was exported\n";
        return 1;
    }
    return o.vdir ? ExportToFolder(env, t, o, names) : ExportToFile(env, t, o, names, format);
}

} // namespace convert
