// A card that describes a record, brought in step with the record while it stays the user's:
// only the properties that come from the record and whose values the record changed are
// rewritten, in their places; every other property, line and byte of the card stays as it
// was (a photo, an X- property, a second address, the parameters of the address kept).
//
// A contact of a card is compared with a record through the record: `had` is what the card
// gives when it is imported (ContactOfRecord of RecordOfContact), so that what a record
// cannot hold (accents the code page lacks, a name past 37 characters, a category without a
// code, a value a full page left out) never counts as a change, and such values stay on the
// card.
#pragma once

#include "convert/contact.h"
#include "convert/vcard.h"

#include <string>
#include <string_view>

namespace convert {

// A card the export wrote carries the digest of the record's contact it was written from
// (X-TESSALY-RECORD), so that a later export knows whether the record changed since: while it
// has not, the card is left as it is, whatever a phone or a server did to it.
inline constexpr std::string_view DigestProperty = "X-TESSALY-RECORD";
std::string RecordDigest(const Contact& contact);
// The content line of the digest.
std::string DigestLine(const Contact& contact);

// What becomes of a telephone, e-mail or web address that the card has and the record has
// not: it stays (the export cannot tell a value added on the card from one the record
// dropped), or, where the card is known to be as the record was (the sync), a value `had`
// holds and `wanted` lacks was dropped from the record and goes from the card too.
enum class ListValues { Kept, Follow };

// The text with `card` (parsed from it) rewritten where `had` and `wanted` differ (the
// record's values win; a telephone, e-mail or web address only the card has stays, unless
// `lists` says otherwise), its digest set to `wanted`'s and its REV (when it has one) set to
// `now` (a vCard timestamp, 20240501T120000Z). New lines take the card's line ends and
// version.
std::string UpdatedCard(std::string_view text, const Vcard& card, const Contact& had,
                        const Contact& wanted, std::string_view now,
                        ListValues lists = ListValues::Kept);

// The time as REV writes it, UTC.
std::string RevisionNow();

} // namespace convert
