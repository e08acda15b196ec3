/*
 * Turns contact data into the plain text lines of a report. PartName gives the wording for a part
 * and PartText its value, with Joined merging the pieces of a multi-valued part. Section then
 * prints finished lines under a counted title. Nothing here keeps state.
 */
#include "convert/sync_report.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <tuple>

namespace convert::syncing {

const char* PartName(CardPart part)
{
    // No default case, so a compiler that checks enum switches can point out a part added without
    // a name; the empty string after the switch covers values outside the enum.
    switch (part) {
    case CardPart::Name:
        return "name";
    case CardPart::Address:
        return "address";
    case CardPart::Label:
        return "label";
    case CardPart::Organisation:
        return "organisation";
    case CardPart::Title:
        return "title";
    case CardPart::Phones:
        return "telephones";
    case CardPart::Emails:
        return "e-mail";
    case CardPart::Urls:
        return "web";
    case CardPart::Nickname:
        return "nickname";
    case CardPart::Birthday:
        return "birthday";
    case CardPart::Note:
        return "note";
    case CardPart::Categories:
        return "categories";
    }
    return "";
}

std::string Joined(const std::vector<std::string>& parts, const char* between)
{
    std::string text;
    for (const std::string& part : parts) {
        // Empty parts take no separator with them: {"Bath", "", "BA1"} joined with " " gives "Bath
        // BA1".
        if (!part.empty()) {
            text += (text.empty() ? "" : between) + part;
        }
    }
    return text;
}

// A part of a contact as the report shows it.
std::string PartText(const Contact& c, CardPart part)
{
    // Indexed by the number of p.kind, so the order and count must match that enum: 0 adds
    // nothing, 1 adds " (mobile)".
    static const char* const kinds[] = {"",        " (mobile)", " (home)",
                                        " (work)", " (fax)",    " (pager)"};
    std::vector<std::string> values;
    switch (part) {
    case CardPart::Name:
        return c.formattedName;
    case CardPart::Address:
        values = c.streetLines;
        // When all three are empty this pushes an empty string, which the outer Joined drops, so
        // no stray comma appears.
        values.push_back(Joined({c.locality, c.region, c.postcode}, " "));
        values.push_back(c.country);
        return Joined(values, ", ");
    case CardPart::Label:
        return c.label;
    case CardPart::Organisation:
        return c.organisation;
    case CardPart::Title:
        return c.title;
    case CardPart::Phones:
        for (const Phone& p : c.phones) {
            values.push_back(p.number + kinds[int(p.kind)]);
        }
        return Joined(values, "; ");
    case CardPart::Emails:
        for (const Email& e : c.emails) {
            values.push_back(e.address);
        }
        return Joined(values, "; ");
    case CardPart::Urls:
        return Joined(c.urls, "; ");
    case CardPart::Nickname:
        return c.nickname;
    case CardPart::Birthday:
        return c.birthday;
    case CardPart::Note: {
        std::string note = c.note;
        // Keeps a note on one line: "a\nb" becomes "a / b". The search resumes at the replaced
        // spot, and since the replacement holds no newline the loop ends.
        for (std::size_t at = 0; (at = note.find('\n', at)) != std::string::npos;) {
            note.replace(at, 1, " / ");
        }
        return note;
    }
    case CardPart::Categories:
        return Joined(c.categories, ", ");
    }
    return "";
}

void Section(std::ostream& out, const std::string& title, const std::vector<std::string>& lines)
{
    // An empty list prints nothing, not even its title.
    if (lines.empty()) {
        return;
    }
    out << title << " (" << lines.size() << "):\n";
    for (const std::string& line : lines) {
        out << "  " << line << "\n";
    }
}

} // namespace convert::syncing
