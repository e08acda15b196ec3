// The values of a contact that a record has no field for, kept as labelled lines of the
// record's information page, where a user reads and edits them in the program:
//
//     E-mail: ann@example.com          Work e-mail: ...      Home e-mail: ...
//     Phone: 0113 496 0000             Mobile: ...           Home phone: ...
//     Work phone: ...                  Fax: ...              Pager: ...
//     Title: Buyer                     Web: https://...      Birthday: 1970-05-01
//     Nickname: Annie                  Label: 1 High St, Leeds LS1 4AB
//
// A line is a label, a colon, a blank and the value. On reading, the label is matched without
// regard to case and blanks around the colon do not count; an e-mail address must hold an
// "@" and a telephone number a digit, so a line of a note that merely begins with a word and
// a colon stays in the note. Every other line of the page is the note's.
//
// This is the one rule for these lines: the import writes them, the export, the query and
// anything else that reads a page for them go through here.
#pragma once

#include "convert/contact.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace convert {

enum class LineLabel {
    Email,
    HomeEmail,
    WorkEmail,
    Phone,
    Mobile,
    HomePhone,
    WorkPhone,
    Fax,
    Pager,
    Title,
    Web,
    Birthday,
    Nickname,
    Label,
};

struct LabelledLine {
    LineLabel label;
    std::string value; // trimmed; UTF-8 or code page 437, as the page or the contact has it
    friend bool operator==(const LabelledLine&, const LabelledLine&) = default;
};

// "E-mail: ann@example.com".
std::string LineText(const LabelledLine& line);
// The same of a label and its value, added to `out`.
void AppendLineText(std::string& out, LineLabel label, std::string_view value);

// The labelled value a page line holds; nothing for a line of the note.
std::optional<LabelledLine> ReadLabelledLine(std::string_view line);

bool IsEmail(LineLabel label);

// The label of a telephone of that kind, and of an e-mail address of that kind.
LineLabel LabelOfPhone(PhoneKind kind);
LineLabel LabelOfEmail(EmailKind kind);

// The lines of a contact's values beyond the record's fields, in the order they take on the
// page: the e-mail addresses, the telephones after the first (and the first too when it has a
// kind, so that the kind is kept: it repeats the phone field's number), the title when the
// organisation holds the attention line, the web addresses, the birthday, the nickname and
// the label.
std::vector<LabelledLine> LinesOfContact(const Contact& contact);

// The same lines one at a time, without a copy: `take(label, value)` for each, its value
// trimmed.
template <typename Take> void ForEachLineOfContact(const Contact& c, Take&& take)
{
    const auto give = [&take](LineLabel label, std::string_view value) {
        value = TrimView(value);
        if (!value.empty()) {
            take(label, value);
        }
    };
    for (const Email& email : c.emails) {
        give(LabelOfEmail(email.kind), email.address);
    }
    for (std::size_t k = 0; k < c.phones.size(); ++k) {
        if (k > 0 || c.phones[k].kind != PhoneKind::Plain) {
            give(LabelOfPhone(c.phones[k].kind), c.phones[k].number);
        }
    }
    if (!c.organisation.empty() && !c.title.empty()) {
        give(LineLabel::Title, c.title);
    }
    for (const std::string& url : c.urls) {
        give(LineLabel::Web, url);
    }
    if (!c.birthday.empty()) {
        give(LineLabel::Birthday, c.birthday);
    }
    if (!c.nickname.empty()) {
        give(LineLabel::Nickname, c.nickname);
    }
    if (!c.label.empty()) {
        give(LineLabel::Label, c.label);
    }
}

// Adds the value of a line to the contact. A telephone line with the number of the contact's
// first telephone (the phone field) while that one has no kind gives it the line's kind.
void AddLineToContact(const LabelledLine& line, Contact& contact);

} // namespace convert
