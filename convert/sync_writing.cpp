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

// The records, codes and pages the set has after the sync, in memory.
// Records made anew while the data file has room for them; the others are listed.
void Syncer::KeepRoom(const std::map<std::size_t, Item*>& bySlot, const std::vector<Item*>& added)
{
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
}

// The codes of the cards' categories, in the order of the cards, with the set's; sorted as
// the program keeps them when any were added.
void Syncer::AddCodes(const std::vector<Item*>& fromCards)
{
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
        t.model.codeCount = std::int16_t(finalCodes_.size());
        for (std::size_t k = 0; k < finalCodes_.size(); ++k) {
            t.model.codes[k + 1] = finalCodes_[k];
        }
        records::SortCodes(t.model);
        finalCodes_.assign(t.model.codes.begin() + 1,
                           t.model.codes.begin() + 1 + t.model.codeCount);
    }
}

// Each record in its place: as it was, made anew from its card, or gone; the new ones at
// the end. The pages of the file that a record keeps or a new page replaces.
std::set<int> Syncer::PlaceRecords(const std::map<std::size_t, Item*>& bySlot,
                                   const std::vector<Item*>& added)
{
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
    return usedPages;
}

// The information file: the pages of the records in their order (one for each key),
// then the pages no record has, as they were.
void Syncer::BuildPages(const std::set<int>& usedPages)
{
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
}

void Syncer::BuildSet()
{
    finalCodes_ = set_.codes;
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
    std::vector<Item*> fromCards;
    for (Item& item : items_) {
        if (item.action == Do::RecordFollows || item.action == Do::NewRecord) {
            fromCards.push_back(&item);
        }
    }
    KeepRoom(bySlot, added);
    AddCodes(fromCards);
    BuildPages(PlaceRecords(bySlot, added));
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
// The changes the cards of the folder take, by file and by place in the file.
std::map<std::string, std::map<std::size_t, Syncer::CardEdit>> Syncer::CardEdits()
{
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
    return edits;
}

// One file of the folder with its cards changed or removed, written whole (deleted when
// no card is left). False when it could not be written.
bool Syncer::WriteEditedFile(const std::string& file, std::map<std::size_t, CardEdit>& changes,
                             const std::string& now)
{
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
        return true;
    }
    if (!IsRegularCard(path)) {
        for (auto& [index, change] : changes) {
            (void)index;
            change.item->action = Do::Nothing;
            change.item->end = change.item->entry >= 0 ? End::Left : End::Forgotten;
            change.item->notWritten = true;
        }
        notWritten_.push_back(file + ": no longer a regular file");
        return true;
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

    return true;
}

// The cards made anew, each in a file of its own. False when one could not be written.
bool Syncer::WriteNewCards()
{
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

bool Syncer::WriteFolder()
{
    finalTexts_ = texts_;
    auto edits = CardEdits();
    const std::string now = RevisionNow();
    for (auto& [file, changes] : edits) {
        if (!WriteEditedFile(file, changes, now)) {
            return false;
        }
    }
    return WriteNewCards();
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

} // namespace convert::syncing
