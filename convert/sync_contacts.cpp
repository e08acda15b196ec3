#include "convert/sync_contacts.h"

#include "console/utilities.h"
#include "convert/card_update.h"
#include "convert/code_page.h"
#include "records/code_entry.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <tuple>

namespace convert::syncing {

// What two syncs compare of a contact: its values, whatever code words its categories have
// (a code word changed in the program is not a change of the contact).
std::string SyncDigest(Contact c)
{
    c.codeWords.clear();
    return RecordDigest(c);
}

// The same without the name and the attention: a record renamed in the program is still
// known by the rest.
std::string RestDigest(Contact c)
{
    c.codeWords.clear();
    for (std::string* text : {&c.formattedName, &c.givenName, &c.additionalNames, &c.familyName,
                              &c.organisation, &c.title}) {
        text->clear();
    }
    return RecordDigest(c);
}

// The set's codes and those a sync adds: a category of a card without a code gets one while
// the set has room for it (40 codes), as the import gives them.
std::vector<records::CodeEntry> WithCodesFor(const std::vector<records::CodeEntry>& codes,
                                             std::size_t codesAside, const Contact& card,
                                             Report& report)
{
    if (card.categories.empty() || codesAside > 0) {
        return codes;
    }
    const std::vector<CategoryCode> known = CategoryCodesOfSet(codes);
    const auto isKnown = [&known](const std::string& category) {
        return std::any_of(known.begin(), known.end(), [&](const CategoryCode& k) {
            return console::LowerCased(k.category) == console::LowerCased(category);
        });
    };
    if (std::all_of(card.categories.begin(), card.categories.end(), isKnown)) {
        return codes;
    }
    Contact set;
    for (const CategoryCode& k : known) {
        set.categories.push_back(k.category);
        set.codeWords.push_back(k.word);
    }
    std::vector<records::CodeEntry> added;
    for (const CategoryCode& made : CodesOfCategories({set, card}, report)) {
        if (!isKnown(made.category)) {
            added.emplace_back(
                records::FormatCodeEntry(ToCodePage437(made.category).bytes, made.word));
        }
    }
    if (added.empty()) {
        return codes;
    }
    // A blank entry (what a missing code file gives) makes room for them.
    std::vector<records::CodeEntry> out;
    for (const records::CodeEntry& code : codes) {
        if (!console::TrimmedView(code.View()).empty()) {
            out.push_back(code);
        }
    }
    out.insert(out.end(), added.begin(), added.end());
    return out;
}

// A card's categories in the spelling of the set's codes where they are the same in the
// program's character set ("Familia" for a code described "Familia" made from "Família").
void InSetSpelling(Contact& c, const std::vector<records::CodeEntry>& codes)
{
    const std::vector<CategoryCode> known = CategoryCodesOfSet(codes);
    for (std::string& category : c.categories) {
        const std::string lower = console::LowerCased(category);
        const std::string plain =
            console::LowerCased(Trim(FromCodePage437(ToCodePage437(category).bytes)));
        const CategoryCode* same = nullptr;
        for (const CategoryCode& k : known) {
            const std::string key = console::LowerCased(k.category);
            if (key == lower) {
                same = nullptr;
                break;
            }
            if (key == plain && same == nullptr) {
                same = &k;
            }
        }
        if (same != nullptr) {
            category = same->category;
        }
    }
}

MadeRecord RecordOfCard(const Contact& card, records::NameOrder order,
                        const std::vector<records::CodeEntry>& codes,
                        const records::ContactRecord* old, const Contact* oldContact,
                        const std::optional<records::InfoRecord>& oldPage, Report& report)
{
    const std::vector<CategoryCode> categoryCodes = CategoryCodesOfSet(codes);
    ImportedRecord fromCard;
    RecordOfContact(card, order, categoryCodes, fromCard, report);
    MadeRecord made{fromCard.record, std::nullopt};
    if (fromCard.hasPage) {
        made.page = fromCard.page;
    }
    if (old == nullptr) {
        return made;
    }
    ImportedRecord fromOld;
    Report ignored;
    RecordOfContact(*oldContact, order, categoryCodes, fromOld, ignored);
    for (int n = 1; n <= records::FieldCount; ++n) {
        if (fromCard.record.FieldText(n) == fromOld.record.FieldText(n)) {
            made.record.FieldText(n) = old->FieldText(n);
        }
    }
    const bool samePage = fromCard.hasPage == fromOld.hasPage &&
                          (!fromCard.hasPage || fromCard.page.lines == fromOld.page.lines);
    if (samePage) {
        made.page = oldPage;
    }
    return made;
}

} // namespace convert::syncing
