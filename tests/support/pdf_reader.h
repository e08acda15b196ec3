// Reads a PDF back with poppler's tools (poppler-utils): what each page says, where each word
// lies, the page sizes and the fonts, so that tests check what the pages show rather than
// the bytes of a document.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

struct PdfWord {
    int page = 0; // from 1
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    std::string text;
};

struct PdfPageSize {
    double width = 0, height = 0;
};

class PdfReader {
public:
    // Writes the document to a file of its own below `dir` and reads it.
    PdfReader(const std::string& pdf, const std::filesystem::path& dir);

    const std::vector<PdfWord>& words() const { return words_; }
    const std::vector<PdfPageSize>& pages() const { return pages_; }
    // The page count pdfinfo gives.
    int PageCount() const;
    // The page as `pdftotext -layout` lays it out at a fixed pitch (points per character),
    // trailing blanks of each line dropped.
    std::vector<std::string> Layout(int page, double pitchPoints) const;
    // The names of the fonts the document uses, without their subset prefixes.
    std::vector<std::string> Fonts() const;
    // The words with this text, in reading order.
    std::vector<PdfWord> Find(const std::string& text) const;

private:
    std::filesystem::path path_;
    std::vector<PdfWord> words_;
    std::vector<PdfPageSize> pages_;
};

// What a command printed on its standard output; fails the test when it did not succeed.
std::string CommandOutput(const std::string& command);

} // namespace testsupport
