// The envelope settings parser and loader on any bytes. The input is parsed as it is, then
// written as mlstfn.prn in the working directory, read the way the envelope dialog reads it
// and saved again.
//
// Whatever the bytes, the settings are usable: texts within their fields without control
// bytes or double quotes, numbers 0 to 999, a pause of Y, y or N. They read back the same once
// written, and the save leaves only the file.
#include "fuzz_support.h"
#include "records/printer_settings.h"

#include <algorithm>

namespace {

using fuzzsupport::Require;
using records::EnvelopeSettings;

bool Storable(const std::string& text, std::size_t width)
{
    return text.size() <= width && std::none_of(text.begin(), text.end(), [](char c) {
               return static_cast<unsigned char>(c) < 32 || c == 127 || c == '"';
           });
}

bool InRange(int n)
{
    return n >= 0 && n <= records::MaxSettingNumber;
}

void CheckUsable(const EnvelopeSettings& s)
{
    for (const auto& line : s.returnAddress) {
        Require(Storable(line, records::ReturnLineWidth), "a return address line cannot be kept");
    }
    Require(Storable(s.trailer, records::TrailerWidth), "the trailer cannot be kept");
    Require(InRange(s.returnOffset) && InRange(s.mailingOffset) && InRange(s.linesToMailing) &&
                InRange(s.linesBetween) && InRange(s.linesToTrailer),
            "a number outside 0 to 999");
    Require(s.pause == "Y" || s.pause == "y" || s.pause == "N", "a pause other than Y, y or N");
    Require(records::ParseEnvelopeSettings(records::FormatEnvelopeSettings(s)) == s,
            "settings do not read back the same once written");
}

void Check(testsupport::StorageRig& rig, const std::string& bytes)
{
    const EnvelopeSettings parsed = records::ParseEnvelopeSettings(bytes);
    CheckUsable(parsed);

    rig.dir.Write(records::PrinterSettingsFileName, bytes);
    platform::FileService& files = *rig.files;
    bool found = false;
    const EnvelopeSettings read = records::ReadEnvelopeSettings(files, found);
    Require(found, "the file was not found");
    // The first 4096 bytes are read: far more than any line the program writes.
    Require(read == records::ParseEnvelopeSettings(bytes.substr(0, 4096)),
            "the file does not read as its bytes parse");

    Require(records::SaveEnvelopeSettings(files, read) == platform::Status::Ok,
            "the settings could not be saved");
    Require(fuzzsupport::ReadHostFile(rig.dir.path() / records::PrinterSettingsFileName) ==
                records::FormatEnvelopeSettings(read),
            "the file saved is not the line of the settings");
    Require(records::ReadEnvelopeSettings(files, found) == read,
            "the file saved does not read back as saved");
    fuzzsupport::RequireOnly(rig, {records::PrinterSettingsFileName});
}

} // namespace

TESSALY_FUZZ_TARGET(Check)
