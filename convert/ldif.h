// LDIF (RFC 2849) as Thunderbird's address book and abook write and read it: one entry per
// contact, its attributes (cn, givenName, sn, mail, telephoneNumber, homePhone, mobile, the
// mozillaHome* address, o, title, description, ...), a value that is not safe ASCII in base64
// ("attr:: ..."), folded lines.
#pragma once

#include "convert/contact.h"
#include "convert/text_start.h"

#include <string>
#include <string_view>
#include <vector>

namespace convert {

// The contacts of the entries; what is passed over (a value given by URL, a line that is not
// an attribute) is told in `problems`.
std::vector<Contact> ContactsFromLdif(std::string_view text, std::vector<std::string>& problems);

// Takes what an LdifReader reads, in the order of the text.
class LdifSink {
public:
    virtual ~LdifSink() = default;
    // The contact of an entry once it has ended; false stops the reading there.
    virtual bool Take(Contact& contact) = 0;
    // "line 12: ..." for what was passed over.
    virtual void Problem(std::string text) = 0;
};

// ContactsFromLdif of a text given a block at a time, each block wherever it ends: no more is
// held than the entry being read.
class LdifReader {
public:
    explicit LdifReader(LdifSink& sink) : sink_(sink) {}
    // False once the sink has stopped the reading. Pre: Finish has not been called.
    bool Feed(std::string_view block);
    // The end of the text.
    bool Finish();

    // An entry as it is read.
    struct Entry {
        std::vector<std::pair<std::string, std::string>> values; // attribute (lower case), value
        int line = 0;
    };

private:
    void Physical(std::string_view line);
    void Logical(const std::string& line);
    void EndEntry();

    LdifSink& sink_;
    bool stopped_ = false;
    TextStart start_;
    bool started_ = false;
    std::string carry_; // a line the last block did not end
    std::string logical_;
    bool hasLogical_ = false;
    Entry entry_;
    int number_ = 0;
    bool anyContact_ = false;
};

// Whether the text begins as LDIF does: a "version:" or "dn:" line after any comments.
bool LooksLikeLdif(std::string_view text);

// The entry of a contact, ending in a blank line.
std::string LdifOfContact(const Contact& contact);

} // namespace convert
