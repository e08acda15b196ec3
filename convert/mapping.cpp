#include "convert/mapping.h"

#include "console/utilities.h"
#include "convert/code_page.h"
#include "convert/labelled_lines.h"
#include "convert/postal.h"
#include "ordering/name_order.h"
#include "records/code_entry.h"
#include "records/data_files.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace convert {

namespace {

using records::FieldWidth;

// The record constants as std::size_t, so that they compare with string sizes without a mix of
// signed and unsigned.
constexpr std::size_t Width = std::size_t(FieldWidth);
constexpr std::size_t PageWidth = std::size_t(records::InfoLineBytes);
constexpr std::size_t PageLines = std::size_t(records::InfoLineCount);
constexpr std::string_view InfoMark = "info";

// The text in place of what `to` held, its storage reused (an append costs less than assign).
void AssignTo(std::string& to, std::string_view text)
{
    to.clear();
    to.append(text);
}

// "line 12 (Ann Lee)": where the report says a contact's text came from.
class ReportLabel {
public:
    explicit ReportLabel(const Contact& c) : c_(c) {}
    std::string Text() { return Line({}); }
    // A line of the report about the contact: the label, then the pieces.
    std::string Line(std::initializer_list<std::string_view> pieces)
    {
        std::string_view name = c_.formattedName;
        if (name.empty()) {
            if (!joined_) {
                given_ = console::Trimmed(c_.givenName + " " + c_.familyName);
                joined_ = true;
            }
            name = given_;
        }
        std::size_t size = c_.where.size() + name.size() + 3;
        for (const std::string_view piece : pieces) {
            size += piece.size();
        }
        std::string line;
        line.reserve(size);
        line += c_.where;
        if (!name.empty()) {
            line += " (";
            line += name;
            line += ')';
        }
        for (const std::string_view piece : pieces) {
            line += piece;
        }
        return line;
    }

private:
    const Contact& c_;
    bool joined_ = false;
    std::string given_; // the given and family names, when there is no formatted name
};

std::string Label(const Contact& c)
{
    return ReportLabel(c).Text();
}

// The text in code page 437, what changed told.
std::string InCodePage(std::string_view utf8, std::string_view what, ReportLabel& label,
                       Report& report)
{
    if (IsPrintableAscii(utf8)) {
        return std::string(utf8); // printable ASCII is its own code page 437
    }
    CodePageText t = ToCodePage437(utf8);
    if (t.changed) {
        report.changed.push_back(
            label.Line({": ", what, " \"", utf8, "\" is now \"", FromCodePage437(t.bytes), "\""}));
    }
    if (!t.lost.empty()) {
        report.lost.push_back(label.Line({": ", what, ": left out \"", t.lost, "\""}));
    }
    return std::move(t.bytes);
}

// The same into `out`, whose storage it reuses.
void InCodePage(std::string_view utf8, std::string& out, std::string_view what, ReportLabel& label,
                Report& report)
{
    if (IsPrintableAscii(utf8)) {
        AssignTo(out, utf8);
    } else {
        out = InCodePage(utf8, what, label, report);
    }
}

// The same in place.
void InCodePage(std::string& text, std::string_view what, ReportLabel& label, Report& report)
{
    if (!IsPrintableAscii(text)) {
        text = InCodePage(std::string_view(text), what, label, report);
    }
}

// A text trimmed and cut to `width` in place, what was cut told.
void Cut(std::string& text, std::size_t width, std::string_view what, ReportLabel& label,
         Report& report)
{
    console::TrimText(text, console::TrimSides::Both);
    if (text.size() > width) {
        report.lost.push_back(
            label.Line({": ", what, " cut at ", std::to_string(width), " characters, left out \"",
                        FromCodePage437(std::string_view(text).substr(width)), "\""}));
        text.resize(width);
    }
}

// The longest head of the text of at most `width` characters that ends before a blank (or the
// whole text when it fits); a word longer than the width is cut.
std::size_t WrapPoint(std::string_view text, std::size_t width)
{
    if (text.size() <= width) {
        return text.size();
    }
    // One character past the width is searched, so a word that ends exactly at the width stays
    // whole: "abc def" at width 3 finds the blank at 3 and gives "abc". A blank at 0 would give an
    // empty head and no progress, so the width is used instead.
    const auto blank = text.substr(0, width + 1).rfind(' ');
    return blank == std::string_view::npos || blank == 0 ? width : blank;
}

bool StartsWithInfo(std::string_view text)
{
    return console::EqualNoCase(text.substr(0, InfoMark.size()), InfoMark);
}

// The code word is the last word of an entry's text; DescriptionOf takes what stands before it.
std::string CodeWordOf(const records::CodeEntry& entry)
{
    std::string text = entry.Text();
    return ordering::SplitAtLastBlank(text).lastWord;
}

// Drops the dashes and blanks between description and code word: from "Friends - FRIEN" the rest
// is "Friends -", which becomes "Friends".
std::string DescriptionOf(const records::CodeEntry& entry)
{
    std::string text = entry.Text();
    std::string rest = ordering::SplitAtLastBlank(text).rest;
    while (!rest.empty() && (rest.back() == '-' || rest.back() == ' ')) {
        rest.pop_back();
    }
    return console::Trimmed(rest);
}

// Splits at blanks; a run of blanks gives no empty words.
std::vector<std::string> Words(std::string_view text)
{
    std::vector<std::string> words;
    std::string word;
    for (const char ch : text) {
        if (ch == ' ') {
            if (!word.empty()) {
                words.push_back(word);
            }
            word.clear();
        } else {
            word += ch;
        }
    }
    if (!word.empty()) {
        words.push_back(word);
    }
    return words;
}

// Whether the word is one of the text's Words.
bool HasWord(std::string_view text, std::string_view word)
{
    while (!text.empty()) {
        const std::size_t end = std::min(text.find(' '), text.size());
        if (end > 0 && text.substr(0, end) == word) {
            return true;
        }
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return false;
}

// Whether the text has a letter of a script other than Latin (Greek, Cyrillic, Han, ...).
bool InOtherScript(std::string_view utf8)
{
    for (std::size_t k = 0; k < utf8.size(); ++k) {
        const auto lead = std::uint8_t(utf8[k]);
        if (lead < 0xC0) {
            continue;
        }
        std::uint32_t code = 0;
        std::size_t more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
        code = lead & (0x3F >> more);
        for (std::size_t n = 0; n < more && k + 1 < utf8.size(); ++n) {
            code = (code << 6) | (std::uint8_t(utf8[++k]) & 0x3F);
        }
        const bool latinOrCommon =
            code < 0x370 || (code >= 0x1E00 && code < 0x1F00) || (code >= 0x2000 && code < 0x2C00);
        if (!latinOrCommon) {
            return true;
        }
    }
    return false;
}

// A name longer than the field, cut at a word: the family name (N's, when the card has one)
// is kept at its end and the words before it are cut.
std::string ShortenedName(const std::string& name, const std::string& family, std::size_t width)
{
    if (name.size() <= width) {
        return name;
    }
    std::string head = name;
    std::string tail;
    if (!family.empty() && family.size() + 2 < width && head.size() > family.size() &&
        head.compare(head.size() - family.size(), family.size(), family) == 0) {
        head = console::Trimmed(head.substr(0, head.size() - family.size()));
        tail = " " + family;
    }
    const std::size_t room = width - tail.size();
    const std::size_t blank = head.substr(0, room + 1).rfind(' ');
    head =
        console::Trimmed(head.substr(0, blank == std::string::npos || blank == 0 ? room : blank));
    return head + tail;
}

} // namespace

std::vector<CategoryCode> CodesOfCategories(const std::vector<Contact>& contacts, Report& report)
{
    std::vector<CategoryCode> codes;
    auto known = [&codes](const std::string& category) {
        return std::any_of(codes.begin(), codes.end(), [&](const CategoryCode& c) {
            return console::EqualNoCase(c.category, category);
        });
    };
    auto taken = [&codes](const std::string& word) {
        return std::any_of(codes.begin(), codes.end(),
                           [&](const CategoryCode& c) { return c.word == word; });
    };
    for (const Contact& contact : contacts) {
        for (std::size_t k = 0; k < contact.categories.size(); ++k) {
            const std::string& category = contact.categories[k];
            if (known(category)) {
                continue;
            }
            if (codes.size() >= std::size_t(records::MaxRecords)) {
                report.lost.push_back(Label(contact) + ": category \"" + category +
                                      "\" has no code: a data file holds 40 codes");
                continue;
            }
            std::string word;
            if (contact.codeWords.size() == contact.categories.size()) {
                word = console::UpperCased(ToCodePage437(contact.codeWords[k]).bytes);
                word.erase(std::remove(word.begin(), word.end(), ' '), word.end());
                word.resize(std::min<std::size_t>(word.size(), records::CodeWidth));
            }
            if (word.empty() || taken(word)) {
                word.clear();
                for (const char ch : ToCodePage437(category).bytes) {
                    if (platform::IsAsciiLetterOrDigit(ch) &&
                        word.size() < std::size_t(records::CodeWidth)) {
                        word += console::UpperAscii(ch);
                    }
                }
                if (word.empty()) {
                    word = "C";
                }
                const std::string stem = word.substr(0, records::CodeWidth - 2);
                for (int n = 2; taken(word); ++n) {
                    word = stem + std::to_string(n);
                }
            }
            codes.push_back({category, word});
        }
    }
    return codes;
}

std::string_view NaturalNameOf(const Contact& c, std::string& joined)
{
    // A formatted name in another script (张伟) turns into letters without its order; the
    // parts of N, when the card has them, give the name as it is read.
    const bool fromParts = !c.givenName.empty() || !c.familyName.empty();
    if (!c.formattedName.empty() && !(fromParts && InOtherScript(c.formattedName))) {
        return c.formattedName;
    }
    joined = console::Trimmed(c.givenName + " " + c.additionalNames);
    joined = console::Trimmed(joined + " " + c.familyName);
    if (joined.empty()) {
        return c.organisation;
    }
    return joined;
}

std::string NaturalNameOf(const Contact& c)
{
    std::string joined;
    return std::string(NaturalNameOf(c, joined));
}

namespace {

// The texts a record is put together in, kept from one contact to the next so that their
// storage serves again.
struct Workspace {
    std::string joined;
    std::string name;
    std::vector<std::string> lines; // the address's
    std::string region;
    std::string city;
    std::string attention;
    std::string phone;
    std::string lineText;
    std::vector<std::string> labelled; // the page's labelled lines
    std::string text;                  // the notes lines'
    std::string notes2;
    std::string line;
};

// The next of the texts, its storage kept from earlier contacts.
std::string& NextOf(std::vector<std::string>& texts, std::size_t& used)
{
    if (used == texts.size()) {
        texts.emplace_back();
    }
    return texts[used++];
}

// The record's name: the contact's natural name in code page 437, shortened to fit, in the
// order asked for. False, and told, when the contact has none.
bool PutName(const Contact& c, records::NameOrder order, Workspace& w, ReportLabel& label,
             Report& report, records::ContactRecord& r)
{
    std::string& name = w.name;
    InCodePage(NaturalNameOf(c, w.joined), name, "name", label, report);
    console::TrimText(name, console::TrimSides::Both);
    if (name.empty()) {
        report.refused.push_back(c.where + ": no name, not imported");
        return false;
    }
    // The last-name-first form takes a comma more.
    const std::size_t nameRoom = Width - (order == records::NameOrder::Last ? 1 : 0);
    if (name.size() > nameRoom) {
        const std::string family = console::Trimmed(ToCodePage437(c.familyName).bytes);
        const std::string shortened = ShortenedName(name, family, nameRoom);
        report.lost.push_back(
            label.Line({": name cut at ", std::to_string(Width), " characters: \"",
                        FromCodePage437(shortened), "\" for \"", FromCodePage437(name), "\""}));
        name = shortened;
    }
    if (order == records::NameOrder::Last) {
        name = ordering::LastNameFirstFormOf(name);
    }
    Cut(name, Width, "name", label, report);
    r.FieldText(records::PrimaryName).Assign(name);
    return true;
}

// The street, then what of the address has no line of its own; then the city line.
void PutAddress(const Contact& c, Workspace& w, ReportLabel& label, Report& report,
                records::ContactRecord& r)
{
    std::vector<std::string>& lines = w.lines;
    std::size_t lineCount = 0;
    for (const auto& street : c.streetLines) {
        InCodePage(street, NextOf(lines, lineCount), "address", label, report);
    }
    if (!c.country.empty()) {
        InCodePage(c.country, NextOf(lines, lineCount), "country", label, report);
    }
    for (std::size_t k = 0; k < lineCount; ++k) {
        if (k < 2) {
            Cut(lines[k], Width, k == 0 ? "address line 1" : "address line 2", label, report);
            r.FieldText(records::AddressLine1 + int(k)).Assign(lines[k]);
        } else {
            report.lost.push_back(label.Line(
                {": address line \"", FromCodePage437(lines[k]), "\" left out: a record has two"}));
        }
    }

    std::string& region = w.region;
    AssignTo(region, c.region);
    region += ' ';
    region += c.postcode;
    console::TrimText(region, console::TrimSides::Both);
    std::string& city = w.city;
    AssignTo(city, c.locality);
    if (!region.empty()) {
        if (city.empty()) {
            AssignTo(city, region);
        } else {
            city += ", ";
            city += region;
        }
    }
    InCodePage(city, "city line", label, report);
    Cut(city, Width, "city line", label, report);
    r.FieldText(records::CityStateZip).Assign(city);
}

// The attention line (the organisation, or else the title) and the first phone number.
void PutAttentionAndPhone(const Contact& c, Workspace& w, ReportLabel& label, Report& report,
                          records::ContactRecord& r)
{
    std::string& attention = w.attention;
    attention.clear();
    if (!c.organisation.empty()) {
        AssignTo(attention, c.organisation); // and the title goes to the page
    } else if (!c.title.empty()) {
        AssignTo(attention, "Title: ");
        attention += c.title;
    }
    InCodePage(attention, "attention", label, report);
    Cut(attention, Width, "attention", label, report);
    r.FieldText(records::Attention).Assign(attention);

    if (!c.phones.empty()) {
        std::string& phone = w.phone;
        InCodePage(c.phones.front().number, phone, "phone", label, report);
        Cut(phone, Width, "phone", label, report);
        r.FieldText(records::Phone).Assign(phone);
    }
}

// The values without a field of their own, labelled for the top of the page, into w.labelled;
// how many of them there are.
std::size_t LabelledLines(const Contact& c, Workspace& w, ReportLabel& label, Report& report)
{
    std::vector<std::string>& labelled = w.labelled;
    std::size_t labelledCount = 0;
    ForEachLineOfContact(c, [&](LineLabel kind, std::string_view value) {
        w.lineText.clear();
        AppendLineText(w.lineText, kind, value);
        std::string& line = NextOf(labelled, labelledCount);
        InCodePage(w.lineText, line, "page line", label, report);
        if (line.size() > PageWidth) {
            --labelledCount;
            report.lost.push_back(label.Line(
                {": \"", w.lineText, "\" left out: longer than a line of the information page"}));
        }
    });
    return labelledCount;
}

// The text with a word more, a space between.
void AppendWord(std::string& text, std::string_view more)
{
    text += ' ';
    text += more;
    console::TrimText(text, console::TrimSides::Both);
}

// The codes of the contact's categories, each once, into the notes text.
void AppendCodes(std::string& text, const Contact& c, const std::vector<CategoryCode>& codes)
{
    for (const auto& category : c.categories) {
        for (const auto& code : codes) {
            if (console::EqualNoCase(code.category, category) && !HasWord(text, code.word)) {
                AppendWord(text, code.word);
            }
        }
    }
}

// The note's lines up to its last that is not blank.
std::string_view NoteUpToLastLine(std::string_view note)
{
    std::size_t noteEnd = 0;
    for (std::size_t at = 0; at <= note.size();) {
        const std::size_t end = std::min(note.find('\n', at), note.size());
        if (!console::TrimmedView(note.substr(at, end - at)).empty()) {
            noteEnd = end;
        }
        at = end + 1;
    }
    return note.substr(0, noteEnd);
}

// The information page's lines in order; those past its twelve are kept, to be told once the
// note is converted.
struct PageFiller {
    ImportedRecord& out;
    ReportLabel& label;
    std::size_t pageLine = 0;
    std::vector<std::string> overflow;

    void Add(std::string_view piece)
    {
        if (pageLine < PageLines) {
            out.page.lines[pageLine].Assign(piece);
        } else {
            overflow.push_back(
                label.Line({": \"", FromCodePage437(piece),
                            "\" left out: the information page holds twelve lines"}));
        }
        ++pageLine;
    }
    // The line wrapped to the page's width.
    void AddWrapped(std::string_view line)
    {
        std::string_view left = line;
        do {
            const std::size_t at = WrapPoint(left, PageWidth);
            Add(console::TrimmedView(left.substr(0, at)));
            left = console::TrimmedView(left.substr(at));
        } while (!left.empty());
    }
};

// Notes: the codes, then the first line of the note; the page: the labelled values, what the
// notes lines cannot hold, the note's further lines.
void PutNotesAndPage(const Contact& c, const std::vector<CategoryCode>& codes, Workspace& w,
                     std::size_t labelledCount, ReportLabel& label, Report& report,
                     ImportedRecord& out)
{
    std::string& text = w.text;
    text.clear();
    AppendCodes(text, c, codes);
    const std::string_view note = NoteUpToLastLine(c.note);
    const std::size_t firstEnd = std::min(note.find('\n'), note.size());
    const bool hasNote = !console::TrimmedView(c.note).empty();
    if (hasNote) {
        InCodePage(note.substr(0, firstEnd), w.line, "note", label, report);
        AppendWord(text, console::TrimmedView(w.line));
    }
    const bool moreLines = firstEnd < note.size();
    const std::size_t at1 = WrapPoint(text, Width);
    const std::string_view notes1 = console::TrimmedView(std::string_view(text).substr(0, at1));
    const std::string_view rest = console::TrimmedView(std::string_view(text).substr(at1));
    const bool fitsTwo = rest.size() <= Width && !StartsWithInfo(rest);
    std::string& notes2 = w.notes2;
    AssignTo(notes2, rest);
    PageFiller page{out, label, 0, {}};
    if (labelledCount > 0 || moreLines || !fitsTwo) {
        for (std::size_t k = 0; k < labelledCount; ++k) {
            page.Add(w.labelled[k]);
        }
        // The second line carries the page's mark; what it cannot hold opens the page.
        const std::size_t room = Width - InfoMark.size() - 1;
        const std::size_t at2 = WrapPoint(rest, room);
        AssignTo(notes2, InfoMark);
        notes2 += ' ';
        notes2 += rest.substr(0, at2);
        console::TrimText(notes2, console::TrimSides::Both);
        const std::string_view over = console::TrimmedView(rest.substr(at2));
        if (!over.empty()) {
            page.AddWrapped(over);
        }
        out.hasPage = true;
    }
    for (std::size_t at = firstEnd; at < note.size();) {
        const std::size_t end = std::min(note.find('\n', at + 1), note.size());
        std::string& line = w.line;
        InCodePage(note.substr(at + 1, end - at - 1), line, "note", label, report);
        while (!line.empty() && line.back() == ' ') {
            line.pop_back();
        }
        page.AddWrapped(line);
        at = end;
    }
    out.record.FieldText(records::Notes1).Assign(notes1);
    out.record.FieldText(records::Notes2).Assign(notes2);
    for (std::string& line : page.overflow) {
        report.lost.push_back(std::move(line));
    }
}

} // namespace

bool RecordOfContact(const Contact& c, records::NameOrder order,
                     const std::vector<CategoryCode>& codes, ImportedRecord& out, Report& report)
{
    static const ImportedRecord blank{};
    out = blank;
    records::ContactRecord& r = out.record;
    ReportLabel label(c);
    thread_local Workspace w;

    if (!PutName(c, order, w, label, report, r)) {
        return false;
    }
    PutAddress(c, w, label, report, r);
    PutAttentionAndPhone(c, w, label, report, r);
    const std::size_t labelledCount = LabelledLines(c, w, label, report);
    PutNotesAndPage(c, codes, w, labelledCount, label, report, out);
    for (const auto& value : c.leftOut) {
        report.lost.push_back(label.Line({": left out, no place in a record: ", value}));
    }
    return true;
}

Contact ContactOfRecord(const records::ContactRecord& r, records::NameOrder order,
                        const std::vector<records::CodeEntry>& codes,
                        const records::InfoRecord* page)
{
    return ContactOfRecord(r, order, CategoryCodesOfSet(codes), page);
}

namespace {

// The words of the notes lines that are no code; the codes' words and categories go to the
// contact, each once.
std::string NotesWithoutCodes(const std::string& notes, const std::vector<CategoryCode>& codes,
                              Contact& c)
{
    std::string text;
    for (const std::string& word : Words(notes)) {
        bool isCode = false;
        for (const CategoryCode& code : codes) {
            if (console::EqualNoCase(code.word, word)) {
                isCode = true;
                if (std::find(c.codeWords.begin(), c.codeWords.end(), code.word) ==
                    c.codeWords.end()) {
                    c.codeWords.push_back(code.word);
                    c.categories.push_back(code.category);
                }
            }
        }
        if (!isCode) {
            if (!text.empty()) {
                text += ' ';
            }
            text += word;
        }
    }
    return text;
}

// The information page: its labelled lines into the contact's values, the others (a blank one
// too) into the note's lines.
void ReadPage(const records::InfoRecord& page, Contact& c, std::vector<std::string>& lines)
{
    static const records::FixedText<records::InfoLineBytes> blank;
    for (const auto& line : page.lines) {
        if (line == blank) {
            lines.emplace_back();
            continue;
        }
        std::string pageLine = FromCodePage437(console::TrimmedView(line.View()));
        if (auto value = ReadLabelledLine(pageLine)) {
            AddLineToContact(*value, c);
        } else {
            lines.push_back(std::move(pageLine));
        }
    }
}

} // namespace

Contact ContactOfRecord(const records::ContactRecord& r, records::NameOrder order,
                        const std::vector<CategoryCode>& codes, const records::InfoRecord* page)
{
    Contact c;
    const auto field = [&r](int n) { return console::TrimmedView(r.FieldText(n).View()); };
    std::string natural = order == records::NameOrder::Last
                              ? ordering::NaturalFormOf(r.PrimaryNameText().View())
                              : std::string(field(records::PrimaryName));
    c.formattedName = FromCodePage437(natural);
    std::string split = natural;
    const ordering::LastWordSplit parts = ordering::SplitAtLastBlank(split);
    c.familyName = FromCodePage437(console::TrimmedView(parts.lastWord));
    c.givenName = FromCodePage437(console::TrimmedView(parts.rest));
    for (const int n : {int(records::AddressLine1), int(records::AddressLine2)}) {
        if (!field(n).empty()) {
            c.streetLines.push_back(FromCodePage437(field(n)));
        }
    }
    // The import puts a country on the first free address line.
    if (!c.streetLines.empty() && IsCountryName(c.streetLines.back())) {
        c.country = c.streetLines.back();
        c.streetLines.pop_back();
    }
    const CityLine city = SplitCityLine(FromCodePage437(field(records::CityStateZip)));
    c.locality = city.locality;
    c.region = city.region;
    c.postcode = city.postcode;
    const std::string_view attention = field(records::Attention);
    if (attention.substr(0, 7) == "Title: ") {
        c.title = FromCodePage437(console::TrimmedView(attention.substr(7)));
    } else {
        c.organisation = FromCodePage437(attention);
    }
    if (!field(records::Phone).empty()) {
        c.phones.push_back({FromCodePage437(field(records::Phone)), PhoneKind::Plain});
    }
    // The notes lines without the code words and the page's mark, then the page.
    std::string_view notes2 = field(records::Notes2);
    const bool info = StartsWithInfo(r.Notes2Text().View());
    if (info) {
        notes2 = console::TrimmedView(r.Notes2Text().View().substr(InfoMark.size()));
    }
    std::string notes(field(records::Notes1));
    notes += ' ';
    notes += notes2;
    std::vector<std::string> lines{FromCodePage437(NotesWithoutCodes(notes, codes, c))};
    if (info && page != nullptr) {
        ReadPage(*page, c, lines);
    }
    while (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    for (std::size_t k = 0; k < lines.size(); ++k) {
        c.note += (k ? "\n" : "") + lines[k];
    }
    c.uid = StableUid(r, order);
    return c;
}

std::vector<CategoryCode> CategoryCodesOfSet(const std::vector<records::CodeEntry>& codes)
{
    std::vector<CategoryCode> out;
    for (const records::CodeEntry& code : codes) {
        const std::string word = CodeWordOf(code);
        if (console::Trimmed(word).empty()) {
            continue;
        }
        const std::string d = DescriptionOf(code);
        out.push_back({FromCodePage437(d.empty() ? word : d), word});
    }
    return out;
}

Contact ContactThroughRecord(const Contact& contact, records::NameOrder order,
                             const std::vector<records::CodeEntry>& codes)
{
    ImportedRecord r;
    Report ignored;
    if (!RecordOfContact(contact, order, CategoryCodesOfSet(codes), r, ignored)) {
        return Contact{};
    }
    if (r.hasPage) {
        r.page.key.Assign(records::InfoKeyOfRecord(r.record, order));
    }
    return ContactOfRecord(r.record, order, codes, r.hasPage ? &r.page : nullptr);
}

std::string StableUid(const records::ContactRecord& r, records::NameOrder order)
{
    const std::string natural = order == records::NameOrder::Last
                                    ? ordering::NaturalFormOf(r.PrimaryNameText().View())
                                    : console::Trimmed(r.PrimaryNameText().View());
    const std::string identity = console::LowerCased(natural) + "\x1f" +
                                 console::LowerCased(console::Trimmed(r.AttentionText().View()));
    std::uint64_t hash = 14695981039346656037ull;
    for (const char ch : identity) {
        hash = (hash ^ std::uint8_t(ch)) * 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return std::string("tessaly-") + hex;
}

} // namespace convert
