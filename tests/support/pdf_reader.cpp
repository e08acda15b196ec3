/*
 * Hands a PDF to the poppler command line tools and parses what they print. The constructor saves
 * the document and fills the word and page lists from one run of pdftotext, and Find searches that
 * word list. PageCount, Layout and Fonts start a tool again on the saved file at each call, so it
 * must stay in place while the reader is in use. Each tool runs through CommandOutput, which fails
 * the test on an error but still returns what was printed.
 */
#include "support/pdf_reader.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <sys/wait.h>

namespace testsupport {

namespace {

// The quotes keep a path with blanks as one word for the shell that popen starts. The path itself
// must hold no single quote.
std::string Quoted(const std::filesystem::path& path)
{
    return "'" + path.string() + "'";
}

} // namespace

std::string CommandOutput(const std::string& command)
{
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run " << command;
        return out;
    }
    char buffer[4096];
    std::size_t n = 0;
    // The output is read to its end before pclose, so the command is not cut off while still
    // writing.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        out.append(buffer, n);
    }
    const int status = ::pclose(pipe);
    // A tool that is not installed shows up here, as a failing exit code of the shell; popen
    // itself succeeds in that case.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << command << " failed (poppler-utils must be installed: scripts/deps.sh)";
    }
    return out;
}

PdfReader::PdfReader(const std::string& pdf, const std::filesystem::path& dir)
    : path_(dir / "run.pdf")
{
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before pdftotext opens it.
    std::ofstream(path_, std::ios::binary) << pdf;
    const std::string html = CommandOutput("pdftotext -bbox " + Quoted(path_) + " -");
    const std::regex page(R"re(<page width="(-?[0-9.]+)" height="(-?[0-9.]+)">)re");
    const std::regex word(
        R"re(<word xMin="(-?[0-9.]+)" yMin="(-?[0-9.]+)" xMax="(-?[0-9.]+)" yMax="(-?[0-9.]+)">([^<]*)</word>)re");
    std::istringstream lines(html);
    std::string line;
    std::smatch m;
    while (std::getline(lines, line)) {
        if (std::regex_search(line, m, page)) {
            pages_.push_back({std::stod(m[1]), std::stod(m[2])});
        } else if (std::regex_search(line, m, word)) {
            // A page's line comes before its words, so the number of pages seen so far is the
            // word's page, counted from 1. The text is kept as printed, with no HTML escapes
            // undone.
            words_.push_back({int(pages_.size()), std::stod(m[1]), std::stod(m[2]), std::stod(m[3]),
                              std::stod(m[4]), m[5]});
        }
    }
}

int PdfReader::PageCount() const
{
    const std::string info = CommandOutput("pdfinfo " + Quoted(path_));
    std::smatch m;
    const std::regex pages(R"(Pages:\s+([0-9]+))");
    // Without a "Pages:" line the result is -1, which no real count equals.
    return std::regex_search(info, m, pages) ? std::stoi(m[1]) : -1;
}

std::vector<std::string> PdfReader::Layout(int page, double pitchPoints) const
{
    const std::string text = CommandOutput(
        "pdftotext -layout -fixed " + std::to_string(pitchPoints) + " -f " + std::to_string(page) +
        " -l " + std::to_string(page) + " " + Quoted(path_) + " -");
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // pdftotext ends a page with a form feed, which would otherwise remain as a line of its
        // own.
        while (!line.empty() && (line.back() == ' ' || line.back() == '\f')) {
            line.pop_back();
        }
        lines.push_back(line);
    }
    // Only empty lines at the end go; those above and between the text stay, so an index still
    // tells the line on the page.
    while (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    return lines;
}

std::vector<std::string> PdfReader::Fonts() const
{
    const std::string table = CommandOutput("pdffonts " + Quoted(path_));
    std::vector<std::string> fonts;
    std::istringstream in(table);
    std::string line;
    for (int row = 0; std::getline(in, line); ++row) {
        // The first two rows of the table are its headings and the dashes below them.
        if (row < 2 || line.empty()) {
            continue;
        }
        std::string name = line.substr(0, line.find(' '));
        // An embedded subset named "ABCDEF+Courier" is listed as "Courier".
        if (const auto plus = name.find('+'); plus != std::string::npos) {
            name = name.substr(plus + 1);
        }
        fonts.push_back(name);
    }
    return fonts;
}

std::vector<PdfWord> PdfReader::Find(const std::string& text) const
{
    std::vector<PdfWord> found;
    for (const PdfWord& w : words_) {
        if (w.text == text) {
            found.push_back(w);
        }
    }
    return found;
}

} // namespace testsupport
