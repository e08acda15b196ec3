/*
 * Reads one input in blocks and hands its contacts to a sink as they are completed. Bytes first
 * pass a check for UTF-16, then gather in `held` until Decide settles the format; that start and
 * the later blocks go through Pass to the vCard, LDIF or CSV reader. These call back into State,
 * which fills the contact the sink gives and hands it over. CSV text is checked as UTF-8 or
 * converted to it on the way. Blocks must come in order, then one Finish, and an outcome other
 * than More ends the run; ReadContacts does this for bytes in memory.
 */
#include "convert/contact_stream.h"

#include "console/utilities.h"
#include "convert/code_page.h"
#include "convert/csv_contacts.h"
#include "convert/ldif.h"
#include "convert/vcard.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace convert {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t LdifStart = 4096;

// Whether a text begins with BEGIN:VCARD (after a byte order mark and blanks), told from its
// start as it grows; `blanks` keeps how far the blanks have been passed over.
std::optional<bool> LooksLikeVcard(std::string_view start, bool whole, std::size_t& blanks)
{
    // One or two bytes could still be the beginning of a byte order mark, so the answer waits
    // unless no more input will come.
    if (start.size() < ByteOrderMark.size() && !whole) {
        return std::nullopt;
    }
    const std::size_t mark = start.substr(0, 3) == ByteOrderMark ? 3 : 0;
    blanks = std::max(blanks, mark);
    // The cast matters: where char is signed, bytes from 0x80 up would be negative and pass for
    // blanks.
    while (blanks < start.size() && static_cast<unsigned char>(start[blanks]) <= ' ') {
        ++blanks;
    }
    constexpr std::string_view Begin = "BEGIN:VCARD";
    // Eleven bytes after the blanks are needed even if the first already differs: "name,phone" (10
    // bytes) gives no answer yet, one byte more gives false. At the end of the input too short a
    // text is simply not a vCard.
    if (start.size() - blanks < Begin.size()) {
        return whole ? std::optional<bool>(false) : std::nullopt;
    }
    return console::UpperCased(start.substr(blanks, Begin.size())) == Begin;
}

// A file name's extension in lower case, with its dot ("" when it has none).
std::string LowerExtension(const std::string& name)
{
    // "Cards.VCF" gives ".vcf"; a name that is only ".vcf" has no extension for std::filesystem
    // and gives "".
    return console::LowerCased(std::filesystem::path(name).extension().string());
}

} // namespace

// Whether the first line of a CSV text (outside quotes) has ended: what GuessDelimiter looks
// at. Told as the text grows, from where the last look ended. (Outside the unnamed namespace:
// the reader's state, declared in the header, holds one.)
class CsvFirstLine {
public:
    // `text` must be the same text as in the last call, only longer, since `scanned_` is an index
    // into it. In `"a`, line break, `b",c`, line break, the first break lies inside quotes and is
    // passed over; the second ends the line. A doubled quote flips `quoted_` twice and so changes
    // nothing.
    bool EndsIn(std::string_view text)
    {
        for (; scanned_ < text.size(); ++scanned_) {
            const char ch = text[scanned_];
            if (ch == '"') {
                quoted_ = !quoted_;
            } else if (!quoted_ && (ch == '\n' || ch == '\r')) {
                // `scanned_` stays on the line end, so asking again gives true again.
                return true;
            }
        }
        return false;
    }

private:
    std::size_t scanned_ = 0;
    bool quoted_ = false;
};

// The state behind ContactReader, and at the same time the sink of the vCard and CSV readers.
// These hold references to it, so it must not move; it lives on the heap and ContactReader cannot
// be copied.
struct ContactReader::State final : VcardSink, CsvRowSink {
    enum class Phase { Start, Vcard, Csv, Ldif };

    std::string name;
    ReadOptions options;
    // Held by reference: the sink must outlive the reader.
    ContactSink& sink;
    bool notUtf8;
    Phase phase = Phase::Start;
    // A byte order mark of UTF-16 at the start turns all the input into UTF-8 first.
    std::string mark; // the first bytes, until a byte order mark can be told
    bool marked = false;
    bool wide = false;
    Utf8Stream wideText;
    std::string narrowed;
    // Used twice, by Decide and then by CsvText, so it must be emptied between the two.
    std::string held;        // the start of the input, and later of the CSV's text, while it tells
                             // what comes next
    std::size_t blanks = 0;  // how far the blanks at the start have been passed over
    std::size_t lineEnd = 0; // how far the first line has been looked for
    CsvFirstLine csvLine;

    std::unique_ptr<VcardReader> cards;

    // An LDIF's contacts, each read into the contact the sink gives.
    struct Entries final : LdifSink {
        State& state;
        explicit Entries(State& s) : state(s) {}
        bool Take(Contact& contact) override
        {
            // The LDIF reader fills a contact of its own, so the values are moved into the sink's
            // contact instead of being read there directly.
            Contact& into = state.sink.Next();
            into = std::move(contact);
            return state.sink.Take(into);
        }
        void Problem(std::string text) override { state.Problem(std::move(text)); }
    } ldif{*this};
    std::unique_ptr<LdifReader> entries;

    bool checking = false; // the CSV is taken for UTF-8 until it shows otherwise
    Utf8Check check;
    bool converting = false;
    Utf8Stream converter;
    std::string converted;
    bool bomLooked = false;
    std::unique_ptr<CsvRowReader> rows;
    std::size_t rowCount = 0;
    // The most fields seen in a row, header included; EndCsv checks the column numbers of the
    // option against it.
    std::size_t widest = 0;
    std::vector<std::string> header;
    std::vector<ColumnUse> uses;
    bool usable = false; // the mapping is known and gives a name

    State(std::string n, const ReadOptions& o, ContactSink& s, bool latin)
        : name(std::move(n)), options(o), sink(s), notUtf8(latin)
    {
    }

    bool Card(const Vcard& card) override
    {
        Contact& contact = sink.Next();
        ContactFromVcard(card, contact);
        return sink.Take(contact);
    }
    void Problem(std::string text) override { sink.Problem(name + ": " + text); }

    // Runs once the header is known, or from StartCsv with an empty header when there is none. A
    // mapping that cannot be used only clears `usable`; the message is left to EndCsv.
    void MapColumns()
    {
        uses.clear();
        usable = true;
        if (!options.columns.empty()) {
            // Columns past those of the rows read so far are told at the end.
            std::string ignored;
            // The width passed is at least the highest column asked for, so phone=5 is not refused
            // here because the header has three fields: a later row may be wider.
            auto given = MappingFromOption(
                options.columns, header, std::max(HighestColumnOf(options.columns), header.size()),
                ignored);
            usable = given.has_value();
            if (usable) {
                uses = std::move(*given);
            }
        } else {
            uses = RecogniseHeader(header);
        }
        usable = usable && MappingHasName(uses);
    }

    bool Row(std::vector<std::string>& fields) override
    {
        // Counts the header and skipped rows too, so with a header the first contact is from row
        // 2.
        const std::size_t k = rowCount++;
        widest = std::max(widest, fields.size());
        if (k == 0 && !options.noHeader) {
            header = std::move(fields);
            MapColumns();
            return true;
        }
        // Without a usable mapping the rows are still read, not stopped, so that `rowCount` and
        // `widest` are complete when EndCsv words the error. A row of blank fields gives no
        // contact.
        if (!usable || std::all_of(fields.begin(), fields.end(), [](const std::string& f) {
                return console::TrimmedView(f).empty();
            })) {
            return true;
        }
        Contact& c = sink.Next();
        c = ContactFromRow(fields, uses, header, int(k + 1));
        return sink.Take(c);
    }

    // The input's bytes (as UTF-8 when it was UTF-16), and its end.
    Outcome Take(std::string_view block, std::string& error);
    Outcome End(std::string& error);
    Outcome Decide(bool whole, std::string& error);
    Outcome StartCsv(std::string& error);
    Outcome Pass(std::string_view block, bool last, std::string& error);
    Outcome CsvText(std::string_view text, bool last, std::string& error);
    Outcome EndCsv(std::string& error);
};

// More has two meanings here: with `phase` still Start more input is needed, otherwise the format
// is settled and `held` is ready to be passed on. With `whole` set it never waits.
ContactReader::Outcome ContactReader::State::Decide(bool whole, std::string& error)
{
    Format format = options.format;
    const std::string ext = LowerExtension(name);
    std::optional<bool> vcard;
    if (format == Format::Guess) {
        // Only a vCard extension decides by itself. The others count after a look at the content,
        // so cards in a file named "list.csv" are still read as vCard.
        if (ext == ".vcf" || ext == ".vcard") {
            format = Format::Vcard;
        } else if (!(vcard = LooksLikeVcard(held, whole, blanks))) {
            return Outcome::More;
        } else if (*vcard) {
            format = Format::Vcard;
        } else if (ext == ".ldif" || ext == ".ldi") {
            format = Format::Ldif;
        } else if (held.size() < LdifStart && !whole) {
            return Outcome::More; // LooksLikeLdif looks at the first 4096 bytes
        } else if (LooksLikeLdif(held)) {
            format = Format::Ldif;
        } else if (ext == ".csv" || ext == ".tsv" || ext == ".txt") {
            format = Format::Csv;
        }
    }
    if (format == Format::Guess) {
        // A CSV with a header that names a contact's name.
        const auto end = held.find('\n', lineEnd);
        if (end == std::string::npos && !whole) {
            // The next search resumes here, so a long first line is not searched again from its
            // start with each block.
            lineEnd = held.size();
            return Outcome::More;
        }
        const std::string_view firstLine = std::string_view(held).substr(0, end);
        std::vector<std::vector<std::string>> firstRows;
        std::string ignored;
        if (ReadCsvRows(firstLine, GuessDelimiter(firstLine), firstRows, ignored) &&
            !firstRows.empty() && MappingHasName(RecogniseHeader(firstRows.front()))) {
            format = Format::Csv;
        }
    }
    if (format == Format::Guess) {
        error = name + ": unknown format (neither vCard, LDIF nor a CSV with a header naming "
                       "its columns); give --format vcard, csv or ldif";
        return Outcome::Failed;
    }
    if (format == Format::Ldif) {
        phase = Phase::Ldif;
        entries = std::make_unique<LdifReader>(ldif);
        return Outcome::More;
    }
    if (format == Format::Vcard) {
        // `vcard` is empty here when the option or the extension chose the format; the start is
        // then looked at now, since either choice still requires BEGIN:VCARD.
        if (!vcard && !(vcard = LooksLikeVcard(held, whole, blanks))) {
            return Outcome::More;
        }
        if (!*vcard) {
            error = name + ": not a vCard file (it does not begin with BEGIN:VCARD)";
            return Outcome::Failed;
        }
        phase = Phase::Vcard;
        cards = std::make_unique<VcardReader>(*this);
        return Outcome::More;
    }
    return StartCsv(error);
}

// Picks one of three ways for the bytes: converted from the named character set, converted from
// Windows-1252 on the second reading, or checked as UTF-8 while they pass unchanged.
ContactReader::Outcome ContactReader::State::StartCsv(std::string& error)
{
    phase = Phase::Csv;
    if (!options.encoding.empty()) {
        converting = converter.Open(options.encoding);
        if (!converting) {
            error = "unknown character set: " + options.encoding;
            return Outcome::Failed;
        }
    } else if (notUtf8) {
        converting = converter.Open("windows-1252");
        Problem("not UTF-8, read as Latin-1 (Windows-1252)");
    } else {
        checking = true;
    }
    // No row will be taken as the header, so nothing later would set up the mapping.
    if (options.noHeader) {
        MapColumns();
    }
    return Outcome::More;
}

ContactReader::Outcome ContactReader::State::Pass(std::string_view block, bool last,
                                                  std::string& error)
{
    if (phase == Phase::Vcard) {
        // Finish runs only after the last block and only if Feed was not stopped.
        const bool going = cards->Feed(block) && (!last || cards->Finish());
        return !going ? Outcome::Stopped : last ? Outcome::Done : Outcome::More;
    }
    if (phase == Phase::Ldif) {
        const bool going = entries->Feed(block) && (!last || entries->Finish());
        return !going ? Outcome::Stopped : last ? Outcome::Done : Outcome::More;
    }
    // The check comes before the block reaches the rows, but contacts of earlier blocks may
    // already be with the sink. Whoever gets Again must drop them and start over with a new
    // reader.
    if (checking && (!check.Feed(block) || (last && !check.Finish()))) {
        return Outcome::Again;
    }
    if (converting) {
        if (!converter.Convert(block, last, converted)) {
            error = "unknown character set: " + options.encoding;
            return Outcome::Failed;
        }
        return CsvText(converted, last, error);
    }
    return CsvText(block, last, error);
}

// The CSV's text in UTF-8: a byte order mark at its start is dropped, and the delimiter is
// guessed from its first line.
ContactReader::Outcome ContactReader::State::CsvText(std::string_view text, bool last,
                                                     std::string& error)
{
    // Until the row reader exists, text gathers in `held`: first enough to tell a byte order mark,
    // then, if the delimiter must be guessed, a whole first line. The mark goes first, so the
    // positions kept by `csvLine` stay right.
    if (!rows) {
        held.append(text);
        if (!bomLooked) {
            if (held.size() < ByteOrderMark.size() && !last) {
                return Outcome::More;
            }
            bomLooked = true;
            if (std::string_view(held).substr(0, 3) == ByteOrderMark) {
                held.erase(0, 3);
            }
        }
        if (options.delimiter == 0 && !last && !csvLine.EndsIn(held)) {
            return Outcome::More;
        }
        rows = std::make_unique<CsvRowReader>(
            options.delimiter ? options.delimiter : GuessDelimiter(held), *this);
        const std::string start = std::move(held);
        held.clear();
        if (!rows->Feed(start, error)) {
            // A false from the row reader with no error text means that the sink stopped; with
            // text, the CSV could not be read.
            return error.empty() ? Outcome::Stopped : EndCsv(error);
        }
    } else if (!rows->Feed(text, error)) {
        return error.empty() ? Outcome::Stopped : EndCsv(error);
    }
    if (!last) {
        return Outcome::More;
    }
    if (!rows->Finish(error) && error.empty()) {
        return Outcome::Stopped;
    }
    return EndCsv(error);
}

// What the whole CSV tells at its end: it could not be read (`error` set), it had no rows, or
// its columns give no name.
ContactReader::Outcome ContactReader::State::EndCsv(std::string& error)
{
    // Any text in `error` counts as a failure to read, so none may be left over from elsewhere.
    if (!error.empty()) {
        error = name + ": not readable as CSV: " + error;
        return Outcome::Failed;
    }
    if (rowCount == 0) {
        error = name + ": no rows";
        return Outcome::Failed;
    }
    // The mapping is checked again, now against the real width: phone=5 passed MapColumns, but is
    // measured here against 3 if no row had more fields.
    if (!options.columns.empty() &&
        !MappingFromOption(options.columns, header, widest, error).has_value()) {
        return Outcome::Failed;
    }
    if (!usable) {
        std::string seen;
        // Columns are numbered from 1, as --columns counts them: fields Tel and Ort give `1 "Tel",
        // 2 "Ort"`. At most 30 are listed, and without a header the list is left out.
        for (std::size_t k = 0; k < header.size() && k < 30; ++k) {
            seen += (k ? ", " : "") + std::to_string(k + 1) + " \"" + header[k] + "\"";
        }
        error = name +
                ": no column gives a name; name the columns with --columns, for "
                "example --columns name=2,phone=5" +
                (seen.empty() ? std::string() : " (the columns: " + seen + ")");
        return Outcome::Failed;
    }
    return Outcome::Done;
}

ContactReader::Outcome ContactReader::State::Take(std::string_view block, std::string& error)
{
    if (phase != Phase::Start) {
        return Pass(block, false, error);
    }
    held.append(block);
    const Outcome decided = Decide(false, error);
    if (decided != Outcome::More || phase == Phase::Start) {
        return decided;
    }
    // Moved to a local because CsvText appends its text to `held`; the start would otherwise be
    // added to itself. The clear is needed as a moved-from string has no specified content.
    const std::string start = std::move(held);
    held.clear();
    return Pass(start, false, error);
}

ContactReader::Outcome ContactReader::State::End(std::string& error)
{
    if (phase != Phase::Start) {
        return Pass({}, true, error);
    }
    const Outcome decided = Decide(true, error);
    // Decide does not wait at the end of the input, so More here means that a reader has been
    // chosen.
    if (decided != Outcome::More) {
        return decided;
    }
    const std::string start = std::move(held);
    held.clear();
    return Pass(start, true, error);
}

ContactReader::ContactReader(std::string name, const ReadOptions& options, ContactSink& sink,
                             bool notUtf8)
    : state_(std::make_unique<State>(std::move(name), options, sink, notUtf8))
{
}

// Defined here, where State is complete, as unique_ptr needs that to delete it.
ContactReader::~ContactReader() = default;

// True until the format is settled, as it may yet be a CSV, and then to the end of a CSV being
// checked, whose last byte can still fail. UTF-16 input reaches the CSV already converted.
bool ContactReader::MayAskAgain() const
{
    return !state_->wide && (state_->phase == State::Phase::Start ||
                             (state_->phase == State::Phase::Csv && state_->checking));
}

ContactReader::Outcome ContactReader::Feed(std::string_view block, std::string& error)
{
    State& s = *state_;
    if (!s.marked) {
        // Two bytes tell whether the input is UTF-16.
        const std::size_t take = std::min(block.size(), 2 - s.mark.size());
        s.mark.append(block.substr(0, take));
        block.remove_prefix(take);
        if (s.mark.size() < 2) {
            return Outcome::More;
        }
        s.marked = true;
        s.wide = s.mark == "\xFF\xFE" || s.mark == "\xFE\xFF";
        if (s.wide) {
            // A UTF-16 mark is consumed here; any other two bytes are input and go to Take ahead
            // of the rest of the block.
            s.wideText.Open(s.mark[0] == '\xFF' ? "UTF-16LE" : "UTF-16BE");
        } else if (const Outcome o = s.Take(s.mark, error); o != Outcome::More) {
            return o;
        }
    }
    if (s.wide) {
        if (!s.wideText.Convert(block, false, s.narrowed)) {
            s.narrowed.clear();
        }
        return s.Take(s.narrowed, error);
    }
    return s.Take(block, error);
}

ContactReader::Outcome ContactReader::Finish(std::string& error)
{
    State& s = *state_;
    // An input of fewer than two bytes is still waiting in `mark` and is handed on now.
    if (!s.marked) {
        s.marked = true;
        if (const Outcome o = s.Take(s.mark, error); o != Outcome::More) {
            return o;
        }
    } else if (s.wide) {
        // Lets the converter give out what it still holds before the input is ended.
        if (!s.wideText.Convert({}, true, s.narrowed)) {
            s.narrowed.clear();
        }
        if (const Outcome o = s.Take(s.narrowed, error); o != Outcome::More) {
            return o;
        }
    }
    return s.End(error);
}

namespace {

// Contacts are read in place in the vector, so Take has nothing left to do. The reference from
// Next is good only until the next call, which may move the vector's storage.
struct Collector final : ContactSink {
    std::vector<Contact> contacts;
    std::vector<std::string> problems;
    Contact& Next() override { return contacts.emplace_back(); }
    bool Take(Contact&) override { return true; }
    void Problem(std::string text) override { problems.push_back(std::move(text)); }
};

} // namespace

bool ReadContacts(std::string_view bytes, const std::string& name, const ReadOptions& options,
                  std::vector<Contact>& contacts, std::vector<std::string>& problems,
                  std::string& error)
{
    // At most two readings, each with its own collector, so contacts from a reading that ended in
    // Again are dropped and not doubled. The second does not check for UTF-8 and cannot answer
    // Again.
    for (const bool notUtf8 : {false, true}) {
        Collector collector;
        ContactReader reader(name, options, collector, notUtf8);
        ContactReader::Outcome outcome = reader.Feed(bytes, error);
        if (outcome == ContactReader::Outcome::More) {
            outcome = reader.Finish(error);
        }
        if (outcome == ContactReader::Outcome::Again) {
            continue;
        }
        if (outcome == ContactReader::Outcome::Failed) {
            // The caller's vectors are still untouched here; they are added to only after a
            // reading that did not fail.
            return false;
        }
        contacts.reserve(contacts.size() + collector.contacts.size());
        std::move(collector.contacts.begin(), collector.contacts.end(),
                  std::back_inserter(contacts));
        std::move(collector.problems.begin(), collector.problems.end(),
                  std::back_inserter(problems));
        return true;
    }
    return false;
}

} // namespace convert
