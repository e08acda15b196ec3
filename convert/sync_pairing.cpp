#include "convert/syncer.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <tuple>

namespace convert::syncing {

namespace fs = std::filesystem;
using records::MaxRecords;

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
// Each pair of the state with its card: by UID, else by file. The card of each pair, or -1.
std::vector<int> Syncer::LinkCards()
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
    return entryCard;
}

// Each pair of the state with its record: unchanged, by identity, or renamed. The record of
// each pair, or -1.
std::vector<int> Syncer::LinkRecords()
{
    std::vector<int> entryRecord(pairs_.size(), -1);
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
    return entryRecord;
}

// What no pair knows: a card of the record's UID, else of its identity.
void Syncer::MatchUnpaired()
{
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
}

void Syncer::Link()
{
    const std::vector<int> entryCard = LinkCards();
    const std::vector<int> entryRecord = LinkRecords();
    MatchUnpaired();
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

// A contact that changed on both sides, or that one side deleted and the other changed: the
// side preferred wins; without one, both are left as they are and listed.
void Syncer::Conflict(Item& item, std::string why, Do tessalyWins, Do vdirWins) const
{
    const bool tessaly = o_.prefer == Prefer::Tessaly;
    const bool vdir = o_.prefer == Prefer::Vdir;
    if (tessaly || vdir) {
        item.action = tessaly ? tessalyWins : vdirWins;
        if (item.action == Do::Nothing) {
            // The side preferred deleted the contact: that needs --delete.
            item.end = End::Left;
            item.deletedKept = true;
        }
        return;
    }
    item.end = item.entry >= 0 ? End::Left : End::Forgotten;
    item.conflict = std::move(why);
}

// A record and its card, both there: with a pair of an earlier sync, or without.
void Syncer::DecideBoth(Item& item, const Rec& r, const Card& c, const SyncPair* e)
{
    if (e != nullptr) {
        const bool recordChanged = r.digest != e->recordDigest;
        const bool cardChanged = c.digest != e->cardDigest;
        if (!recordChanged && !cardChanged) {
            item.action = Do::Nothing;
        } else if (!cardChanged) {
            item.action = Do::CardFollows;
        } else if (!recordChanged) {
            item.action = Do::RecordFollows;
        } else if (r.digest == c.digest) {
            item.action = Do::Nothing; // the same change on both sides
        } else {
            Conflict(item, "changed on both sides since the last sync", Do::CardTakesTessaly,
                     Do::RecordFollows);
        }
        return;
    }
    // No earlier sync: the digest the export wrote on the card tells which side changed.
    if (r.digest == c.digest) {
        item.action = Do::Nothing;
    } else if (!c.written.empty() && c.written == RecordDigest(r.contact)) {
        item.action = Do::RecordFollows;
    } else if (!c.written.empty() &&
               c.written == RecordDigest(ContactThroughRecord(c.contact, set_.order, set_.codes))) {
        item.action = Do::CardFollows;
    } else {
        Conflict(item,
                 c.written.empty() ? "they differ, and no earlier sync tells which side changed"
                                   : "changed on both sides since the card was written",
                 Do::CardTakesTessaly, Do::RecordFollows);
    }
}

// A pair whose card went from the folder.
void Syncer::DecideCardGone(Item& item, const Rec& r, const SyncPair& e)
{
    if (r.digest == e.recordDigest) {
        if (o_.deleteGone) {
            item.action = Do::DeleteRecord;
            item.end = End::Forgotten;
        } else {
            item.end = End::Left;
            item.deletedKept = true;
        }
        return;
    }
    Conflict(item, "changed in " + set_.name + " since the last sync, deleted in the vdir",
             Do::NewCard, o_.deleteGone ? Do::DeleteRecord : Do::Nothing);
    if (item.action == Do::DeleteRecord) {
        item.end = End::Forgotten;
    }
}

// A pair whose record went from the set.
void Syncer::DecideRecordGone(Item& item, const Card& c, const SyncPair& e)
{
    if (c.digest == e.cardDigest) {
        if (o_.deleteGone) {
            item.action = Do::DeleteCard;
            item.end = End::Forgotten;
        } else {
            item.end = End::Left;
            item.deletedKept = true;
        }
        return;
    }
    Conflict(item, "deleted in " + set_.name + ", changed in the vdir since the last sync",
             o_.deleteGone ? Do::DeleteCard : Do::Nothing, Do::NewRecord);
    if (item.action == Do::DeleteCard) {
        item.end = End::Forgotten;
    }
}

void Syncer::DecidePair(Item& item)
{
    const Rec* r = item.record >= 0 ? &recs_[std::size_t(item.record)] : nullptr;
    const Card* c = item.card >= 0 ? &cards_[std::size_t(item.card)] : nullptr;
    const SyncPair* e = item.entry >= 0 ? &pairs_[std::size_t(item.entry)] : nullptr;
    if (e != nullptr && c == nullptr &&
        (passedFiles_.count(e->file) || (!e->uid.empty() && passedUids_.count(e->uid)))) {
        item.end = End::Left; // its card is there, but left alone
        return;
    }
    if (r != nullptr && c != nullptr) {
        DecideBoth(item, *r, *c, e);
    } else if (r != nullptr && e != nullptr) {
        DecideCardGone(item, *r, *e);
    } else if (c != nullptr && e != nullptr) {
        DecideRecordGone(item, *c, *e);
    } else if (e != nullptr) {
        item.end = End::Forgotten; // gone from both sides
    } else {
        item.action = r != nullptr ? Do::NewCard : Do::NewRecord;
    }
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

} // namespace convert::syncing
