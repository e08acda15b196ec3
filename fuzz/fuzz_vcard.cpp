// The vCard reader on any bytes, as a file given to tessaly-convert import.
//
// Every value comes out as valid UTF-8; every card maps to a record of code page 437 text
// without control bytes whose second notes line begins with "info" exactly when the record
// has a page; and a value written by the exporter (escaped and folded) reads back as it was.
#include "convert/code_page.h"
#include "convert/mapping.h"
#include "convert/vcard.h"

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

void CheckRecord(const convert::ImportedRecord& r)
{
    for (int n = 1; n <= records::FieldCount; ++n) {
        for (const char ch : r.record.FieldText(n).View()) {
            Require(static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7F,
                    "a control byte in a record field");
        }
    }
    const std::string mark(r.record.Notes2Text().View().substr(0, 4));
    const bool info = (mark[0] | 0x20) == 'i' && (mark[1] | 0x20) == 'n' &&
                      (mark[2] | 0x20) == 'f' && (mark[3] | 0x20) == 'o';
    Require(info == r.hasPage, "the info mark and the page disagree");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const convert::VcardText text = convert::ParseVcards(bytes);
    std::vector<convert::Contact> contacts;
    for (const auto& card : text.cards) {
        for (const auto& p : card.properties) {
            Require(convert::IsValidUtf8(p.value), "a value that is not UTF-8");
            // What the exporter writes of this text reads back unchanged.
            std::string plain = convert::UnescapeText(p.value);
            plain.erase(std::remove(plain.begin(), plain.end(), '\r'), plain.end());
            const std::string again = "BEGIN:VCARD\r\n" +
                                      convert::FoldedLine("NOTE:" + convert::EscapeText(plain)) +
                                      "END:VCARD\r\n";
            const convert::VcardText back = convert::ParseVcards(again);
            Require(back.cards.size() == 1 && back.cards[0].properties.size() == 1 &&
                        convert::UnescapeText(back.cards[0].properties[0].value) == plain,
                    "an exported value reads back changed");
        }
        contacts.push_back(convert::ContactFromVcard(card));
    }
    convert::Report report;
    const auto codes = convert::CodesOfCategories(contacts, report);
    Require(codes.size() <= std::size_t(records::MaxRecords), "more than 40 codes");
    for (const auto& c : contacts) {
        for (const auto order : {records::NameOrder::First, records::NameOrder::Last}) {
            convert::ImportedRecord r;
            if (convert::RecordOfContact(c, order, codes, r, report)) {
                CheckRecord(r);
            }
        }
    }
    return 0;
}
