#include "convert/sync.h"

#include "console/utilities.h"
#include "convert/card_update.h"
#include "convert/code_page.h"
#include "convert/command_support.h"
#include "convert/mapping.h"
#include "convert/set_contents.h"
#include "convert/sync_state.h"
#include "convert/vcard.h"
#include "platform/file_service.h"
#include "records/catalogue.h"
#include "records/code_entry.h"
#include "records/data_files.h"
#include "records/record_table.h"
#include "records/table_order.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <tuple>

namespace convert {

namespace {

namespace fs = std::filesystem;
using records::MaxRecords;

// What two syncs compare of a contact: its values, whatever code words its categories have
// (a code word changed in the program is not a change of the contact).
std::string SyncDigest(Contact c)
{
    c.codeWords.clear();
    return RecordDigest(c);
}

// The same without the name and the attention: a record renamed in the program is still
// known by the rest.
std::string RestDigest(Contact c)
{
    c.codeWords.clear();
    for (std::string* text : {&c.formattedName, &c.givenName, &c.additionalNames, &c.familyName,
                              &c.organisation, &c.title}) {
        text->clear();
    }
    return RecordDigest(c);
}

// The set's codes and those a sync adds: a category of a card without a code gets one while
// the set has room for it (40 codes), as the import gives them.
std::vector<records::CodeEntry> WithCodesFor(const std::vector<records::CodeEntry>& codes,
                                             std::size_t codesAside, const Contact& card,
                                             Report& report)
{
    if (card.categories.empty() || codesAside > 0) {
        return codes;
    }
    const std::vector<CategoryCode> known = CategoryCodesOfSet(codes);
    const auto isKnown = [&known](const std::string& category) {
        return std::any_of(known.begin(), known.end(), [&](const CategoryCode& k) {
            return console::LowerCased(k.category) == console::LowerCased(category);
        });
    };
    if (std::all_of(card.categories.begin(), card.categories.end(), isKnown)) {
        return codes;
    }
    Contact set;
    for (const CategoryCode& k : known) {
        set.categories.push_back(k.category);
        set.codeWords.push_back(k.word);
    }
    std::vector<records::CodeEntry> added;
    for (const CategoryCode& made : CodesOfCategories({set, card}, report)) {
        if (!isKnown(made.category)) {
            added.emplace_back(
                records::FormatCodeEntry(ToCodePage437(made.category).bytes, made.word));
        }
    }
    if (added.empty()) {
        return codes;
    }
    // A blank entry (what a missing code file gives) makes room for them.
    std::vector<records::CodeEntry> out;
    for (const records::CodeEntry& code : codes) {
        if (!console::TrimmedView(code.View()).empty()) {
            out.push_back(code);
        }
    }
    out.insert(out.end(), added.begin(), added.end());
    return out;
}

// A card's categories in the spelling of the set's codes where they are the same in the
// program's character set ("Familia" for a code described "Familia" made from "Família").
void InSetSpelling(Contact& c, const std::vector<records::CodeEntry>& codes)
{
    const std::vector<CategoryCode> known = CategoryCodesOfSet(codes);
    for (std::string& category : c.categories) {
        const std::string lower = console::LowerCased(category);
        const std::string plain =
            console::LowerCased(Trim(FromCodePage437(ToCodePage437(category).bytes)));
        const CategoryCode* same = nullptr;
        for (const CategoryCode& k : known) {
            const std::string key = console::LowerCased(k.category);
            if (key == lower) {
                same = nullptr;
                break;
            }
            if (key == plain && same == nullptr) {
                same = &k;
            }
        }
        if (same != nullptr) {
            category = same->category;
        }
    }
}

// A card of the folder.
struct Card {
    std::string file;     // its name in the folder
    std::size_t index{};  // which card of its file
    Contact contact;      // as read, its categories in the set's spelling
    Contact through;      // what a record of the set keeps of it
    std::string identity; // of the record it makes
    std::string digest;   // SyncDigest(through)
    std::string written;  // X-TESSALY-RECORD: the record it was written from
    int entry = -1;
    int record = -1;
};

// A record of the set with a name.
struct Rec {
    std::size_t slot{};
    Contact contact;
    std::string identity;
    std::string digest;
    std::string rest;
    int entry = -1;
    int card = -1;
};

// What a sync does with a card and its record.
enum class Do {
    Nothing,
    CardFollows,      // the card takes the record's changes
    CardTakesTessaly, // the same where both changed: what only the card has stays
    RecordFollows,    // the record takes the card's values
    NewCard,          // a card made of the record
    NewRecord,        // a record made of the card
    DeleteCard,       // the card goes (its record went, --delete)
    DeleteRecord,     // the record goes (its card went, --delete)
};

// How a card and its record end the sync.
enum class End {
    InStep,    // a new pair is remembered
    Left,      // as they were, the old pair remembered (a conflict, a deletion not made)
    Forgotten, // nothing remembered (both gone, a conflict of a first sync, no room)
};

struct Item {
    int entry = -1;
    int record = -1;
    int card = -1;
    Do action = Do::Nothing;
    End end = End::InStep;
    std::string conflict;     // why both were left as they are
    bool deletedKept = false; // a deletion on one side not made on the other
    bool noRoom = false;      // a card whose record the data file has no room for
    bool notWritten = false;  // its card could not be written
    // Where a card made anew goes.
    std::string newUid;
    std::string newFile;
    // The record's place in the final table, and the final card's file and place.
    int finalRecord = -1;
    std::string finalFile;
    std::size_t finalIndex = 0;
};

const char* PartName(CardPart part)
{
    switch (part) {
    case CardPart::Name:
        return "name";
    case CardPart::Address:
        return "address";
    case CardPart::Label:
        return "label";
    case CardPart::Organisation:
        return "organisation";
    case CardPart::Title:
        return "title";
    case CardPart::Phones:
        return "telephones";
    case CardPart::Emails:
        return "e-mail";
    case CardPart::Urls:
        return "web";
    case CardPart::Nickname:
        return "nickname";
    case CardPart::Birthday:
        return "birthday";
    case CardPart::Note:
        return "note";
    case CardPart::Categories:
        return "categories";
    }
    return "";
}

std::string Joined(const std::vector<std::string>& parts, const char* between)
{
    std::string text;
    for (const std::string& part : parts) {
        if (!part.empty()) {
            text += (text.empty() ? "" : between) + part;
        }
    }
    return text;
}

// A part of a contact as the report shows it.
std::string PartText(const Contact& c, CardPart part)
{
    static const char* const kinds[] = {"",        " (mobile)", " (home)",
                                        " (work)", " (fax)",    " (pager)"};
    std::vector<std::string> values;
    switch (part) {
    case CardPart::Name:
        return c.formattedName;
    case CardPart::Address:
        values = c.streetLines;
        values.push_back(Joined({c.locality, c.region, c.postcode}, " "));
        values.push_back(c.country);
        return Joined(values, ", ");
    case CardPart::Label:
        return c.label;
    case CardPart::Organisation:
        return c.organisation;
    case CardPart::Title:
        return c.title;
    case CardPart::Phones:
        for (const Phone& p : c.phones) {
            values.push_back(p.number + kinds[int(p.kind)]);
        }
        return Joined(values, "; ");
    case CardPart::Emails:
        for (const Email& e : c.emails) {
            values.push_back(e.address);
        }
        return Joined(values, "; ");
    case CardPart::Urls:
        return Joined(c.urls, "; ");
    case CardPart::Nickname:
        return c.nickname;
    case CardPart::Birthday:
        return c.birthday;
    case CardPart::Note: {
        std::string note = c.note;
        for (std::size_t at = 0; (at = note.find('\n', at)) != std::string::npos;) {
            note.replace(at, 1, " / ");
        }
        return note;
    }
    case CardPart::Categories:
        return Joined(c.categories, ", ");
    }
    return "";
}

void Section(std::ostream& out, const std::string& title, const std::vector<std::string>& lines)
{
    if (lines.empty()) {
        return;
    }
    out << title << " (" << lines.size() << "):\n";
    for (const std::string& line : lines) {
        out << "  " << line << "\n";
    }
}

// A record the sync makes of a card: the card imported, but a field the card did not change
// (the same from the card as from the record's own contact) keeps the record's bytes, and the
// page its lines, so that a record typed in the program keeps its own layout.
struct MadeRecord {
    records::ContactRecord record;
    std::optional<records::InfoRecord> page;
};

MadeRecord RecordOfCard(const Contact& card, records::NameOrder order,
                        const std::vector<records::CodeEntry>& codes,
                        const records::ContactRecord* old, const Contact* oldContact,
                        const std::optional<records::InfoRecord>& oldPage, Report& report)
{
    const std::vector<CategoryCode> categoryCodes = CategoryCodesOfSet(codes);
    ImportedRecord fromCard;
    RecordOfContact(card, order, categoryCodes, fromCard, report);
    MadeRecord made{fromCard.record, std::nullopt};
    if (fromCard.hasPage) {
        made.page = fromCard.page;
    }
    if (old == nullptr) {
        return made;
    }
    ImportedRecord fromOld;
    Report ignored;
    RecordOfContact(*oldContact, order, categoryCodes, fromOld, ignored);
    for (int n = 1; n <= records::FieldCount; ++n) {
        if (fromCard.record.field(n) == fromOld.record.field(n)) {
            made.record.field(n) = old->field(n);
        }
    }
    const bool samePage = fromCard.hasPage == fromOld.hasPage &&
                          (!fromCard.hasPage || fromCard.page.lines == fromOld.page.lines);
    if (samePage) {
        made.page = oldPage;
    }
    return made;
}

// The folder's file names in use, and new ones for cards made anew.
class Names {
public:
    void Take(const std::string& file, const std::string& uid)
    {
        files_.insert(console::LowerCased(file));
        if (!uid.empty()) {
            uids_.insert(uid);
        }
    }
    bool FileFree(const std::string& file) const
    {
        return !files_.count(console::LowerCased(file));
    }
    bool UidFree(const std::string& uid) const { return !uid.empty() && !uids_.count(uid); }
    // `uid`, or uid-2, uid-3, ... with a file of its name.
    std::pair<std::string, std::string> Fresh(const std::string& uid)
    {
        for (int n = 1;; ++n) {
            const std::string u = n == 1 ? uid : uid + "-" + std::to_string(n);
            if (UidFree(u) && FileFree(u + ".vcf")) {
                Take(u + ".vcf", u);
                return {u, u + ".vcf"};
            }
        }
    }

private:
    std::set<std::string> files_;
    std::set<std::string> uids_;
};

class Syncer {
public:
    Syncer(Environment& env, const SyncOptions& o) : env_(env), o_(o) {}
    int Run();

private:
    bool ReadFolder();
    void ReadRecords();
    void Link();
    void Decide();
    void DecidePair(Item& item);
    void BuildSet();
    bool WriteFolder();
    void Remember();
    bool Commit();
    void Tell();

    Contact Through(const Contact& c) const
    {
        Report ignored;
        return ContactThroughRecord(c, set_.order,
                                    WithCodesFor(finalCodes_, set_.codesAside, c, ignored));
    }
    std::string LabelOf(const Item& item) const;
    void ListConflict(const Item& item);

    Environment& env_;
    SyncOptions o_;
    std::string folderKey_;
    std::optional<Tables> tables_;
    std::string base_;
    SetContents set_;
    SyncState state_;
    std::string stateText_;
    bool stateDamaged_ = false;
    bool unreadable_ = false; // a card of the folder could not be read
    bool committedAfterFailure_ = false;
    std::vector<SyncPair> pairs_;

    std::vector<Card> cards_;
    std::vector<Rec> recs_;
    std::map<std::string, std::string> texts_; // the folder's card files, by name
    std::set<std::string> present_;            // every .vcf name of the folder, lower case
    std::set<std::string> passedFiles_;        // cards left alone: unreadable, no name, ...
    std::set<std::string> passedUids_;
    std::vector<std::string> passedOver_;
    Names names_;
    std::vector<Item> items_;

    // The final set.
    std::vector<records::CodeEntry> finalCodes_;
    bool codesAdded_ = false;
    struct FinalRecord {
        records::ContactRecord record;
        std::optional<records::InfoRecord> page;
        bool made = false; // from a card
    };
    std::vector<FinalRecord> finals_;
    std::string finalPages_;
    SetContents finalSet_;
    std::map<std::string, std::string> finalTexts_; // the card files after the sync
    Report report_;

    // What the report counts and lists.
    int cardsChanged_ = 0, cardsNew_ = 0, cardsDeleted_ = 0;
    int recordsChanged_ = 0, recordsNew_ = 0, recordsDeleted_ = 0;
    int inStep_ = 0;
    std::vector<std::string> conflicts_, deletedInVdir_, deletedInSet_, noRoom_, notWritten_;
};

std::string Syncer::LabelOf(const Item& item) const
{
    std::string name;
    std::string file;
    if (item.record >= 0) {
        name = recs_[std::size_t(item.record)].contact.formattedName;
    }
    if (item.card >= 0) {
        const Card& c = cards_[std::size_t(item.card)];
        if (name.empty()) {
            name = c.through.formattedName;
        }
        file = c.file;
    } else if (item.entry >= 0) {
        file = pairs_[std::size_t(item.entry)].file;
        if (item.record < 0 || present_.count(console::LowerCased(file)) == 0) {
            file.clear();
        }
    }
    return file.empty() ? name : name + " (" + file + ")";
}

bool Syncer::ReadFolder()
{
    env_.files.RemoveLeftoverTemporaries(ServicePathOf(env_, o_.vdir));
    std::error_code ec;
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(o_.vdir, ec)) {
        if (LowerExtensionOf(entry.path().string()) == ".vcf") {
            found.push_back(entry.path());
        }
    }
    if (ec) {
        env_.err << "tessaly-convert: " << o_.vdir << " cannot be read; nothing was synced\n";
        return false;
    }
    std::sort(found.begin(), found.end());
    for (const fs::path& path : found) {
        const std::string file = path.filename().string();
        present_.insert(console::LowerCased(file));
        names_.Take(file, "");
        const auto passOver = [&](const std::string& why) {
            passedFiles_.insert(file);
            passedOver_.push_back(file + ": " + why);
        };
        if (!IsPlainName(file)) {
            passOver("a name with a backslash or a control character");
            continue;
        }
        if (!IsRegularCard(path)) {
            passOver("not a regular file (a link, a FIFO, a folder)");
            continue;
        }
        std::string& bytes = texts_[file];
        if (!ReadServiceFile(env_, path.string(), bytes)) {
            passOver("cannot be read");
            unreadable_ = true;
            continue;
        }
        const VcardText parsed = ParseVcards(bytes);
        if (parsed.cards.empty()) {
            passOver("holds no card");
            continue;
        }
        for (std::size_t k = 0; k < parsed.cards.size(); ++k) {
            Card card;
            card.file = file;
            card.index = k;
            card.contact = ContactFromVcard(parsed.cards[k]);
            card.contact.where = file;
            // What has no place in a record stays on the card: nothing the sync loses.
            card.contact.leftOut.clear();
            names_.Take(file, card.contact.uid);
            ImportedRecord r;
            Report ignored;
            if (!RecordOfContact(card.contact, set_.order, {}, r, ignored)) {
                passOver("the card has no name");
                passedUids_.insert(card.contact.uid);
                continue;
            }
            card.identity = StableUid(r.record, set_.order);
            InSetSpelling(card.contact, set_.codes);
            if (const VcardProperty* digest = parsed.cards[k].Find(DigestProperty)) {
                card.written = console::Trimmed(digest->value);
            }
            card.through = Through(card.contact);
            card.digest = SyncDigest(card.through);
            cards_.push_back(std::move(card));
        }
    }
    return true;
}

void Syncer::ReadRecords()
{
    for (std::size_t k = 0; k < set_.records.size(); ++k) {
        const records::ContactRecord& r = set_.records[k];
        if (HasNoName(r)) {
            continue;
        }
        Rec rec;
        rec.slot = k;
        rec.contact = set_.ContactOf(r);
        rec.identity = StableUid(r, set_.order);
        rec.digest = SyncDigest(rec.contact);
        rec.rest = RestDigest(rec.contact);
        recs_.push_back(std::move(rec));
    }
}

// Each remembered pair finds its card (by UID, else by file name) and its record (unchanged,
// else by its name and attention, else, renamed, by the rest); what no pair finds is paired by
// the identity the export gives a card.
void Syncer::Link()
{
    const auto linkCard = [&](std::size_t e, Card& c) { c.entry = int(e); };
    std::map<std::string, std::size_t> byUid;
    std::map<std::string, std::size_t> byFile;
    for (std::size_t e = 0; e < pairs_.size(); ++e) {
        if (!pairs_[e].uid.empty()) {
            byUid.emplace(pairs_[e].uid, e);
        }
        byFile.emplace(pairs_[e].file, e);
    }
    std::vector<int> entryCard(pairs_.size(), -1);
    std::vector<int> entryRecord(pairs_.size(), -1);
    for (std::size_t j = 0; j < cards_.size(); ++j) {
        const auto at = byUid.find(cards_[j].contact.uid);
        if (!cards_[j].contact.uid.empty() && at != byUid.end() && entryCard[at->second] < 0) {
            entryCard[at->second] = int(j);
            linkCard(at->second, cards_[j]);
        }
    }
    for (std::size_t j = 0; j < cards_.size(); ++j) {
        const auto at = byFile.find(cards_[j].file);
        if (cards_[j].entry < 0 && at != byFile.end() && entryCard[at->second] < 0) {
            entryCard[at->second] = int(j);
            linkCard(at->second, cards_[j]);
        }
    }
    const auto linkRecord = [&](std::size_t e, Rec& r) {
        entryRecord[e] = int(&r - recs_.data());
        r.entry = int(e);
    };
    // Unchanged, the pair of the same identity first.
    for (Rec& r : recs_) {
        int chosen = -1;
        for (std::size_t e = 0; e < pairs_.size(); ++e) {
            if (entryRecord[e] < 0 && pairs_[e].recordDigest == r.digest &&
                (chosen < 0 || pairs_[e].record == r.identity)) {
                chosen = int(e);
            }
        }
        if (chosen >= 0) {
            linkRecord(std::size_t(chosen), r);
        }
    }
    for (Rec& r : recs_) {
        for (std::size_t e = 0; r.entry < 0 && e < pairs_.size(); ++e) {
            if (entryRecord[e] < 0 && pairs_[e].record == r.identity) {
                linkRecord(e, r);
            }
        }
    }
    // Renamed: only where one record and one pair have that rest (a record of a name alone
    // tells nothing).
    const std::string nothing = RestDigest(Contact{});
    for (Rec& r : recs_) {
        if (r.entry >= 0 || r.rest == nothing) {
            continue;
        }
        const auto sameRest = [&](const Rec& other) {
            return other.entry < 0 && other.rest == r.rest;
        };
        if (std::count_if(recs_.begin(), recs_.end(), sameRest) != 1) {
            continue;
        }
        int chosen = -1;
        int count = 0;
        for (std::size_t e = 0; e < pairs_.size(); ++e) {
            if (entryRecord[e] < 0 && pairs_[e].restDigest == r.rest) {
                chosen = int(e);
                ++count;
            }
        }
        if (count == 1) {
            linkRecord(std::size_t(chosen), r);
        }
    }
    // What no pair knows: a card of the record's UID, else of its identity.
    for (const bool byId : {false, true}) {
        for (Rec& r : recs_) {
            if (r.entry >= 0 || r.card >= 0) {
                continue;
            }
            for (std::size_t j = 0; j < cards_.size(); ++j) {
                Card& c = cards_[j];
                if (c.entry < 0 && c.record < 0 &&
                    (byId ? c.identity == r.identity : c.contact.uid == r.identity)) {
                    c.record = int(&r - recs_.data());
                    r.card = int(j);
                    break;
                }
            }
        }
    }
    // The items: each pair with what it found, then the pairs of a first sync, then what is
    // new on either side.
    for (std::size_t e = 0; e < pairs_.size(); ++e) {
        Item item;
        item.entry = int(e);
        item.card = entryCard[e];
        item.record = entryRecord[e];
        items_.push_back(item);
    }
    for (std::size_t k = 0; k < recs_.size(); ++k) {
        if (recs_[k].entry < 0) {
            Item item;
            item.record = int(k);
            item.card = recs_[k].card;
            items_.push_back(item);
        }
    }
    for (std::size_t j = 0; j < cards_.size(); ++j) {
        if (cards_[j].entry < 0 && cards_[j].record < 0) {
            Item item;
            item.card = int(j);
            items_.push_back(item);
        }
    }
}

void Syncer::DecidePair(Item& item)
{
    const Rec* r = item.record >= 0 ? &recs_[std::size_t(item.record)] : nullptr;
    const Card* c = item.card >= 0 ? &cards_[std::size_t(item.card)] : nullptr;
    const SyncPair* e = item.entry >= 0 ? &pairs_[std::size_t(item.entry)] : nullptr;
    const bool tessaly = o_.prefer == Prefer::Tessaly;
    const bool vdir = o_.prefer == Prefer::Vdir;
    const auto conflict = [&](std::string why, Do tessalyWins, Do vdirWins) {
        if (tessaly || vdir) {
            item.action = tessaly ? tessalyWins : vdirWins;
            if (item.action == Do::Nothing) {
                // The side preferred deleted the contact: that needs --delete.
                item.end = End::Left;
                item.deletedKept = true;
            }
            return;
        }
        item.end = e != nullptr ? End::Left : End::Forgotten;
        item.conflict = std::move(why);
    };
    if (e != nullptr && c == nullptr &&
        (passedFiles_.count(e->file) || (!e->uid.empty() && passedUids_.count(e->uid)))) {
        item.end = End::Left; // its card is there, but left alone
        return;
    }
    if (r != nullptr && c != nullptr) {
        if (e != nullptr) {
            const bool recordChanged = r->digest != e->recordDigest;
            const bool cardChanged = c->digest != e->cardDigest;
            if (!recordChanged && !cardChanged) {
                item.action = Do::Nothing;
            } else if (!cardChanged) {
                item.action = Do::CardFollows;
            } else if (!recordChanged) {
                item.action = Do::RecordFollows;
            } else if (r->digest == c->digest) {
                item.action = Do::Nothing; // the same change on both sides
            } else {
                conflict("changed on both sides since the last sync", Do::CardTakesTessaly,
                         Do::RecordFollows);
            }
            return;
        }
        // No earlier sync: the digest the export wrote on the card tells which side changed.
        if (r->digest == c->digest) {
            item.action = Do::Nothing;
        } else if (!c->written.empty() && c->written == RecordDigest(r->contact)) {
            item.action = Do::RecordFollows;
        } else if (!c->written.empty() && c->written == RecordDigest(ContactThroughRecord(
                                                            c->contact, set_.order, set_.codes))) {
            item.action = Do::CardFollows;
        } else {
            conflict(c->written.empty()
                         ? "they differ, and no earlier sync tells which side changed"
                         : "changed on both sides since the card was written",
                     Do::CardTakesTessaly, Do::RecordFollows);
        }
        return;
    }
    if (r != nullptr && e != nullptr) {
        // Its card went from the folder.
        if (r->digest == e->recordDigest) {
            if (o_.deleteGone) {
                item.action = Do::DeleteRecord;
                item.end = End::Forgotten;
            } else {
                item.end = End::Left;
                item.deletedKept = true;
            }
        } else {
            conflict("changed in " + set_.name + " since the last sync, deleted in the vdir",
                     Do::NewCard, o_.deleteGone ? Do::DeleteRecord : Do::Nothing);
            if (item.action == Do::DeleteRecord) {
                item.end = End::Forgotten;
            }
        }
        return;
    }
    if (c != nullptr && e != nullptr) {
        // Its record went from the set.
        if (c->digest == e->cardDigest) {
            if (o_.deleteGone) {
                item.action = Do::DeleteCard;
                item.end = End::Forgotten;
            } else {
                item.end = End::Left;
                item.deletedKept = true;
            }
        } else {
            conflict("deleted in " + set_.name + ", changed in the vdir since the last sync",
                     o_.deleteGone ? Do::DeleteCard : Do::Nothing, Do::NewRecord);
            if (item.action == Do::DeleteCard) {
                item.end = End::Forgotten;
            }
        }
        return;
    }
    if (e != nullptr) {
        item.end = End::Forgotten; // gone from both sides
        return;
    }
    item.action = r != nullptr ? Do::NewCard : Do::NewRecord;
}

void Syncer::Decide()
{
    for (Item& item : items_) {
        DecidePair(item);
        if (item.action == Do::NewCard && unreadable_) {
            // The card that could not be read may be this record's: none is made beside it.
            item.action = Do::Nothing;
            item.end = item.entry >= 0 ? End::Left : End::Forgotten;
            item.notWritten = true;
            notWritten_.push_back(LabelOf(item) +
                                  ": no card made while a card of the vdir cannot be read");
            continue;
        }
        if (item.deletedKept) {
            (item.card >= 0 ? deletedInSet_ : deletedInVdir_).push_back(LabelOf(item));
        }
        if (!item.conflict.empty()) {
            ListConflict(item);
        }
    }
}

void Syncer::ListConflict(const Item& item)
{
    std::string text = LabelOf(item) + ": " + item.conflict;
    if (item.record >= 0 && item.card >= 0) {
        const Contact& t = recs_[std::size_t(item.record)].contact;
        const Contact& v = cards_[std::size_t(item.card)].through;
        for (const CardPart part : AllCardParts) {
            const std::string a = PartText(t, part);
            const std::string b = PartText(v, part);
            if (a != b) {
                text += "\n    " + std::string(PartName(part)) + ": in " + set_.name + " \"" + a +
                        "\", in the vdir \"" + b + "\"";
            }
        }
    }
    conflicts_.push_back(text);
}

// The records, codes and pages the set has after the sync, in memory.
void Syncer::BuildSet()
{
    finalCodes_ = set_.codes;
    std::vector<Item*> deleted;
    std::map<std::size_t, Item*> bySlot; // records that follow their cards
    std::vector<Item*> added;
    for (Item& item : items_) {
        if (item.action == Do::DeleteRecord) {
            bySlot[recs_[std::size_t(item.record)].slot] = &item;
        } else if (item.action == Do::RecordFollows) {
            bySlot[recs_[std::size_t(item.record)].slot] = &item;
        } else if (item.action == Do::NewRecord) {
            added.push_back(&item);
        }
    }
    // The codes of the cards' categories, in the order of the cards.
    std::vector<Item*> fromCards;
    for (Item& item : items_) {
        if (item.action == Do::RecordFollows || item.action == Do::NewRecord) {
            fromCards.push_back(&item);
        }
    }
    std::size_t room = std::size_t(MaxRecords);
    std::size_t count = set_.records.size();
    for (const auto& [slot, item] : bySlot) {
        count -= item->action == Do::DeleteRecord ? 1 : 0;
    }
    for (Item* item : added) {
        if (count >= room) {
            item->action = Do::Nothing;
            item->end = item->entry >= 0 ? End::Left : End::Forgotten;
            item->noRoom = true;
            noRoom_.push_back(LabelOf(*item));
        } else {
            ++count;
        }
    }
    for (Item* item : fromCards) {
        if (item->action == Do::Nothing) {
            continue;
        }
        const std::vector<records::CodeEntry> more = WithCodesFor(
            finalCodes_, set_.codesAside, cards_[std::size_t(item->card)].contact, report_);
        codesAdded_ = codesAdded_ || more.size() != finalCodes_.size();
        if (more.size() != finalCodes_.size()) {
            finalCodes_ = more;
        }
    }
    if (codesAdded_) {
        // The code list sorted, as the program keeps it.
        Tables& t = *tables_;
        t.model.codeCount = int(finalCodes_.size());
        for (std::size_t k = 0; k < finalCodes_.size(); ++k) {
            t.model.codes[k + 1] = finalCodes_[k];
        }
        records::SortCodes(t.model);
        finalCodes_.assign(t.model.codes.begin() + 1,
                           t.model.codes.begin() + 1 + t.model.codeCount);
    }
    // Each record in its place: as it was, made anew from its card, or gone; the new ones at
    // the end.
    std::set<int> usedPages;
    for (std::size_t slot = 0; slot < set_.records.size(); ++slot) {
        const records::ContactRecord& old = set_.records[slot];
        records::InfoRecord page;
        const int pageAt = set_.PageIndexOf(old);
        const bool hasPage = set_.PageOf(old, page);
        const auto it = bySlot.find(slot);
        if (it == bySlot.end()) {
            finals_.push_back({old, hasPage ? std::optional(page) : std::nullopt, false});
            if (pageAt >= 0) {
                usedPages.insert(pageAt);
            }
            for (Item& item : items_) {
                if (item.record >= 0 && recs_[std::size_t(item.record)].slot == slot) {
                    item.finalRecord = int(finals_.size() - 1);
                }
            }
            continue;
        }
        Item& item = *it->second;
        if (item.action == Do::DeleteRecord) {
            continue; // its page stays in the file, as the program leaves a deleted record's
        }
        const Rec& r = recs_[std::size_t(item.record)];
        const std::optional<records::InfoRecord> oldPage =
            hasPage && records::IsInfoEntry(old) ? std::optional(page) : std::nullopt;
        if (oldPage && pageAt >= 0) {
            usedPages.insert(pageAt); // the new page takes its place
        }
        MadeRecord made = RecordOfCard(cards_[std::size_t(item.card)].contact, set_.order,
                                       finalCodes_, &old, &r.contact, oldPage, report_);
        finals_.push_back({made.record, made.page, true});
        item.finalRecord = int(finals_.size() - 1);
    }
    for (Item* item : added) {
        if (item->action != Do::NewRecord) {
            continue;
        }
        MadeRecord made = RecordOfCard(cards_[std::size_t(item->card)].contact, set_.order,
                                       finalCodes_, nullptr, nullptr, std::nullopt, report_);
        finals_.push_back({made.record, made.page, true});
        item->finalRecord = int(finals_.size() - 1);
    }
    // The information file: the pages of the records in their order (one for each key),
    // then the pages no record has, as they were.
    const bool anyMade =
        std::any_of(finals_.begin(), finals_.end(), [](const FinalRecord& f) { return f.made; });
    if (!anyMade) {
        finalPages_ = set_.pages;
    } else {
        std::vector<std::string> keys;
        for (FinalRecord& f : finals_) {
            if (!f.page) {
                continue;
            }
            const std::string key = records::InfoKeyOfRecord(f.record, set_.order);
            if (std::any_of(keys.begin(), keys.end(), [&key](const std::string& k) {
                    return records::SameInfoKey(k, key);
                })) {
                continue;
            }
            keys.push_back(key);
            f.page->key.Assign(key);
            finalPages_.append(reinterpret_cast<const char*>(&*f.page), records::InfoRecordBytes);
        }
        const std::size_t whole = set_.pages.size() / records::InfoRecordBytes;
        for (std::size_t k = 0; k < whole; ++k) {
            if (!usedPages.count(int(k))) {
                finalPages_.append(set_.pages, k * records::InfoRecordBytes,
                                   records::InfoRecordBytes);
            }
        }
        finalPages_.append(set_.pages, whole * records::InfoRecordBytes);
    }
    finalSet_.name = set_.name;
    finalSet_.order = set_.order;
    finalSet_.codes = finalCodes_;
    finalSet_.codesAside = set_.codesAside;
    finalSet_.pages = finalPages_;
    for (const FinalRecord& f : finals_) {
        finalSet_.records.push_back(f.record);
    }
    finalSet_.Prepare();
}

// The cards: made, changed in place, deleted; each file written whole through the safe
// replace. False when one could not be written: then nothing of the set is written.
bool Syncer::WriteFolder()
{
    finalTexts_ = texts_;
    struct CardEdit {
        Item* item;
        bool remove;
        ListValues lists;
    };
    std::map<std::string, std::map<std::size_t, CardEdit>> edits;
    for (Item& item : items_) {
        switch (item.action) {
        case Do::CardFollows:
        case Do::CardTakesTessaly: {
            const Card& c = cards_[std::size_t(item.card)];
            edits[c.file][c.index] = {&item, false,
                                      item.action == Do::CardFollows ? ListValues::Follow
                                                                     : ListValues::Kept};
            break;
        }
        case Do::DeleteCard: {
            const Card& c = cards_[std::size_t(item.card)];
            edits[c.file][c.index] = {&item, true, ListValues::Kept};
            break;
        }
        default:
            break;
        }
        if (item.card >= 0 && item.action != Do::DeleteCard) {
            item.finalFile = cards_[std::size_t(item.card)].file;
            item.finalIndex = cards_[std::size_t(item.card)].index;
        }
    }
    const std::string now = RevisionNow();
    for (auto& [file, changes] : edits) {
        const fs::path path = fs::path(o_.vdir) / file;
        std::string text = texts_[file];
        const VcardText parsed = ParseVcards(text);
        std::size_t removed = 0;
        for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
            const Vcard& card = parsed.cards[it->first];
            if (it->second.remove) {
                text.erase(card.begin, card.end - card.begin);
                ++removed;
                continue;
            }
            const Item& item = *it->second.item;
            text = UpdatedCard(text, card, cards_[std::size_t(item.card)].through,
                               recs_[std::size_t(item.record)].contact, now, it->second.lists);
        }
        // A card removed from a file of several moves the places of those after it.
        if (removed > 0 && removed < parsed.cards.size()) {
            for (Item& item : items_) {
                if (item.card >= 0 && item.finalFile == file && item.action != Do::DeleteCard) {
                    std::size_t before = 0;
                    for (const auto& [index, change] : changes) {
                        before += change.remove && index < item.finalIndex ? 1 : 0;
                    }
                    item.finalIndex -= before;
                }
            }
        }
        if (text == texts_[file]) {
            continue;
        }
        if (!IsRegularCard(path)) {
            for (auto& [index, change] : changes) {
                (void)index;
                change.item->action = Do::Nothing;
                change.item->end = change.item->entry >= 0 ? End::Left : End::Forgotten;
                change.item->notWritten = true;
            }
            notWritten_.push_back(file + ": no longer a regular file");
            continue;
        }
        if (removed == parsed.cards.size()) {
            const std::string p = ServicePathOf(env_, path.string());
            const platform::FileStatus status = env_.files.DeleteFile(p);
            if (status != platform::FileStatus::Ok) {
                env_.notices.FileError(p, status, records::Direction::Write);
                return false;
            }
            finalTexts_.erase(file);
        } else {
            if (!WriteHostFile(env_, path.string(), text)) {
                return false;
            }
            finalTexts_[file] = text;
        }
        for (const auto& [index, change] : changes) {
            (void)index;
            if (change.remove) {
                ++cardsDeleted_;
            } else {
                ++cardsChanged_;
            }
        }
    }
    // The cards made anew, each in a file of its own.
    for (Item& item : items_) {
        if (item.action != Do::NewCard) {
            continue;
        }
        Contact c = recs_[std::size_t(item.record)].contact;
        const SyncPair* e = item.entry >= 0 ? &pairs_[std::size_t(item.entry)] : nullptr;
        if (e != nullptr && names_.UidFree(e->uid) && names_.FileFree(e->file) &&
            LowerExtensionOf(e->file) == ".vcf" && IsPlainName(e->file) &&
            e->file.find('/') == std::string::npos) {
            // The card deleted in the folder comes back under its name.
            names_.Take(e->file, e->uid);
            item.newUid = e->uid;
            item.newFile = e->file;
        } else {
            std::tie(item.newUid, item.newFile) = names_.Fresh(c.uid);
        }
        c.uid = item.newUid;
        const std::string text = VcardOfContact(c, o_.version, {DigestLine(c)});
        if (!WriteHostFile(env_, (fs::path(o_.vdir) / item.newFile).string(), text)) {
            return false;
        }
        finalTexts_[item.newFile] = text;
        item.finalFile = item.newFile;
        item.finalIndex = 0;
        ++cardsNew_;
    }
    return true;
}

// The pairs in step after the sync, each from the final record and the final card.
void Syncer::Remember()
{
    SyncFolder folder;
    folder.path = folderKey_;
    std::map<std::string, VcardText> parsed;
    for (Item& item : items_) {
        if (item.end == End::Left && item.entry >= 0) {
            folder.pairs.push_back(pairs_[std::size_t(item.entry)]);
            continue;
        }
        if (item.end != End::InStep || item.finalRecord < 0 || item.finalFile.empty() ||
            !finalTexts_.count(item.finalFile)) {
            continue;
        }
        auto at = parsed.find(item.finalFile);
        if (at == parsed.end()) {
            at = parsed.emplace(item.finalFile, ParseVcards(finalTexts_[item.finalFile])).first;
        }
        if (item.finalIndex >= at->second.cards.size()) {
            continue;
        }
        Contact card = ContactFromVcard(at->second.cards[item.finalIndex]);
        InSetSpelling(card, finalCodes_);
        const records::ContactRecord& record = finals_[std::size_t(item.finalRecord)].record;
        const Contact contact = finalSet_.ContactOf(record);
        SyncPair p;
        p.uid = card.uid;
        p.file = item.finalFile;
        p.record = StableUid(record, set_.order);
        p.recordDigest = SyncDigest(contact);
        p.cardDigest = SyncDigest(Through(card));
        p.restDigest = RestDigest(contact);
        folder.pairs.push_back(std::move(p));
        ++inStep_;
        if (item.action == Do::RecordFollows) {
            ++recordsChanged_;
        } else if (item.action == Do::NewRecord) {
            ++recordsNew_;
        }
    }
    for (const Item& item : items_) {
        if (item.action == Do::DeleteRecord) {
            ++recordsDeleted_;
        }
    }
    state_.Set(std::move(folder));
}

// The set's files that changed and the state, in one commit.
bool Syncer::Commit()
{
    Tables& t = *tables_;
    std::string records;
    for (const FinalRecord& f : finals_) {
        records.append(reinterpret_cast<const char*>(&f.record), records::RecordBytes);
    }
    std::string before;
    for (const records::ContactRecord& r : set_.records) {
        before.append(reinterpret_cast<const char*>(&r), records::RecordBytes);
    }
    const std::string stateText = SyncStateText(state_);
    const bool recordsChange = records != before;
    const bool pagesChange = finalPages_ != set_.pages;
    const bool stateChange = stateText != stateText_;
    if (!recordsChange && !pagesChange && !codesAdded_ && !stateChange) {
        return true;
    }
    records::SetWrite write(t.store);
    bool ok = true;
    if (recordsChange) {
        ok = write.Add(base_ + ".cif", records.data(), std::uint32_t(records.size()));
    }
    if (ok && codesAdded_) {
        ok = write.Add(base_ + ".mgr", finalCodes_.data(),
                       std::uint32_t(finalCodes_.size() * records::CodeEntryBytes));
    }
    if (ok && pagesChange) {
        ok = write.Add(base_ + ".inf", finalPages_.data(), std::uint32_t(finalPages_.size()));
    }
    if (ok && stateChange) {
        ok = write.Add(base_ + records::SyncStateExtension, stateText.data(),
                       std::uint32_t(stateText.size()));
    }
    if (ok && write.Commit()) {
        return true;
    }
    // A failure the disk reported after the commit was decided leaves the sync in place all
    // the same (completed now, or by the next start).
    committedAfterFailure_ = ok && write.Decided();
    return committedAfterFailure_;
}

void Syncer::Tell()
{
    std::ostream& out = env_.out;
    out << "Synced " << set_.name << " with " << o_.vdir << ": " << inStep_ << " in step";
    const auto count = [&out](int n, const char* what) {
        if (n > 0) {
            out << ", " << n << " " << what;
        }
    };
    count(cardsChanged_, cardsChanged_ == 1 ? "card changed" : "cards changed");
    count(cardsNew_, cardsNew_ == 1 ? "card made" : "cards made");
    count(cardsDeleted_, cardsDeleted_ == 1 ? "card deleted" : "cards deleted");
    count(recordsChanged_, recordsChanged_ == 1 ? "record changed" : "records changed");
    count(recordsNew_, recordsNew_ == 1 ? "record made" : "records made");
    count(recordsDeleted_, recordsDeleted_ == 1 ? "record deleted" : "records deleted");
    out << "\n";
    Section(out, "Changed to fit code page 437", report_.changed);
    Section(out, "Left out or cut", report_.lost);
    Section(out,
            "Not in step, both sides left as they are (a sync with --prefer tessaly or --prefer "
            "vdir settles them)",
            conflicts_);
    Section(out, "Deleted in the vdir, kept in " + set_.name + " (--delete deletes them)",
            deletedInVdir_);
    Section(out, "Deleted in " + set_.name + ", kept in the vdir (--delete deletes them)",
            deletedInSet_);
    Section(out, "Not added: a data file holds 40 records", noRoom_);
    Section(out, "Cards not written", notWritten_);
    Section(out, "Passed over in the vdir", passedOver_);
}

int Syncer::Run()
{
    o_.vdir = HostPathOf(env_, o_.vdir);
    if (!records::IsFileNameText(o_.dataName)) {
        env_.err << "tessaly-convert: \"" << o_.dataName
                 << "\" is no data file name: 1 to 8 letters and digits\n";
        return 1;
    }
    const std::string name = console::UpperCased(o_.dataName);
    if (o_.vdir.find('\\') != std::string::npos) {
        env_.err << "tessaly-convert: " << o_.vdir
                 << ": a folder whose path has a backslash is not synced\n";
        return 1;
    }
    std::error_code ec;
    fs::create_directories(o_.vdir, ec);
    if (!fs::is_directory(o_.vdir, ec)) {
        env_.err << "tessaly-convert: " << o_.vdir << " is not a directory\n";
        return 1;
    }
    const fs::path canonical = fs::weakly_canonical(o_.vdir, ec);
    folderKey_ = ec ? o_.vdir : canonical.string();
    tables_.emplace(env_);
    Tables& t = *tables_;
    if (!t.opened) {
        return 1;
    }
    base_ = records::SetPath(t.model, name, "");
    if (!env_.files.FileExists(base_ + ".cif")) {
        env_.err << "tessaly-convert: there is no data file " << name << " in " << t.model.dataPath
                 << "\n";
        return 1;
    }
    // The set's lock first: a set open in the program is neither read nor written here.
    if (!records::MayWriteSet(t.store, base_, base_ + ".cif") ||
        !MayWriteOverJournal(t, env_, name) || !ReadSetContents(env_, t, name, set_)) {
        env_.err << "tessaly-convert: nothing was synced\n";
        return 1;
    }
    const std::string statePath = base_ + records::SyncStateExtension;
    if (env_.files.FileExists(statePath)) {
        const platform::FileStatus status = ReadWholeFile(env_.files, statePath, stateText_);
        if (status != platform::Status::Ok) {
            env_.notices.FileError(statePath, status, records::Direction::Read);
            env_.err << "tessaly-convert: nothing was synced\n";
            return 1;
        }
        if (!ParseSyncState(stateText_, state_)) {
            stateDamaged_ = true;
            env_.err << "tessaly-convert: " << statePath
                     << " is damaged: synced as the first time (nothing is deleted, and a "
                        "contact that differs on the two sides is listed and left as it is)\n";
        }
    }
    if (const SyncFolder* folder = state_.Find(folderKey_)) {
        pairs_ = folder->pairs;
    }
    finalCodes_ = set_.codes;
    if (!ReadFolder()) {
        return 1;
    }
    ReadRecords();
    Link();
    Decide();
    BuildSet();
    if (!WriteFolder()) {
        env_.err << "tessaly-convert: a card could not be written; nothing of " << set_.name
                 << " was changed\n";
        return 1;
    }
    Remember();
    if (!Commit()) {
        env_.err << "tessaly-convert: " << set_.name
                 << " could not be written; the cards written stay, and the next sync finds "
                    "them\n";
        return 1;
    }
    Tell();
    if (committedAfterFailure_) {
        env_.err << "tessaly-convert: the disk reported a failure as the files of " << set_.name
                 << " took their names; they hold the sync\n";
    }
    const bool left = !conflicts_.empty() || !noRoom_.empty() || !notWritten_.empty();
    return left || stateDamaged_ || committedAfterFailure_ ? 1 : 0;
}

} // namespace

int Sync(Environment& env, const SyncOptions& options)
{
    Syncer syncer(env, options);
    return syncer.Run();
}

} // namespace convert
