/*
 * Turns the content of a commit journal into text and back. Encoding writes the current form and
 * closes it with a hash of the bytes before the end line. Decoding checks that end line first,
 * then walks the bytes above it with a Reader whose position only moves forward, and accepts the
 * text only when the walk stops exactly where the end line starts. Both directions must be given
 * the same directory, because files inside it are written as bare names.
 */
#include "platform/commit_journal.h"

#include "platform/host_paths.h"

#include <limits>

namespace platform {

namespace {

constexpr const char* HeaderVersion1 = "tessaly commit 1\n";
constexpr const char* Header = "tessaly commit 2\n";
constexpr const char* EndWord = "end ";
constexpr std::size_t HashDigits = 8;

// The strict size test asks for at least one character between prefix and suffix and keeps the two
// from overlapping: ".~tsy1.tmp" passes, ".~tsy.tmp" does not.
bool HasOurForm(const std::string& name, const std::string& suffix)
{
    const std::string prefix = TempPrefix;
    return name.size() > prefix.size() + suffix.size() &&
           name.compare(0, prefix.size(), prefix) == 0 &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Hashes the first `count` bytes, so that Decode can leave out the end line. The cast to unsigned
// char keeps bytes above 127 from being sign-extended, and the product wraps modulo 2^32 as the
// hash requires.
std::uint32_t Fnv1a(const std::string& bytes, std::size_t count)
{
    std::uint32_t hash = 2166136261u;
    for (std::size_t k = 0; k < count; ++k) {
        hash = (hash ^ static_cast<unsigned char>(bytes[k])) * 16777619u;
    }
    return hash;
}

std::string HashText(std::uint32_t hash)
{
    static const char* Hex = "0123456789abcdef";
    std::string out(HashDigits, '0');
    // Filled from the last digit back, so high zeros stay: 0x2a gives "0000002a". Decode relies on
    // this fixed width to find the end line.
    for (int k = int(HashDigits) - 1; k >= 0; --k, hash >>= 4) {
        out[std::size_t(k)] = Hex[hash & 15];
    }
    return out;
}

std::string PathField(const std::string& directory, const std::string& path)
{
    // The directories are compared as text, so another spelling of the same directory yields the
    // full path. The length counts bytes, which lets a name hold blanks: "a b" becomes "3 a b".
    const std::string text = ParentOf(path) == directory ? BaseName(path) : path;
    return std::to_string(text.size()) + " " + text + "\n";
}

// Reads the journal's text from the front, each piece exactly as the writer put it.
class Reader {
public:
    // Keeps references to the text and the directory, which must both outlive the Reader. `end` is
    // where the end line starts, not the size of the text.
    Reader(const std::string& text, std::size_t end, const std::string& directory)
        : text_(text), end_(end), directory_(directory)
    {
    }

    bool AtEnd() const { return pos_ == end_; }
    bool Literal(const char* word)
    {
        const std::string w = word;
        // The position never passes end_, so the subtraction cannot wrap. A word that does not
        // match leaves the position alone, which lets Decode try the other header.
        if (end_ - pos_ < w.size() || text_.compare(pos_, w.size(), w) != 0) {
            return false;
        }
        pos_ += w.size();
        return true;
    }
    // Decimal digits (at most `digits`, no sign, no leading zero but for 0 itself) ending in
    // `stop`, that fit an unsigned 64-bit number.
    bool Unsigned(char stop, std::uint64_t& number, std::size_t digits = 20)
    {
        number = 0;
        const std::size_t first = pos_;
        while (pos_ < end_ && text_[pos_] >= '0' && text_[pos_] <= '9' && pos_ - first < digits) {
            const auto digit = std::uint64_t(text_[pos_] - '0');
            // Tested before multiplying, as the product itself could wrap. After
            // 1844674407370955161 a digit 5 still fits, the largest 64-bit value, while a 6 is
            // refused.
            if (number > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
                return false;
            }
            number = number * 10 + digit;
            ++pos_;
        }
        // Refuses an empty number and one such as "07". A number longer than `digits` fails here
        // too, since its next digit stands where `stop` must be.
        if (pos_ == first || (text_[first] == '0' && pos_ - first > 1) || pos_ >= end_ ||
            text_[pos_] != stop) {
            return false;
        }
        ++pos_;
        return true;
    }
    bool Signed(char stop, std::int64_t& number)
    {
        const bool negative = pos_ < end_ && text_[pos_] == '-';
        if (negative) {
            ++pos_;
        }
        std::uint64_t magnitude = 0;
        // The sign is already consumed, so Unsigned reads only the magnitude. "-0" is refused,
        // which leaves zero a single spelling.
        if (!Unsigned(stop, magnitude) ||
            magnitude > std::uint64_t(std::numeric_limits<std::int64_t>::max()) ||
            (negative && magnitude == 0)) {
            return false;
        }
        number = negative ? -std::int64_t(magnitude) : std::int64_t(magnitude);
        return true;
    }
    bool Count(std::size_t most, std::size_t& count)
    {
        std::uint64_t n = 0;
        if (!Unsigned('\n', n, 6) || n > most) {
            return false;
        }
        count = std::size_t(n);
        return true;
    }
    // A path field, made a host path; false when it is not one the journal can name.
    bool Path(std::string& path)
    {
        std::uint64_t length = 0;
        // The length must leave room for the closing newline inside the text, and this is tested
        // before that byte is looked at.
        if (!Unsigned(' ', length, 6) || length == 0 || length >= end_ - pos_ ||
            text_[pos_ + length] != '\n') {
            return false;
        }
        const std::string field = text_.substr(pos_, std::size_t(length));
        pos_ += std::size_t(length) + 1;
        // A zero byte would end the path early once it is handed to the host as a C string.
        if (field.find('\0') != std::string::npos) {
            return false;
        }
        if (field[0] == '/') {
            path = field;
        } else if (field.find('/') == std::string::npos) {
            path = JoinHost(directory_, field);
        } else {
            return false;
        }
        const std::string last = BaseName(path);
        return !last.empty() && last != "." && last != "..";
    }

private:
    const std::string& text_;
    std::size_t end_;
    const std::string& directory_;
    std::size_t pos_ = 0;
};

// A temporary of the program beside a real file that is none of the program's own.
bool IsRename(const JournalRename& r)
{
    return IsTemporaryName(BaseName(r.temporary)) && ParentOf(r.temporary) == ParentOf(r.real) &&
           !IsTemporaryName(BaseName(r.real)) && !IsJournalName(BaseName(r.real));
}

// Entries are added as they are read, so a failure midway leaves some behind; DecodeJournal clears
// them.
bool ReadRenames(Reader& in, std::size_t count, JournalContent& content)
{
    for (std::size_t k = 0; k < count; ++k) {
        JournalRename r;
        if (!in.Path(r.temporary) || !in.Path(r.real) || !IsRename(r)) {
            return false;
        }
        content.renames.push_back(r);
    }
    return true;
}

bool ReadDeletes(Reader& in, std::size_t count, JournalContent& content)
{
    for (std::size_t k = 0; k < count; ++k) {
        JournalDelete d;
        FileIdentity& id = d.identity;
        std::uint64_t size = 0;
        std::uint64_t nanoseconds = 0;
        // The fields are read in the order EncodeJournal writes them, and short-circuiting keeps
        // that order. Nine digits hold the nanoseconds to at most 999999999.
        if (!in.Unsigned(' ', id.device) || !in.Unsigned(' ', id.inode) ||
            !in.Unsigned(' ', size) ||
            size > std::uint64_t(std::numeric_limits<std::int64_t>::max()) ||
            !in.Signed(' ', id.modifiedSeconds) || !in.Unsigned('\n', nanoseconds, 9) ||
            !in.Path(d.path) || IsTemporaryName(BaseName(d.path)) ||
            IsJournalName(BaseName(d.path))) {
            return false;
        }
        id.size = std::int64_t(size);
        id.modifiedNanoseconds = std::int64_t(nanoseconds);
        content.deletes.push_back(d);
    }
    return true;
}

bool Decode(const std::string& directory, const std::string& text, JournalContent& content)
{
    // The end line has a fixed length, 4 + 8 + 1 = 13 bytes. It is compared whole with one built
    // anew, so upper-case digits or a lost newline fail like a wrong hash.
    const std::size_t endLength = std::string(EndWord).size() + HashDigits + 1;
    if (text.size() < endLength ||
        text.compare(text.size() - endLength, endLength,
                     EndWord + HashText(Fnv1a(text, text.size() - endLength)) + "\n") != 0) {
        return false;
    }
    Reader in(text, text.size() - endLength, directory);
    std::size_t renames = 0;
    std::size_t deletes = 0;
    // This older form has no deletes, so their count stays 0 and the closing test then asks for at
    // least one rename.
    if (in.Literal(HeaderVersion1)) {
        if (!in.Count(JournalMaxRenames, renames) || !ReadRenames(in, renames, content)) {
            return false;
        }
    } else if (!in.Literal(Header) || !in.Count(JournalMaxRenames, renames) ||
               !ReadRenames(in, renames, content) || !in.Count(JournalMaxDeletes, deletes) ||
               !ReadDeletes(in, deletes, content)) {
        return false;
    }
    return in.AtEnd() && renames + deletes > 0;
}

} // namespace

bool IsTemporaryName(const std::string& name)
{
    return HasOurForm(name, TempSuffix);
}

bool IsJournalName(const std::string& name)
{
    return HasOurForm(name, JournalSuffix);
}

// Checks nothing: content that is empty, over the limits or holds names that break the rules still
// gives a text, but one DecodeJournal refuses.
std::string EncodeJournal(const std::string& directory, const JournalContent& content)
{
    std::string out = Header + std::to_string(content.renames.size()) + "\n";
    for (const JournalRename& r : content.renames) {
        out += PathField(directory, r.temporary) + PathField(directory, r.real);
    }
    out += std::to_string(content.deletes.size()) + "\n";
    for (const JournalDelete& d : content.deletes) {
        const FileIdentity& id = d.identity;
        out += std::to_string(id.device) + " " + std::to_string(id.inode) + " " +
               std::to_string(id.size) + " " + std::to_string(id.modifiedSeconds) + " " +
               std::to_string(id.modifiedNanoseconds) + "\n" + PathField(directory, d.path);
    }
    return out + EndWord + HashText(Fnv1a(out, out.size())) + "\n";
}

// Clears the content before reading and again on failure, so a caller never sees part of a
// journal.
bool DecodeJournal(const std::string& directory, const std::string& text, JournalContent& content)
{
    content = JournalContent{};
    if (!Decode(directory, text, content)) {
        content = JournalContent{};
        return false;
    }
    return true;
}

} // namespace platform
