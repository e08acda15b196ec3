/*
 * Converts between the labelled lines of a page and the values of a contact, by two constant
 * tables: one pairs labels with their spellings, the other telephone kinds with labels. Writing
 * takes a contact through LinesOfContact and LineText to text; reading takes a page line through
 * ReadLabelledLine, which may decline it, to AddLineToContact. Both directions search the same
 * tables, so a label that is written is also recognised. Nothing is kept between calls.
 */
#include "convert/labelled_lines.h"

#include "console/utilities.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace convert {

namespace {

struct LabelName {
    LineLabel label;
    const char* text; // the first of a label's names is the one written
};

// The order counts where a label has several spellings: AppendLineText writes the first, so Email
// goes out as "E-mail", while "Email" is only understood on reading. A spelling may stand for one
// label only, since ReadLabelledLine settles on its first match.
constexpr std::array Names = {
    LabelName{LineLabel::Email, "E-mail"},
    LabelName{LineLabel::Email, "Email"},
    LabelName{LineLabel::HomeEmail, "Home e-mail"},
    LabelName{LineLabel::HomeEmail, "Home email"},
    LabelName{LineLabel::WorkEmail, "Work e-mail"},
    LabelName{LineLabel::WorkEmail, "Work email"},
    LabelName{LineLabel::Phone, "Phone"},
    LabelName{LineLabel::Phone, "Telephone"},
    LabelName{LineLabel::Phone, "Tel"},
    LabelName{LineLabel::Mobile, "Mobile"},
    LabelName{LineLabel::Mobile, "Cell"},
    LabelName{LineLabel::HomePhone, "Home phone"},
    LabelName{LineLabel::WorkPhone, "Work phone"},
    LabelName{LineLabel::Fax, "Fax"},
    LabelName{LineLabel::Pager, "Pager"},
    LabelName{LineLabel::Title, "Title"},
    LabelName{LineLabel::Web, "Web"},
    LabelName{LineLabel::Web, "URL"},
    LabelName{LineLabel::Web, "Website"},
    LabelName{LineLabel::Birthday, "Birthday"},
    LabelName{LineLabel::Nickname, "Nickname"},
    LabelName{LineLabel::Label, "Label"},
};

struct PhoneLabel {
    PhoneKind kind;
    LineLabel label;
};

// Searched by kind and by label, so each of either may stand here once. A label that is missing
// here counts as no telephone.
constexpr std::array PhoneLabels = {
    PhoneLabel{PhoneKind::Plain, LineLabel::Phone},
    PhoneLabel{PhoneKind::Mobile, LineLabel::Mobile},
    PhoneLabel{PhoneKind::Home, LineLabel::HomePhone},
    PhoneLabel{PhoneKind::Work, LineLabel::WorkPhone},
    PhoneLabel{PhoneKind::Fax, LineLabel::Fax},
    PhoneLabel{PhoneKind::Pager, LineLabel::Pager},
};

// An empty result doubles as the test for "not a telephone", on which ReadLabelledLine and
// AddLineToContact both rely.
std::optional<PhoneKind> PhoneKindOf(LineLabel label)
{
    for (const PhoneLabel& p : PhoneLabels) {
        if (p.label == label) {
            return p.kind;
        }
    }
    return std::nullopt;
}

} // namespace

bool IsEmail(LineLabel label)
{
    return label == LineLabel::Email || label == LineLabel::HomeEmail ||
           label == LineLabel::WorkEmail;
}

LineLabel LabelOfPhone(PhoneKind kind)
{
    for (const PhoneLabel& p : PhoneLabels) {
        if (p.kind == kind) {
            return p.label;
        }
    }
    return LineLabel::Phone;
}

LineLabel LabelOfEmail(EmailKind kind)
{
    return kind == EmailKind::Home   ? LineLabel::HomeEmail
           : kind == EmailKind::Work ? LineLabel::WorkEmail
                                     : LineLabel::Email;
}

std::string LineText(const LabelledLine& line)
{
    std::string text;
    AppendLineText(text, line.label, line.value);
    return text;
}

void AppendLineText(std::string& out, LineLabel label, std::string_view value)
{
    for (const LabelName& name : Names) {
        if (name.label == label) {
            out += name.text;
            out += ": ";
            // Without this stop Email would come out as "E-mail: Email: ", one prefix for each
            // spelling.
            break;
        }
    }
    out += value;
}

std::optional<LabelledLine> ReadLabelledLine(std::string_view line)
{
    // Only the first colon divides, so a value may hold others: "Label: Flat 2: rear" gives
    // "label" and "Flat 2: rear".
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string label = console::LowerCased(console::TrimmedView(line.substr(0, colon)));
    const std::string_view value = console::TrimmedView(line.substr(colon + 1));
    if (label.empty() || value.empty()) {
        return std::nullopt;
    }
    for (const LabelName& name : Names) {
        if (console::LowerCased(name.text) != label) {
            continue;
        }
        if (IsEmail(name.label) && value.find('@') == std::string_view::npos) {
            return std::nullopt;
        }
        // The cast matters because isdigit is undefined for a negative char, which a byte of 0x80
        // or more can be.
        if (PhoneKindOf(name.label) && std::none_of(value.begin(), value.end(), [](char ch) {
                return std::isdigit(static_cast<unsigned char>(ch));
            })) {
            return std::nullopt;
        }
        return LabelledLine{name.label, std::string(value)};
    }
    return std::nullopt;
}

std::vector<LabelledLine> LinesOfContact(const Contact& c)
{
    std::vector<LabelledLine> lines;
    ForEachLineOfContact(c, [&lines](LineLabel label, std::string_view value) {
        lines.push_back({label, std::string(value)});
    });
    return lines;
}

void AddLineToContact(const LabelledLine& line, Contact& c)
{
    if (const auto kind = PhoneKindOf(line.label)) {
        // The numbers must agree character for character: "Mobile: 0113 496 0000" marks a plain
        // first telephone "0113 496 0000" as mobile, but "01134960000" is added as a second one.
        if (!c.phones.empty() && c.phones.front().kind == PhoneKind::Plain &&
            c.phones.front().number == line.value) {
            c.phones.front().kind = *kind;
        } else {
            c.phones.push_back({line.value, *kind});
        }
        return;
    }
    switch (line.label) {
    case LineLabel::Email:
        c.emails.push_back({line.value, EmailKind::Plain});
        break;
    case LineLabel::HomeEmail:
        c.emails.push_back({line.value, EmailKind::Home});
        break;
    case LineLabel::WorkEmail:
        c.emails.push_back({line.value, EmailKind::Work});
        break;
    case LineLabel::Title:
        // The first title stays, whereas a later birthday, nickname or label line replaces the
        // earlier one.
        if (c.title.empty()) {
            c.title = line.value;
        }
        break;
    case LineLabel::Web:
        c.urls.push_back(line.value);
        break;
    case LineLabel::Birthday:
        c.birthday = line.value;
        break;
    case LineLabel::Nickname:
        c.nickname = line.value;
        break;
    case LineLabel::Label:
        c.label = line.value;
        break;
    // Telephone labels have returned above and do not get here.
    default:
        break;
    }
}

} // namespace convert
