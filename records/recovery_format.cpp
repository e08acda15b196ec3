/*
 * Turns a recovery journal into bytes and back: one header, then entries numbered from 1, each
 * part closed by a 64-bit hash of the bytes before it in that part. The encoders build each part
 * in a Writer and hash it last; DecodeRecoveryJournal checks the hash first and then takes the
 * fields out with a Reader in the same order. FieldBytes gives both sides the size of each kind,
 * so a change of layout must be made there, in the encoder and in the reader together. Decoding
 * keeps the entries up to the first one that fails.
 */
#include "records/recovery_format.h"

#include <cstring>

namespace records {

namespace {

constexpr char Magic[] = "TSYRECOV";
constexpr std::size_t MagicBytes = 8;
constexpr std::size_t HashBytes = 8;
// The header's body in version 1: name, time, made-anew flag, two digests.
constexpr std::size_t DigestBytes = 1 + 4 + 8;
// The 6 bytes of the time are a two-byte year and one byte each for month, day, hour and minute,
// so the body is 8 + 6 + 1 + 2 * 13 = 41 bytes.
constexpr std::size_t HeaderBodyBytes = CatalogueNameBytes + 6 + 1 + 2 * DigestBytes;

// Collects the bytes of one part, numbers lowest byte first whatever the byte order of the
// machine. Values are cut to their width without a check: U16 keeps the low 16 bits, and 0x1234
// goes out as 34 12.
class Writer {
public:
    void U8(unsigned value) { out_.push_back(char(value & 0xFF)); }
    void U16(unsigned value)
    {
        U8(value);
        U8(value >> 8);
    }
    void U32(std::uint32_t value)
    {
        for (int k = 0; k < 4; ++k) {
            U8(unsigned(value >> (8 * k)));
        }
    }
    void U64(std::uint64_t value)
    {
        for (int k = 0; k < 8; ++k) {
            U8(unsigned(value >> (8 * k)));
        }
    }
    void Bytes(const void* bytes, std::size_t count)
    {
        out_.append(static_cast<const char*>(bytes), count);
    }
    void Digest(const FileDigest& d)
    {
        U8(d.exists ? 1 : 0);
        U32(d.size);
        U64(d.hash);
    }
    std::string& Text() { return out_; }

private:
    std::string out_;
};

// Walks over bytes it does not own, so they must outlive it. The reading methods do not check the
// length: the caller asks Has first, which also keeps pos_ within the size so that the subtraction
// in Has cannot wrap.
class Reader {
public:
    explicit Reader(std::string_view bytes) : in_(bytes) {}

    bool Has(std::size_t count) const { return in_.size() - pos_ >= count; }
    std::size_t Left() const { return in_.size() - pos_; }
    std::size_t Position() const { return pos_; }
    unsigned U8() { return static_cast<unsigned char>(in_[pos_++]); }
    unsigned U16()
    {
        // The low byte is read in a statement of its own because the order in which the two
        // operands of | are evaluated is not fixed.
        const unsigned low = U8();
        return low | (U8() << 8);
    }
    std::uint32_t U32()
    {
        std::uint32_t value = 0;
        for (int k = 0; k < 4; ++k) {
            value |= std::uint32_t(U8()) << (8 * k);
        }
        return value;
    }
    std::uint64_t U64()
    {
        std::uint64_t value = 0;
        for (int k = 0; k < 8; ++k) {
            // Widened before the shift, since the last byte is shifted by 56, more than a 32-bit
            // unsigned can take.
            value |= std::uint64_t(U8()) << (8 * k);
        }
        return value;
    }
    void Bytes(void* out, std::size_t count)
    {
        std::memcpy(out, in_.data() + pos_, count);
        pos_ += count;
    }
    bool Digest(FileDigest& d)
    {
        const unsigned exists = U8();
        d.exists = exists == 1;
        d.size = U32();
        d.hash = U64();
        // A flag byte above 1 is refused, but only after all 13 bytes were consumed.
        return exists <= 1;
    }

private:
    std::string_view in_;
    std::size_t pos_ = 0;
};

std::uint64_t HashOf(std::string_view bytes)
{
    Fnv64 hash;
    hash.Add(bytes);
    return hash.Value();
}

// The bytes of each kind's fields after the kind, and whether the kind is one of ours.
bool FieldBytes(ChangeKind kind, std::size_t& count)
{
    switch (kind) {
    case ChangeKind::RecordAdded:
    case ChangeKind::RecordCopied:
        count = RecordBytes;
        return true;
    case ChangeKind::RecordEdited:
        count = 2 + 2 * RecordBytes;
        return true;
    case ChangeKind::RecordDeleted:
        count = 2 + RecordBytes;
        return true;
    case ChangeKind::CodeAdded:
        count = CodeEntryBytes;
        return true;
    case ChangeKind::CodeEdited:
        count = 2 + 2 * CodeEntryBytes;
        return true;
    case ChangeKind::CodeDeleted:
        count = 2 + CodeEntryBytes;
        return true;
    case ChangeKind::PageKept:
        count = InfoRecordBytes;
        return true;
    case ChangeKind::OrderSwitched:
        count = 1;
        return true;
    case ChangeKind::CodesWritten:
        count = DigestBytes;
        return true;
    }
    // Reached for a kind byte from a journal that matches no enumerator; the switch has no
    // default, so such a value falls through to here.
    return false;
}

// The entry's body after its sequence number; false when it is no change of ours.
bool ReadChange(Reader& r, std::size_t bodyBytes, UnsavedChange& c)
{
    const auto kind = ChangeKind(r.U8());
    std::size_t fields = 0;
    // This comparison stands in for length checks on the reads below. The body counts 4 bytes of
    // sequence number and 1 of kind: a RecordDeleted entry must have 4 + 1 + 2 + 296 = 303.
    if (!FieldBytes(kind, fields) || bodyBytes != 4 + 1 + fields) {
        return false;
    }
    // Fields the kind does not store go back to their defaults.
    c = UnsavedChange{};
    c.kind = kind;
    switch (kind) {
    case ChangeKind::RecordAdded:
    case ChangeKind::RecordCopied:
        r.Bytes(&c.after, RecordBytes);
        return true;
    case ChangeKind::RecordEdited:
        c.slot = int(r.U16());
        r.Bytes(&c.before, RecordBytes);
        r.Bytes(&c.after, RecordBytes);
        return true;
    case ChangeKind::RecordDeleted:
        c.slot = int(r.U16());
        r.Bytes(&c.before, RecordBytes);
        return true;
    case ChangeKind::CodeAdded:
        r.Bytes(&c.codeAfter, CodeEntryBytes);
        return true;
    case ChangeKind::CodeEdited:
        c.slot = int(r.U16());
        r.Bytes(&c.codeBefore, CodeEntryBytes);
        r.Bytes(&c.codeAfter, CodeEntryBytes);
        return true;
    case ChangeKind::CodeDeleted:
        c.slot = int(r.U16());
        r.Bytes(&c.codeBefore, CodeEntryBytes);
        return true;
    case ChangeKind::PageKept:
        r.Bytes(&c.page, InfoRecordBytes);
        return true;
    case ChangeKind::OrderSwitched: {
        const unsigned order = r.U8();
        c.order = order == 1 ? NameOrder::Last : NameOrder::First;
        return order <= 1;
    }
    case ChangeKind::CodesWritten:
        return r.Digest(c.codes);
    }
    return false;
}

// Checks and reads the header; `used` becomes the offset of the first entry. True also covers a
// header of a newer version, so the caller must look at out.reading as well. On false, `out` may
// be partly filled.
bool ReadHeader(std::string_view bytes, DecodedJournal& out, std::size_t& used)
{
    Reader r(bytes);
    if (!r.Has(MagicBytes + 4) || bytes.substr(0, MagicBytes) != std::string_view(Magic)) {
        return false;
    }
    char magic[MagicBytes];
    r.Bytes(magic, MagicBytes);
    const unsigned version = r.U16();
    const std::size_t bodyBytes = r.U16();
    if (!r.Has(bodyBytes + HashBytes)) {
        return false;
    }
    // The hash covers the magic, version and length too: 12 + 41 = 53 bytes in the present
    // version, with the entries starting at 61.
    const std::size_t checked = r.Position() + bodyBytes;
    Reader tail(bytes.substr(checked));
    if (tail.U64() != HashOf(bytes.substr(0, checked))) {
        return false;
    }
    used = checked + HashBytes;
    out.header.version = std::uint16_t(version);
    // Tested after the hash, so that a damaged version number is not taken for a newer version.
    // The body of a newer header is left unread, as its layout is not known here.
    if (version > RecoveryFormatVersion) {
        out.reading = JournalReading::Newer;
        return true;
    }
    if (version != RecoveryFormatVersion || bodyBytes != HeaderBodyBytes) {
        return false;
    }
    char name[CatalogueNameBytes];
    r.Bytes(name, CatalogueNameBytes);
    std::string setName(name, CatalogueNameBytes);
    // For a name of blanks only, find_last_not_of gives npos, npos + 1 wraps to 0 and the whole
    // text is erased, leaving the empty name.
    setName.erase(setName.find_last_not_of(' ') + 1);
    out.header.setName = setName;
    out.header.began.year = int(r.U16());
    out.header.began.month = int(r.U8());
    out.header.began.day = int(r.U8());
    out.header.began.hour = int(r.U8());
    out.header.began.minute = int(r.U8());
    const unsigned madeAnew = r.U8();
    out.header.recordsMadeAnew = madeAnew == 1;
    if (madeAnew > 1 || !r.Digest(out.header.records) || !r.Digest(out.header.codes)) {
        return false;
    }
    out.reading = JournalReading::Read;
    return true;
}

} // namespace

void Fnv64::Add(const void* bytes, std::size_t count)
{
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (std::size_t k = 0; k < count; ++k) {
        // The FNV-1a step, with the xor before the multiplication. The state carries over between
        // calls, so bytes added in pieces give the same value as in one call.
        hash_ = (hash_ ^ p[k]) * 1099511628211ull;
    }
}

// Like the makers below, sets the kind and just the fields that this kind stores; the encoder and
// the comparison look at no others.
UnsavedChange UnsavedChange::Added(const ContactRecord& record)
{
    UnsavedChange c;
    c.kind = ChangeKind::RecordAdded;
    c.after = record;
    return c;
}

UnsavedChange UnsavedChange::Copied(const ContactRecord& record)
{
    UnsavedChange c;
    c.kind = ChangeKind::RecordCopied;
    c.after = record;
    return c;
}

// When the change is put back, the slot is only a hint: `before` is looked for there first and
// then in the rest of the table, so it has to be the exact old image.
UnsavedChange UnsavedChange::Edited(int slot, const ContactRecord& before,
                                    const ContactRecord& after)
{
    UnsavedChange c;
    c.kind = ChangeKind::RecordEdited;
    c.slot = slot;
    c.before = before;
    c.after = after;
    return c;
}

UnsavedChange UnsavedChange::Deleted(int slot, const ContactRecord& before)
{
    UnsavedChange c;
    c.kind = ChangeKind::RecordDeleted;
    c.slot = slot;
    c.before = before;
    return c;
}

UnsavedChange UnsavedChange::CodeAdded(const CodeEntry& entry)
{
    UnsavedChange c;
    c.kind = ChangeKind::CodeAdded;
    c.codeAfter = entry;
    return c;
}

UnsavedChange UnsavedChange::CodeEdited(int slot, const CodeEntry& before, const CodeEntry& after)
{
    UnsavedChange c;
    c.kind = ChangeKind::CodeEdited;
    c.slot = slot;
    c.codeBefore = before;
    c.codeAfter = after;
    return c;
}

UnsavedChange UnsavedChange::CodeDeleted(int slot, const CodeEntry& before)
{
    UnsavedChange c;
    c.kind = ChangeKind::CodeDeleted;
    c.slot = slot;
    c.codeBefore = before;
    return c;
}

UnsavedChange UnsavedChange::PageKept(const InfoRecord& page)
{
    UnsavedChange c;
    c.kind = ChangeKind::PageKept;
    c.page = page;
    return c;
}

// `order` is the order switched to; the order before the switch is not stored.
UnsavedChange UnsavedChange::OrderSwitched(NameOrder order)
{
    UnsavedChange c;
    c.kind = ChangeKind::OrderSwitched;
    c.order = order;
    return c;
}

UnsavedChange UnsavedChange::CodesWritten(const FileDigest& codes)
{
    UnsavedChange c;
    c.kind = ChangeKind::CodesWritten;
    c.codes = codes;
    return c;
}

// Compares what an entry of the kind would store, so leftovers in unused fields do not make two
// changes differ.
bool operator==(const UnsavedChange& a, const UnsavedChange& b)
{
    if (a.kind != b.kind) {
        return false;
    }
    switch (a.kind) {
    case ChangeKind::RecordAdded:
    case ChangeKind::RecordCopied:
        return a.after == b.after;
    case ChangeKind::RecordEdited:
        return a.slot == b.slot && a.before == b.before && a.after == b.after;
    case ChangeKind::RecordDeleted:
        return a.slot == b.slot && a.before == b.before;
    case ChangeKind::CodeAdded:
        return a.codeAfter == b.codeAfter;
    case ChangeKind::CodeEdited:
        return a.slot == b.slot && a.codeBefore == b.codeBefore && a.codeAfter == b.codeAfter;
    case ChangeKind::CodeDeleted:
        return a.slot == b.slot && a.codeBefore == b.codeBefore;
    case ChangeKind::PageKept:
        // InfoRecord has no comparison of its own. It consists of char arrays and its size is
        // asserted to be their sum, so there is no padding to upset a comparison of bytes.
        return std::memcmp(&a.page, &b.page, sizeof a.page) == 0;
    case ChangeKind::OrderSwitched:
        return a.order == b.order;
    case ChangeKind::CodesWritten:
        return a.codes == b.codes;
    }
    return false;
}

std::string EncodeRecoveryHeader(const RecoveryHeader& header)
{
    Writer w;
    w.Bytes(Magic, MagicBytes);
    w.U16(RecoveryFormatVersion);
    w.U16(unsigned(HeaderBodyBytes));
    // Cut or blank-filled to 8 characters; ReadHeader takes the trailing blanks off again.
    const FixedText<CatalogueNameBytes> name(header.setName);
    w.Bytes(name.bytes.data(), CatalogueNameBytes);
    w.U16(unsigned(header.began.year));
    w.U8(unsigned(header.began.month));
    w.U8(unsigned(header.began.day));
    w.U8(unsigned(header.began.hour));
    w.U8(unsigned(header.began.minute));
    w.U8(header.recordsMadeAnew ? 1 : 0);
    w.Digest(header.records);
    w.Digest(header.codes);
    // The hash is worked out before U64 appends it, so it covers exactly the bytes written so far.
    w.U64(HashOf(w.Text()));
    return w.Text();
}

// An entry is length, sequence number, kind, fields and hash. The caller supplies the sequence
// number, which must run 1, 2, 3 through the journal, or decoding stops at the gap.
std::string EncodeUnsavedChange(const UnsavedChange& c, std::uint32_t sequence)
{
    std::size_t fields = 0;
    FieldBytes(c.kind, fields);
    Writer w;
    // The length leaves out itself and the hash: an added record has 4 + 1 + 296 = 301 here and
    // takes 4 + 301 + 8 = 313 bytes in all.
    w.U32(std::uint32_t(4 + 1 + fields));
    w.U32(sequence);
    w.U8(unsigned(c.kind));
    switch (c.kind) {
    case ChangeKind::RecordAdded:
    case ChangeKind::RecordCopied:
        w.Bytes(&c.after, RecordBytes);
        break;
    case ChangeKind::RecordEdited:
        w.U16(unsigned(c.slot));
        w.Bytes(&c.before, RecordBytes);
        w.Bytes(&c.after, RecordBytes);
        break;
    case ChangeKind::RecordDeleted:
        w.U16(unsigned(c.slot));
        w.Bytes(&c.before, RecordBytes);
        break;
    case ChangeKind::CodeAdded:
        w.Bytes(&c.codeAfter, CodeEntryBytes);
        break;
    case ChangeKind::CodeEdited:
        w.U16(unsigned(c.slot));
        w.Bytes(&c.codeBefore, CodeEntryBytes);
        w.Bytes(&c.codeAfter, CodeEntryBytes);
        break;
    case ChangeKind::CodeDeleted:
        w.U16(unsigned(c.slot));
        w.Bytes(&c.codeBefore, CodeEntryBytes);
        break;
    case ChangeKind::PageKept:
        w.Bytes(&c.page, InfoRecordBytes);
        break;
    case ChangeKind::OrderSwitched:
        w.U8(c.order == NameOrder::Last ? 1 : 0);
        break;
    case ChangeKind::CodesWritten:
        w.Digest(c.codes);
        break;
    }
    w.U64(HashOf(w.Text()));
    return w.Text();
}

// A header that fails gives Damaged with no changes, and a newer one gives Newer with no changes.
// A bad entry is not an error of the whole: the changes before it are kept and cutOff is set.
DecodedJournal DecodeRecoveryJournal(std::string_view bytes)
{
    DecodedJournal out;
    std::size_t pos = 0;
    if (!ReadHeader(bytes, out, pos)) {
        out.reading = JournalReading::Damaged;
        // Drops whatever ReadHeader had filled in before it failed.
        out.header = RecoveryHeader{};
        return out;
    }
    if (out.reading != JournalReading::Read) {
        return out;
    }
    std::uint32_t sequence = 1;
    while (pos < bytes.size()) {
        const std::string_view rest = bytes.substr(pos);
        Reader r(rest);
        if (!r.Has(4)) {
            break;
        }
        const std::uint32_t bodyBytes = r.U32();
        // 5 is the sequence number and the kind without fields. The upper limit is tested before
        // the sum, so a wild length ends the loop here.
        if (bodyBytes < 5 || bodyBytes > RecoveryEntryMostBytes ||
            !r.Has(std::size_t(bodyBytes) + HashBytes)) {
            break;
        }
        const std::size_t checked = 4 + std::size_t(bodyBytes);
        Reader hash(rest.substr(checked));
        // The hash has its own Reader, so r still stands behind the length. Reading the sequence
        // number here moves r on to the kind byte, where ReadChange begins. A repeated, missing or
        // misplaced entry stops the loop even when its hash is right.
        if (hash.U64() != HashOf(rest.substr(0, checked)) || r.U32() != sequence) {
            break;
        }
        UnsavedChange change;
        if (!ReadChange(r, bodyBytes, change)) {
            break;
        }
        out.changes.push_back(change);
        ++sequence;
        // Moved on only once the whole entry was accepted, so after a break pos marks the start of
        // the first entry not taken and the test below finds bytes left over.
        pos += checked + HashBytes;
    }
    out.cutOff = pos < bytes.size();
    return out;
}

} // namespace records
