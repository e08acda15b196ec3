// A data file set as the export and the sync read it: its records, its codes, its name order
// and the bytes of its information file, each file read once.
#pragma once

#include "convert/command_support.h"
#include "convert/contact.h"
#include "convert/mapping.h"
#include "records/record_model.h"

#include <string>
#include <vector>

namespace convert {

struct SetContents {
    std::string name; // in capitals
    records::NameOrder order = records::NameOrder::First;
    std::vector<records::ContactRecord> records; // every record of the .cif, in its order
    std::vector<records::CodeEntry> codes;       // as loaded: at most 40
    std::size_t codesAside = 0; // codes past the 40 the code file holds (kept in it, unread)
    std::string pages;          // the .inf as it is (empty when missing)
    // Made by Prepare from the codes and the pages: the categories of the codes, the keys of
    // the first 40 pages (blanks at their ends removed).
    std::vector<CategoryCode> categoryCodes;
    std::vector<std::string> pageKeys;

    // To be called once the codes and the pages are in.
    void Prepare();

    // The record's information page: the first of the first 40 pages with its key, as the
    // program finds it; false when it has none.
    bool PageOf(const records::ContactRecord& record, records::InfoRecord& page) const;
    // Which page of the file that is; -1 for none.
    int PageIndexOf(const records::ContactRecord& record) const;
    // The contact the export gives of a record (its page read when its notes say it has one).
    Contact ContactOf(const records::ContactRecord& record) const;
};

// The set `name` (in capitals) of the data directory; false, told on the error stream or
// through the notices, when it has no record file or a file cannot be read whole.
bool ReadSetContents(Environment& env, Tables& t, const std::string& name, SetContents& set);

// A record with no name is not a contact: the export and the sync pass it over.
bool HasNoName(const records::ContactRecord& record);

} // namespace convert
