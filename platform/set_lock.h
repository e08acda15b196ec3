// An advisory lock that marks a data file set as open in one copy of the program, so that a
// second copy on the same data gets "access denied" instead of saving over the first one's
// work. The lock is held on a small lock file beside the set rather than on a data file: a
// safe save gives a data file a new inode, which would lose a lock taken on it.
//
// The lock fails closed: a lock file that is there but is no regular file (a link, a directory,
// a device, a FIFO), or that cannot be opened and locked, counts as held by someone else. Only a
// directory where no lock file can be made at all (read-only media, no permission to create
// files, no room for one) is told apart: nothing can be written there by this copy either, so
// its sets can be read but not saved.
//
// Copies share the lock; it is released when the last copy is released or destroyed (and by
// the system when the process ends).
#pragma once

#include "platform/file_service.h"

#include <memory>
#include <string>

namespace platform {

enum class LockOutcome {
    Held,        // this copy holds the lock
    Busy,        // another copy holds it
    Denied,      // the lock file cannot be opened and locked (a link, a directory, not ours)
    ReadOnly,    // no lock file can be made in the directory: nothing can be written there
    NoDirectory, // the directory of the lock file is not there
};

class SetLock {
public:
    // Holds the lock on the lock file at hostPath (created when missing) in place of the one
    // held before. Asking again for the path already held changes nothing. Any outcome but
    // Held leaves the lock held before as it was.
    LockOutcome Take(const std::string& hostPath);
    void Release();
    // The lock file held, or empty.
    const std::string& HeldPath() const;

private:
    struct Held;
    std::shared_ptr<Held> held_;
};

} // namespace platform
