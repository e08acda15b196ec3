// The sync of a data file with a vdir, step by step: the folder and the set read
// (sync_pairing.cpp), each card paired with its record and what follows where decided, the
// set's new files built and the cards written (sync_writing.cpp), the state remembered, the
// whole committed and told (sync.cpp).
#pragma once

#include "console/utilities.h"
#include "convert/set_contents.h"
#include "convert/sync.h"
#include "convert/sync_contacts.h"
#include "convert/sync_report.h"
#include "convert/sync_state.h"
#include "records/data_files.h"
#include "records/table_order.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <tuple>

namespace convert::syncing {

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
    // The set's sync state, when it has one; a damaged one is told, and the sync goes as the
    // first. False, told, when it cannot be read.
    bool ReadState();
    bool ReadFolder();
    void ReadRecords();
    void Link();
    std::vector<int> LinkCards();
    std::vector<int> LinkRecords();
    void MatchUnpaired();
    void Decide();
    void DecidePair(Item& item);
    void DecideBoth(Item& item, const Rec& r, const Card& c, const SyncPair* e);
    void DecideCardGone(Item& item, const Rec& r, const SyncPair& e);
    void DecideRecordGone(Item& item, const Card& c, const SyncPair& e);
    void Conflict(Item& item, std::string why, Do tessalyWins, Do vdirWins) const;
    void BuildSet();
    void KeepRoom(const std::map<std::size_t, Item*>& bySlot, const std::vector<Item*>& added);
    void AddCodes(const std::vector<Item*>& fromCards);
    std::set<int> PlaceRecords(const std::map<std::size_t, Item*>& bySlot,
                               const std::vector<Item*>& added);
    void BuildPages(const std::set<int>& usedPages);
    bool WriteFolder();
    struct CardEdit {
        Item* item;
        bool remove;
        ListValues lists;
    };
    std::map<std::string, std::map<std::size_t, CardEdit>> CardEdits();
    bool WriteEditedFile(const std::string& file, std::map<std::size_t, CardEdit>& changes,
                         const std::string& now);
    bool WriteNewCards();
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

} // namespace convert::syncing
