// An advisory lock that marks a data file set as open in one copy of the program, so that a
// second copy on the same data gets "access denied" instead of saving over the first one's
// work. The lock is held on a small lock file beside the set rather than on a data file: a
// safe save gives a data file a new inode, which would lose a lock taken on it.
//
// Copies share the lock; it is released when the last copy is released or destroyed (and by
// the system when the process ends).
#pragma once

#include "platform/file_service.h"

#include <memory>
#include <string>

namespace platform {

class SetLock {
public:
    // Holds the lock on the lock file at hostPath (created when missing) in place of the one
    // held before. Asking again for the path already held changes nothing. Status 5 when
    // another open file holds the lock. Where no lock file can be made at all (a read-only
    // directory, a file system without locks) the set is not locked and the status is 0: nothing
    // can be saved there by anyone, so there is nothing to protect.
    FileStatus Acquire(const std::string& hostPath);
    void Release();
    // The lock file held, or empty.
    const std::string& HeldPath() const;

private:
    struct Held;
    std::shared_ptr<Held> held_;
};

} // namespace platform
