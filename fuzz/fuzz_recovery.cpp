// The reader of a recovery journal on any bytes, as a journal found beside a data file: what it
// reads back is written again as exactly the bytes it was read from (the header and every entry
// taken), so nothing is made up and nothing taken is changed; the rest is told as cut off; a
// record, code or page taken has its fixed size.
#include "records/recovery_format.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const records::DecodedJournal read = records::DecodeRecoveryJournal(bytes);
    if (read.reading != records::JournalReading::Read) {
        Require(read.changes.empty(), "a journal not read gave changes");
        return 0;
    }
    Require(read.header.setName.size() <= 8, "a set name longer than 8");
    std::string again = records::EncodeRecoveryHeader(read.header);
    std::uint32_t sequence = 1;
    for (const records::UnsavedChange& change : read.changes) {
        again += records::EncodeUnsavedChange(change, sequence++);
    }
    Require(again.size() <= bytes.size() && bytes.substr(0, again.size()) == again,
            "what was read is not what the bytes hold");
    Require(read.cutOff == (again.size() < bytes.size()), "cut off is not told as it is");
    const records::DecodedJournal twice = records::DecodeRecoveryJournal(again);
    Require(twice.reading == records::JournalReading::Read && !twice.cutOff &&
                twice.changes.size() == read.changes.size(),
            "what was written again does not read back whole");
    return 0;
}
