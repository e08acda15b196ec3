// Builds the help file and the man page from the manual's text; fails with the line of the
// first breach of the format, so that a text that does not fit the help file never ships.
//
// Usage: make_manual TEXT HELP_FILE MAN_PAGE VERSION INSTALLED_HELP_FILE
#include "tools/manual_source.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

bool WriteWhole(const std::string& path, const std::string& bytes)
{
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::cerr << "usage: make_manual TEXT HELP_FILE MAN_PAGE VERSION INSTALLED_HELP_FILE\n";
        return 2;
    }
    const std::string source = argv[1];
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        std::cerr << source << ": cannot be read\n";
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    std::vector<tools::ManualPage> pages;
    tools::ManualError error;
    if (!tools::ParseManual(text, pages, error)) {
        std::cerr << source << ":" << error.line << ": error: " << error.message << "\n";
        return 1;
    }
    const tools::ManPageFacts facts{argv[4], argv[5]};
    if (!WriteWhole(argv[2], tools::HelpFileBytes(pages)) ||
        !WriteWhole(argv[3], tools::ManPage(pages, facts))) {
        std::cerr << "make_manual: cannot write " << argv[2] << " or " << argv[3] << "\n";
        return 1;
    }
    return 0;
}
