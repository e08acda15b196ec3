// The envelope settings file "mlstfn.prn" in the working directory: one line of twelve
// items, the five return address lines, the trailer, the return and mailing address
// offsets, the lines to the mailing address, the lines between envelopes, the pause answer
// and the lines to the trailer, e.g. "","","","","","",0,40,6,19,"N",5 followed by CR LF.
#pragma once

#include "platform/file_service.h"

#include <array>
#include <string>

namespace records {

constexpr const char* PrinterSettingsFileName = "mlstfn.prn";

// The widths the dialog edits: a return address line is a record field, the trailer is
// longer, the numbers have three digits.
constexpr std::size_t ReturnLineWidth = 37;
constexpr std::size_t TrailerWidth = 56;
constexpr int MaxSettingNumber = 999;

struct EnvelopeSettings {
    std::array<std::string, 5> returnAddress; // R1..R5; R5 is its attention or title line
    std::string trailer;
    int returnOffset = 0;    // blanks before each return address line
    int mailingOffset = 40;  // blanks before each mailing address line
    int linesToMailing = 6;  // blank lines between the two addresses
    int linesBetween = 19;   // blank lines after each envelope
    std::string pause = "N"; // "Y" or "y": wait for a key after each envelope
    int linesToTrailer = 5;  // blank lines between the mailing address and the trailer

    bool operator==(const EnvelopeSettings&) const = default;
};

// Reads the line item by item. What a damaged line lacks takes the value of a first use:
// a missing item, a number that is not 0 to 999, a text with a control byte or a double
// quote in it, an unterminated quote (and everything after it). A text longer than its field is cut
// to it; a pause other than y or Y is "N". Blanks around items, a missing line end, further lines
// and DOS end-of-file bytes are accepted.
EnvelopeSettings ParseEnvelopeSettings(const std::string& bytes);
// The line as written, CR LF at its end. A double quote cannot be stored in the line (it has
// no escape), so texts are written without any (the dialog refuses them at typing), and
// without control bytes; texts are cut to their fields and numbers kept to 0 to 999.
std::string FormatEnvelopeSettings(const EnvelopeSettings& settings);

// The settings of the file; those of a first use when there is none or it cannot be read.
// `found` tells whether the file exists.
EnvelopeSettings ReadEnvelopeSettings(platform::FileService& files, bool& found);
// Writes the file anew through the safe replace; returns the status (Ok when written).
// Nothing is reported here.
[[nodiscard]] platform::FileStatus SaveEnvelopeSettings(platform::FileService& files,
                                                        const EnvelopeSettings& settings);

} // namespace records
