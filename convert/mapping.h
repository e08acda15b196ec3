// Between contacts and the records of a data file: the eight fields of 37 characters in code
// page 437, the quick sort codes the categories become, and the information page that holds
// what of a note the notes lines cannot.
#pragma once

#include "convert/contact.h"
#include "records/record_model.h"

#include <string>
#include <vector>

namespace convert {

// What a conversion changed or could not keep, one line each, for the report.
struct Report {
    std::vector<std::string> changed; // transliterated
    std::vector<std::string> lost;    // characters left out, texts cut, values without a place
    std::vector<std::string> refused; // contacts not imported
};

// A category of the import and the code word it became.
struct CategoryCode {
    std::string category; // UTF-8, as in the file
    std::string word;     // up to five capitals and digits
};

// The quick sort codes of a set of contacts: one per category (in the order first met), at
// most 40. A word exported with the category (X-TESSALY-CODES) is kept; otherwise the first
// five letters and digits of the category in capitals, made unique with a digit.
std::vector<CategoryCode> CodesOfCategories(const std::vector<Contact>& contacts, Report& report);

struct ImportedRecord {
    records::ContactRecord record;
    bool hasPage = false;
    records::InfoRecord page; // its key is set when the set's name order is known
};

// The name a contact's record gets, in natural order and still in UTF-8: the formatted name,
// else the given, middle and family names, else the organisation.
std::string NaturalNameOf(const Contact& contact);
// The same as a view: of the contact's own field, or of `joined` when the name is put together.
std::string_view NaturalNameOf(const Contact& contact, std::string& joined);

// The record of a contact, its name in `order`. The codes of its categories come first in the
// notes lines, then the first line of its note; the further lines of the note go to its
// information page (and the second notes line then begins with "info"). Empty name: nothing,
// told as refused.
bool RecordOfContact(const Contact& contact, records::NameOrder order,
                     const std::vector<CategoryCode>& codes, ImportedRecord& out, Report& report);

// The contact of a record of a set: the name in natural order, the codes it carries as
// categories (`codes` are the set's code entries), the notes lines and its page as the note.
Contact ContactOfRecord(const records::ContactRecord& record, records::NameOrder order,
                        const std::vector<records::CodeEntry>& codes,
                        const records::InfoRecord* page);

// The same with the set's codes as CategoryCodesOfSet gives them, made once for a set.
Contact ContactOfRecord(const records::ContactRecord& record, records::NameOrder order,
                        const std::vector<CategoryCode>& codes, const records::InfoRecord* page);

// The categories of a set's code entries as the export writes them, with their words.
std::vector<CategoryCode> CategoryCodesOfSet(const std::vector<records::CodeEntry>& codes);

// What of a contact a record of the set holds, as the export gives it again: the contact
// imported into a record (with the set's codes) and that record exported.
Contact ContactThroughRecord(const Contact& contact, records::NameOrder order,
                             const std::vector<records::CodeEntry>& codes);

// A UID for the record that stays the same while its name and attention do: the record's
// identity on disk.
std::string StableUid(const records::ContactRecord& record, records::NameOrder order);

} // namespace convert
