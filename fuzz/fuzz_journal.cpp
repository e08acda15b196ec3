// The reader of a group commit's journal on any bytes, as a journal found at start (one of
// another user's is read too, to keep what it names): nothing it accepts names a file that is
// not the program's own temporary beside its real file, or more than a journal holds, and what
// it accepts is written back and read again as the same.
#include "platform/commit_journal.h"
#include "platform/host_paths.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

bool SameContent(const platform::JournalContent& a, const platform::JournalContent& b)
{
    if (a.renames.size() != b.renames.size() || a.deletes.size() != b.deletes.size()) {
        return false;
    }
    for (std::size_t k = 0; k < a.renames.size(); ++k) {
        if (a.renames[k].temporary != b.renames[k].temporary ||
            a.renames[k].real != b.renames[k].real) {
            return false;
        }
    }
    for (std::size_t k = 0; k < a.deletes.size(); ++k) {
        if (a.deletes[k].path != b.deletes[k].path ||
            !(a.deletes[k].identity == b.deletes[k].identity)) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string directory = "/work/lists";
    platform::JournalContent content;
    if (!platform::DecodeJournal(directory, text, content)) {
        Require(content.renames.empty() && content.deletes.empty(),
                "a journal refused names something");
        return 0;
    }
    Require(!content.renames.empty() || !content.deletes.empty(), "a journal of nothing");
    Require(content.renames.size() <= platform::JournalMaxRenames &&
                content.deletes.size() <= platform::JournalMaxDeletes,
            "more than a journal holds");
    for (const auto& r : content.renames) {
        Require(platform::IsTemporaryName(platform::BaseName(r.temporary)),
                "a rename of a file that is not a temporary");
        Require(platform::ParentOf(r.temporary) == platform::ParentOf(r.real),
                "a temporary away from its real file");
        Require(!r.real.empty() && r.real[0] == '/', "a real file that is no host path");
        Require(!platform::IsTemporaryName(platform::BaseName(r.real)) &&
                    !platform::IsJournalName(platform::BaseName(r.real)),
                "a rename onto the program's own file");
    }
    for (const auto& d : content.deletes) {
        Require(!d.path.empty() && d.path[0] == '/', "a delete of no host path");
        Require(!platform::IsTemporaryName(platform::BaseName(d.path)) &&
                    !platform::IsJournalName(platform::BaseName(d.path)),
                "a delete of the program's own file");
    }
    platform::JournalContent again;
    Require(platform::DecodeJournal(directory, platform::EncodeJournal(directory, content), again),
            "a journal written back is not read again");
    Require(SameContent(content, again), "a journal written back reads as another");
    return 0;
}
