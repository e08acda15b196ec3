/*
 * Answers the two command-line requests about label sheets and turns each outcome into an exit
 * status: 0 when done, 1 when the request failed, 2 when it lacked a name or would have written to
 * a terminal. The words after the command are joined into one text, so a sheet name with blanks
 * needs no quotes. The listing and the PDF go to standard output and complaints to standard error,
 * which keeps a piped sheet free of messages.
 */
#include "platform/print/label_sheet_commands.h"

#include "platform/label_commands.h"
#include "platform/posix_devices.h"
#include "platform/print/label_templates.h"
#include "platform/print/printer_pdf_render.h"
#include "platform/printer_io.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <unistd.h>

namespace platform {

namespace {

// The arguments after the command as one text, blank between.
std::string Rest(int argc, char** argv)
{
    std::string text;
    for (int k = 2; k < argc; ++k) {
        // Tested on the text, not on k, so that empty leading arguments put no blank in front.
        if (!text.empty()) {
            text += ' ';
        }
        text += argv[k];
    }
    return text;
}

const char* ShapeName(LabelShape shape)
{
    switch (shape) {
    case LabelShape::Rectangle:
        return "rectangle";
    case LabelShape::Round:
        return "round";
    case LabelShape::Ellipse:
        return "oval";
    case LabelShape::Cd:
        return "CD";
    }
    return "";
}

int List(const std::string& text)
{
    const SheetListing listing = ListLabelSheets(text);
    if (!listing.problem.empty()) {
        std::fprintf(stderr, "tessaly: %s\n", listing.problem.c_str());
        return 1;
    }
    if (listing.sheets.empty()) {
        std::fprintf(stderr, "tessaly: no label sheet matches \"%s\"\n", text.c_str());
        return 1;
    }
    // sameAs runs parallel to sheets, so one index serves both.
    for (std::size_t k = 0; k < listing.sheets.size(); ++k) {
        const LabelSheet& s = listing.sheets[k];
        std::string about = s.description;
        if (!listing.sameAs[k].empty()) {
            about += (about.empty() ? "" : " ") + std::string("(as ") + listing.sameAs[k] + ")";
        }
        // Sizes are kept in points; dividing by MmPoints prints millimetres.
        std::printf("%-26s %4zu on %-10s %-9s %6.1f x %5.1f mm  %s\n", s.name.c_str(),
                    s.labels.size(), s.paper.c_str(), ShapeName(s.shape), s.width / MmPoints,
                    s.height / MmPoints, about.c_str());
    }
    return 0;
}

int TestSheet(const std::string& named)
{
    const HostSettings settings = LoadHostSettings();
    // A name on the command line wins over the one in the settings.
    const std::string name = named.empty() ? settings.printer.page.labelSheet : named;
    if (name.empty()) {
        std::fputs("tessaly: no label sheet: set \"label sheet = BRAND PART\" in tessaly.ini, "
                   "or name one after --label-test-sheet\n",
                   stderr);
        return 2;
    }
    // Refused before the database is read, as binary PDF data would garble a terminal.
    if (::isatty(STDOUT_FILENO) == 1) {
        std::fputs("tessaly: the test sheet is a PDF: send it to a file or a printer "
                   "(tessaly --label-test-sheet > sheet.pdf, or | lp)\n",
                   stderr);
        return 2;
    }
    const SheetFound found = FindLabelSheet(name);
    if (!found.sheet) {
        std::fprintf(stderr, "tessaly: %s\n", found.problem.c_str());
        return 1;
    }
    const PdfRun drawn = RenderLabelTestSheet(*found.sheet, settings.printer.page);
    if (!drawn.ok) {
        std::fprintf(stderr, "tessaly: the test sheet could not be drawn: %s\n",
                     drawn.error.c_str());
        return 1;
    }
    // The PDF is complete before its first byte goes out, so a failed lookup or drawing leaves
    // standard output empty.
    if (!WriteWhole(STDOUT_FILENO, drawn.pdf)) {
        std::perror("tessaly: standard output");
        return 1;
    }
    return 0;
}

} // namespace

std::optional<int> RunLabelSheetCommand(int argc, char** argv)
{
    // argv[1] is read below, so it has to exist.
    if (argc < 2) {
        return std::nullopt;
    }
    const std::string_view command = argv[1];
    if (command == ListCommand) {
        return List(Rest(argc, argv));
    }
    if (command == TestSheetCommand) {
        return TestSheet(Rest(argc, argv));
    }
    return std::nullopt;
}

} // namespace platform
