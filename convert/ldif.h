// LDIF (RFC 2849) as Thunderbird's address book and abook write and read it: one entry per
// contact, its attributes (cn, givenName, sn, mail, telephoneNumber, homePhone, mobile, the
// mozillaHome* address, o, title, description, ...), a value that is not safe ASCII in base64
// ("attr:: ..."), folded lines.
#pragma once

#include "convert/contact.h"

#include <string>
#include <string_view>
#include <vector>

namespace convert {

// The contacts of the entries; what is passed over (a value given by URL, a line that is not
// an attribute) is told in `problems`.
std::vector<Contact> ContactsFromLdif(std::string_view text, std::vector<std::string>& problems);

// Whether the text begins as LDIF does: a "version:" or "dn:" line after any comments.
bool LooksLikeLdif(std::string_view text);

// The entry of a contact, ending in a blank line.
std::string LdifOfContact(const Contact& contact);

} // namespace convert
