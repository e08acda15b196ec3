// The address book a mail client asks while a user types an address: mutt's and neomutt's
// query_command, aerc's address-book-cmd.
#pragma once

#include "convert/operations.h"

#include <string>

namespace convert {

// Every e-mail address (a labelled line of an information page) of every data file in the
// catalogue whose record's name or attention line, or the address itself, holds the text,
// without regard to case or accents. Prints a first line of text, then one line per address:
// address, a tab, the name in natural order, a tab, the data file's name. Exit code 1, and
// nothing printed, when nothing matches.
int Query(Environment& env, const std::string& text);

// The text in code page 437 brought to lower-case letters without accents, for matching.
std::string FoldedForMatching(std::string_view codePage437);

} // namespace convert
