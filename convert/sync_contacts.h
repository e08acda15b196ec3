// What a sync compares of a contact, and what it makes of a card: the digests that tell
// whether a contact changed, the codes a card's categories need, and the record of a card.
#pragma once

#include "convert/contact.h"
#include "convert/mapping.h"
#include "records/record_table.h"

#include <optional>
#include <string>
#include <vector>

namespace convert::syncing {

// What two syncs compare of a contact: its values, whatever code words its categories have
// (a code word changed in the program is not a change of the contact).
std::string SyncDigest(Contact c);

// The same without the name and the attention: a record renamed in the program is still
// known by the rest.
std::string RestDigest(Contact c);

// The set's codes and those a sync adds: a category of a card without a code gets one while
// the set has room for it (40 codes), as the import gives them.
std::vector<records::CodeEntry> WithCodesFor(const std::vector<records::CodeEntry>& codes,
                                             std::size_t codesAside, const Contact& card,
                                             Report& report);

// A card's categories in the spelling of the set's codes where they are the same in the
// program's character set ("Familia" for a code described "Familia" made from "Família").
void InSetSpelling(Contact& c, const std::vector<records::CodeEntry>& codes);

// A record the sync makes of a card: the card imported, but a field the card did not change
// (the same from the card as from the record's own contact) keeps the record's bytes, and the
// page its lines, so that a record typed in the program keeps its own layout.
struct MadeRecord {
    records::ContactRecord record;
    std::optional<records::InfoRecord> page;
};

MadeRecord RecordOfCard(const Contact& card, records::NameOrder order,
                        const std::vector<records::CodeEntry>& codes,
                        const records::ContactRecord* old, const Contact* oldContact,
                        const std::optional<records::InfoRecord>& oldPage, Report& report);

} // namespace convert::syncing
