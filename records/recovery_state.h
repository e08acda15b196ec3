// What this copy of the program knows of the recovery journal of the table it holds (see
// records/recovery_format.h): the journal it writes, what it wrote there, and what the last
// load found. Data only; records/recovery_journal.h writes the journal.
#pragma once

#include "platform/clock.h"
#include "platform/set_lock.h"

#include <cstdint>
#include <string>

namespace records {

struct RecoveryJournalState {
    // The journal this copy writes for the table (a DOS path); empty until the first change
    // after a load or a save begins one.
    std::string path;
    // It is the journal of the list without a name.
    bool unnamed = false;
    // The journal's bytes as they are to be on disk, and how many of them are known to be.
    std::string image;
    std::size_t durable = 0;
    std::uint32_t nextSequence = 1;
    platform::CalendarTime began;
    // A write failed: the next change writes the whole journal anew.
    bool rewriteWhole = false;
    // A failure of the journal was told (once until the table is saved or loaded again).
    bool told = false;
    // A journal this copy did not write is in the way and could not be kept aside: nothing is
    // written until the table is saved or loaded again.
    bool blocked = false;
    // Changes are not journaled while this is above 0 (the table holds a search result whose
    // changes are written at once).
    int paused = 0;
    // The last load found a journal beside the set, and made its record file anew (the table
    // then began as one blank record).
    bool foundAtLoad = false;
    bool recordsMadeAnew = false;
    // Held while this copy keeps the journal of the list without a name, so that a second copy
    // in the same data directory keeps none.
    platform::SetLock unnamedLock;

    // Nothing is journaled for the table any more (it is the set as on disk again, or a new
    // journal begins). What the last load found stays; so does the lock of the list without a
    // name when `keepLock` says so.
    void Forget(bool keepLock = false)
    {
        path.clear();
        unnamed = false;
        image.clear();
        durable = 0;
        nextSequence = 1;
        began = {};
        rewriteWhole = false;
        told = false;
        blocked = false;
        if (!keepLock) {
            unnamedLock.Release();
        }
    }
};

} // namespace records
