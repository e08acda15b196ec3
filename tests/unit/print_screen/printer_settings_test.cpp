// The envelope settings file mlstfn.prn: the line written, read back, and what a damaged
// line gives.
#include "records/printer_settings.h"
#include "support/faulty_io.h"
#include "support/storage_rig.h"

#include <gtest/gtest.h>
#include <ostream>

namespace records {
// For failure messages.
std::ostream& operator<<(std::ostream& os, const EnvelopeSettings& s)
{
    // The operator has to stay in the namespace of EnvelopeSettings, where argument-dependent
    // lookup finds it; without it GoogleTest prints the raw bytes of the value.
    os << "{";
    for (const auto& line : s.returnAddress) {
        os << "\"" << line << "\" ";
    }
    return os << "trailer \"" << s.trailer << "\" " << s.returnOffset << "," << s.mailingOffset
              << "," << s.linesToMailing << "," << s.linesBetween << ",\"" << s.pause << "\","
              << s.linesToTrailer << "}";
}
} // namespace records

namespace printingtest {
namespace {

using records::EnvelopeSettings;

EnvelopeSettings Filled()
{
    // Every number and the pause differ from their first values, so an item lost or swapped on the
    // way shows up. The comma inside the second address line checks that quoted commas do not
    // split items, and 999 is the largest offset kept.
    EnvelopeSettings s;
    s.returnAddress = {"Acme Ltd", "2 Side St, Unit 4", "", "Town", "Title: Boss"};
    s.trailer = "Please forward";
    s.returnOffset = 3;
    s.mailingOffset = 999;
    s.linesToMailing = 0;
    s.linesBetween = 12;
    s.pause = "y";
    s.linesToTrailer = 7;
    return s;
}

TEST(PrinterSettingsTest, TheLineAsWrittenAndReadBack)
{
    // Fixes the order of the twelve items: five address lines, trailer, return offset, mailing
    // offset, lines to mailing, lines between, pause, lines to trailer.
    EXPECT_EQ(records::FormatEnvelopeSettings(EnvelopeSettings{}),
              "\"\",\"\",\"\",\"\",\"\",\"\",0,40,6,19,\"N\",5\r\n");
    const EnvelopeSettings s = Filled();
    const std::string line = records::FormatEnvelopeSettings(s);
    EXPECT_EQ(line, "\"Acme Ltd\",\"2 Side St, Unit 4\",\"\",\"Town\",\"Title: Boss\","
                    "\"Please forward\",3,999,0,12,\"y\",7\r\n");
    EXPECT_EQ(records::ParseEnvelopeSettings(line), s);
}

TEST(PrinterSettingsTest, WhatCannotBeStoredIsLeftOut)
{
    EnvelopeSettings s;
    // A quote delimits an item in the file, so it cannot be stored inside one and is dropped.
    s.returnAddress[0] = "Acme \"Best\"";
    s.returnAddress[1] = std::string(40, 'x');
    // Writing drops just the tab and joins the rest. Reading is stricter: a text with a control
    // byte in it is lost whole, as a case of the damaged lines shows.
    s.trailer = "tab\there";
    // Writing moves a number to the nearest end of its range, so -4 becomes 0 and 1000 below
    // becomes 999. Reading does not: a number out of range there gives the first value.
    s.returnOffset = -4;
    s.mailingOffset = 1000;
    s.pause = "Q";
    EXPECT_EQ(records::FormatEnvelopeSettings(s),
              "\"Acme Best\",\"" + std::string(37, 'x') +
                  "\",\"\",\"\",\"\",\"tabhere\",0,999,6,19,\"N\",5\r\n");
}

TEST(PrinterSettingsTest, ADamagedLineGivesTheFirstValuesForWhatItLacks)
{
    const EnvelopeSettings d;
    // Builds an expected result from the first values, so a case names only the fields that the
    // line manages to change.
    auto with = [](auto change) {
        EnvelopeSettings s;
        change(s);
        return s;
    };
    struct Case {
        const char* what;
        std::string bytes;
        EnvelopeSettings expected;
    } cases[] = {
        {"empty", "", d},
        {"only two items", "\"A\",\"B\"", with([](EnvelopeSettings& s) {
             s.returnAddress[0] = "A";
             s.returnAddress[1] = "B";
         })},
        {"a number that is not a number", "\"\",\"\",\"\",\"\",\"\",\"\",x7,12,6,19,\"N\",5\r\n",
         with([](EnvelopeSettings& s) { s.mailingOffset = 12; })},
        {"numbers out of range, negative, quoted",
         "\"\",\"\",\"\",\"\",\"\",\"\",1000,-1,\"3\",2,\"N\",4\r\n", with([](EnvelopeSettings& s) {
             // 1000, -1 and the quoted 3 are all refused, leaving 0, 40 and 6. The items after
             // them are still read from their own places.
             s.linesBetween = 2;
             s.linesToTrailer = 4;
         })},
        {"over-long texts are cut to their fields",
         "\"" + std::string(50, 'a') + "\",\"\",\"\",\"\",\"\",\"" + std::string(70, 'b') +
             "\",0,40,6,19,\"N\",5\r\n",
         with([](EnvelopeSettings& s) {
             // Address lines hold 37 characters and the trailer 56; the excess is cut and the
             // items that follow are not shifted.
             s.returnAddress[0] = std::string(37, 'a');
             s.trailer = std::string(56, 'b');
         })},
        {"no line end", "\"A\",\"\",\"\",\"\",\"\",\"T\",1,2,3,4,\"Y\",5",
         with([](EnvelopeSettings& s) {
             s.returnAddress[0] = "A";
             s.trailer = "T";
             // The new value is built in full before it is assigned, so the two texts set above
             // are carried over.
             s = {s.returnAddress, s.trailer, 1, 2, 3, 4, "Y", 5};
         })},
        {"an unterminated quote ends the line", "\"A\",\"B,1,2,3\r\n",
         with([](EnvelopeSettings& s) { s.returnAddress[0] = "A"; })},
        {"garbage", "\x01\x02\xff\x7f,\x00\x00junk" + std::string("\r\n\x1a"), d},
        {"a control byte or a stray quote in a text",
         "\"A\tB\",x\"y,\"C\",\"\",\"\",\"\",0,40,6,19,\"N\",5\r\n",
         with([](EnvelopeSettings& s) { s.returnAddress[2] = "C"; })},
        {"blanks around items, unquoted texts, a DOS end-of-file byte",
         "  \"A\" , B ,\"\",\"\",\"\",\"\", 7 ,40,6,19, y ,5\x1a", with([](EnvelopeSettings& s) {
             // Blanks around an item are trimmed whether it is quoted or not, and the pause keeps
             // its lower case.
             s.returnAddress[0] = "A";
             s.returnAddress[1] = "B";
             s.returnOffset = 7;
             s.pause = "y";
         })},
        {"a pause other than y or Y", "\"\",\"\",\"\",\"\",\"\",\"\",0,40,6,19,\"yes\",5\r\n", d},
        {"only the first line counts",
         "\"A\",\"\",\"\",\"\",\"\",\"\",0,40,6,19,\"N\",5\r\n\"B\",\"\",\"\",\"\",\"\",\"\",1,1,1,"
         "1,"
         "\"Y\",1\r\n",
         with([](EnvelopeSettings& s) { s.returnAddress[0] = "A"; })},
        {"items past the twelfth are ignored",
         "\"\",\"\",\"\",\"\",\"\",\"\",0,40,6,19,\"N\",5,\"more\",9\r\n", d},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(records::ParseEnvelopeSettings(c.bytes), c.expected);
    }
}

TEST(PrinterSettingsTest, TheFileInTheWorkingDirectory)
{
    testsupport::StorageRig rig;
    // Starts as the opposite of the expected answer, so the read must set it itself.
    bool found = true;
    EXPECT_EQ(records::ReadEnvelopeSettings(*rig.files, found), EnvelopeSettings{});
    EXPECT_FALSE(found);

    ASSERT_EQ(records::SaveEnvelopeSettings(*rig.files, Filled()), platform::Status::Ok);
    EXPECT_EQ(records::ReadEnvelopeSettings(*rig.files, found), Filled());
    EXPECT_TRUE(found);
    EXPECT_EQ(rig.dir.Read("mlstfn.prn"), records::FormatEnvelopeSettings(Filled()));
}

TEST(PrinterSettingsTest, AWriteThatFailsAtAnyCallLeavesTheOldFileWhole)
{
    const std::string old = records::FormatEnvelopeSettings(EnvelopeSettings{});
    // Fails the first call of the save, then the second, and so on. The loop ends at the first k
    // that is beyond the calls a save makes, where nothing fails and the save must succeed.
    for (int k = 1;; ++k) {
        SCOPED_TRACE(k);
        auto io = std::make_shared<testsupport::FaultyIo>();
        testsupport::RigOptions options;
        options.io = io;
        testsupport::StorageRig rig(options);
        rig.dir.Write("mlstfn.prn", old);
        // Reset after the rig and the old file are set up, so that k counts from the first call of
        // the save.
        io->calls = 0;
        io->failAt = k;
        const platform::FileStatus status = records::SaveEnvelopeSettings(*rig.files, Filled());
        const std::string now = rig.dir.Read("mlstfn.prn");
        if (io->fired == 0) {
            EXPECT_EQ(status, platform::Status::Ok);
            EXPECT_EQ(now, records::FormatEnvelopeSettings(Filled()));
            break;
        }
        // The old line or the new one whole; a failure once the new file took the name (its
        // directory not synced) is still told as a failure.
        const std::string written = records::FormatEnvelopeSettings(Filled());
        EXPECT_TRUE(now == old || now == written) << now;
        // Checked in one direction only: Ok promises the new line, while a failure may leave
        // either one.
        if (status == platform::Status::Ok) {
            EXPECT_EQ(now, written);
        }
        EXPECT_EQ(rig.dir.Listing(), "mlstfn.prn\n") << "no temporary file is left";
    }
}

} // namespace
} // namespace printingtest
