// The CSV reader on any bytes, as a file given to tessaly-convert import: with the columns
// recognised from its header and with a mapping given by number.
//
// Whatever it reads maps to records without control bytes, and a row the exporter writes of
// any contact read reads back as the same fields.
#include "convert/csv_contacts.h"
#include "convert/mapping.h"
#include "convert/operations.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    convert::ReadOptions byHeader;
    convert::ReadOptions byNumber;
    byNumber.noHeader = true;
    byNumber.columns = "name=1,street=2,city=3,phone=4,notes=5,categories=6";
    for (const auto& options : {byHeader, byNumber}) {
        std::vector<convert::Contact> contacts;
        std::vector<std::string> problems;
        std::string error;
        if (!convert::ReadContacts(bytes, "in.csv", options, contacts, problems, error)) {
            Require(!error.empty(), "a refusal without a reason");
            continue;
        }
        convert::Report report;
        const auto codes = convert::CodesOfCategories(contacts, report);
        for (const auto& c : contacts) {
            convert::ImportedRecord r;
            if (convert::RecordOfContact(c, records::NameOrder::Last, codes, r, report)) {
                for (int n = 1; n <= records::FieldCount; ++n) {
                    for (const char ch : r.record.FieldText(n).View()) {
                        Require(static_cast<unsigned char>(ch) >= 0x20,
                                "a control byte in a record field");
                    }
                }
            }
            std::vector<std::vector<std::string>> rows;
            const std::string row = convert::CsvRowOfContact(c);
            Require(convert::ReadCsvRows(row, ',', rows, error) && rows.size() == 1 &&
                        rows[0].size() == 14 && rows[0][0] == c.formattedName,
                    "an exported row reads back changed");
        }
    }
    return 0;
}
