/*
 * Runs one sync of a data file with a folder of cards, from the checks of the options to the
 * report and the exit code. Each step of Run leaves its result in members that later steps read:
 * the cards and the records are read, Link joins them into items, and Decide gives each item its
 * action or its conflict. The cards are written before the data file, so a card that fails leaves
 * the set unchanged. LabelOf and ListConflict word the lines that Tell prints at the end.
 */
#include "convert/sync.h"

#include "convert/syncer.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <tuple>

namespace convert {

namespace syncing {

namespace fs = std::filesystem;

// The record's name goes before the card's, which serves when there is no record or its name is
// empty. The file name follows in parentheses when there is one to give.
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
        // The item has no card, only the file name an earlier sync remembered. It is given only
        // when the record exists and the folder still has a file of that name, compared without
        // regard to case: "Ana (ana.vcf)" while the file is there, "Ana" once it is gone.
        if (item.record < 0 || present_.count(console::LowerCased(file)) == 0) {
            file.clear();
        }
    }
    return file.empty() ? name : name + " (" + file + ")";
}

void Syncer::ListConflict(const Item& item)
{
    std::string text = LabelOf(item) + ": " + item.conflict;
    // With one side deleted there is nothing to compare, and the reason stands alone.
    if (item.record >= 0 && item.card >= 0) {
        const Contact& t = recs_[std::size_t(item.record)].contact;
        // The card's digest is made of this same contact, so the parts listed come from the values
        // that Decide compared.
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

void Syncer::Tell()
{
    std::ostream& out = env_.out;
    out << "Synced " << set_.name << " with " << o_.vdir << ": " << inStep_ << " in step";
    // Counts of zero are left out: five contacts in step and one new card print "5 in step, 1 card
    // made".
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

// False only when the state file exists but cannot be read. A missing file gives true, and the
// sync runs without remembered pairs.
bool Syncer::ReadState()
{
    const std::string statePath = base_ + records::SyncStateExtension;
    if (env_.files.FileExists(statePath)) {
        const platform::FileStatus status = ReadWholeFile(env_.files, statePath, stateText_);
        if (status != platform::Status::Ok) {
            env_.notices.FileError(statePath, status, records::Direction::Read);
            env_.err << "tessaly-convert: nothing was synced\n";
            return false;
        }
        if (!ParseSyncState(stateText_, state_)) {
            // The sync goes on, but Run returns 1 at its end because of this flag.
            stateDamaged_ = true;
            env_.err << "tessaly-convert: " << statePath
                     << " is damaged: synced as the first time (nothing is deleted, and a "
                        "contact that differs on the two sides is listed and left as it is)\n";
        }
    }
    return true;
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
    // An error here is not looked at by itself: the check that follows fails if the folder could
    // not be made, and also if the path names a file.
    fs::create_directories(o_.vdir, ec);
    if (!fs::is_directory(o_.vdir, ec)) {
        env_.err << "tessaly-convert: " << o_.vdir << " is not a directory\n";
        return 1;
    }
    // The state is kept by folder, so different spellings of one path, such as "vdir" and
    // "mail/../vdir", must give one key. If the path cannot be resolved, it is used as given.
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
    if (!ReadState()) {
        return 1;
    }
    // A folder the state does not know leaves the pairs empty, and Link then matches cards and
    // records by their UID or identity alone.
    if (const SyncFolder* folder = state_.Find(folderKey_)) {
        pairs_ = folder->pairs;
    }
    finalCodes_ = set_.codes;
    if (!ReadFolder()) {
        return 1;
    }
    // Link keeps indices into the cards and the records, so both lists must be complete before it
    // runs and keep their order afterwards. Decide needs the items Link makes.
    ReadRecords();
    Link();
    Decide();
    BuildSet();
    // A failure returns before Commit, which is why the message can say that the set was not
    // changed.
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
    // The sync is complete in this case, so the report comes first, but the exit code is still 1.
    if (committedAfterFailure_) {
        env_.err << "tessaly-convert: the disk reported a failure as the files of " << set_.name
                 << " took their names; they hold the sync\n";
    }
    // Deletions kept for want of --delete are not among these: a sync that leaves nothing else
    // returns 0, while a single conflict makes it 1.
    const bool left = !conflicts_.empty() || !noRoom_.empty() || !notWritten_.empty();
    return left || stateDamaged_ || committedAfterFailure_ ? 1 : 0;
}

} // namespace syncing

int Sync(Environment& env, const SyncOptions& options)
{
    // Run adds to lists and counts that it does not clear first, so each sync gets a Syncer of its
    // own.
    syncing::Syncer syncer(env, options);
    return syncer.Run();
}

} // namespace convert
