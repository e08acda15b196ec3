/*
 * Follows a print run byte by byte as a line printer would and places each printed character at a
 * position in points. Run reads the bytes and works through Command, NextPage and Print, which
 * share the page, the line, the position on it and the modes; these stay for the next call of Run.
 */
#include "platform/print_run.h"

#include "platform/cp437.h"
#include "platform/label_sheet.h"

#include <algorithm>

namespace platform {

namespace {

constexpr unsigned char Lf = 10;
constexpr unsigned char Ff = 12;
constexpr unsigned char Cr = 13;
constexpr unsigned char Si = 15;
constexpr unsigned char Dc2 = 18;
constexpr unsigned char Esc = 27;
constexpr unsigned char Del = 127;

// 72 / 10 gives 7.2 points for a normal character, 72 / 17.1 about 4.21 for a condensed one.
constexpr double PicaPoints = PointsPerInch / PicaPerInch;
constexpr double CondensedPoints = PointsPerInch / CondensedPerInch;

} // namespace

int PrintedPage::PrintedLines() const
{
    for (std::size_t l = lines.size(); l > 0; --l) {
        if (!lines[l - 1].empty()) {
            return int(l);
        }
    }
    return 0;
}

void LinePrinter::Run(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == Esc) {
            // The command byte is taken here, so it never prints; an ESC at the very end does
            // nothing.
            if (++i < bytes.size()) {
                Command(static_cast<unsigned char>(bytes[i]));
            }
        } else if (b == Cr) {
            x_ = 0;
        } else if (b == Lf) {
            x_ = 0;
            // line_ is at least 1 after the step, so a linesPerPage_ of 0 never matches and the
            // page goes on.
            if (++line_ == linesPerPage_) {
                NextPage();
            }
        } else if (b == Ff) {
            NextPage();
        } else if (b == Si) {
            mode_.condensed = true;
        } else if (b == Dc2) {
            mode_.condensed = false;
        } else if (b >= ' ' && b != Del) {
            Print(b);
        }
    }
}

void LinePrinter::BreakPage()
{
    // The last test catches text printed on the first line and followed by CR, which leaves line_
    // and x_ at 0.
    if (line_ > 0 || x_ > 0 || (pages_ != nullptr && pages_->size() > page_)) {
        NextPage();
    }
}

void LinePrinter::Command(unsigned char code)
{
    if (code == Si) {
        mode_.condensed = true;
    } else if (code == 'E') {
        mode_.emphasized = true;
    } else if (code == 'F') {
        mode_.emphasized = false;
    }
}

void LinePrinter::NextPage()
{
    ++page_;
    line_ = 0;
    x_ = 0;
}

void LinePrinter::Print(unsigned char byte)
{
    const double width = mode_.condensed ? CondensedPoints : PicaPoints;
    // Spaces only move x_, so a page of nothing but spaces is not stored. page_ can run ahead of
    // the list, and resize fills the skipped pages with empty ones.
    if (byte != ' ' && pages_ != nullptr) {
        if (pages_->size() <= page_) {
            pages_->resize(page_ + 1);
        }
        PrintedPage& page = (*pages_)[page_];
        page.lines.resize(
            std::max(page.lines.size(), std::size_t(std::max(linesPerPage_, line_ + 1))));
        page.lines[std::size_t(line_)].push_back(
            {x_, width, Cp437ToUnicode(byte), mode_.emphasized});
        page.widest = std::max(page.widest, x_ + width);
        widest_ = std::max(widest_, x_ + width);
    }
    x_ += width;
}

PrintMode ModeAfter(std::string_view bytes, PrintMode start)
{
    // With no pages to fill, the run only moves the position and switches the modes.
    LinePrinter printer(start, SheetLines, nullptr);
    printer.Run(bytes);
    return printer.Mode();
}

std::optional<std::pair<double, double>> EnvelopePage(Paper paper)
{
    switch (paper) {
    case Paper::Number10:
        return std::pair{9.5 * PointsPerInch, 4.125 * PointsPerInch};
    case Paper::DL:
        return std::pair{220 * MmPoints, 110 * MmPoints};
    case Paper::C5:
        return std::pair{229 * MmPoints, 162 * MmPoints};
    case Paper::Monarch:
        return std::pair{7.5 * PointsPerInch, 3.875 * PointsPerInch};
    case Paper::Letter:
    case Paper::A4:
    case Paper::Labels:
        break;
    }
    return std::nullopt;
}

} // namespace platform
