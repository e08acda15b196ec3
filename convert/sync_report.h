// How the sync's report shows the parts of a contact.
#pragma once

#include "convert/card_update.h"
#include "convert/contact.h"

#include <ostream>
#include <string>
#include <vector>

namespace convert::syncing {

const char* PartName(CardPart part);
std::string Joined(const std::vector<std::string>& parts, const char* between);
// A part of a contact as the report shows it.
std::string PartText(const Contact& c, CardPart part);
void Section(std::ostream& out, const std::string& title, const std::vector<std::string>& lines);

} // namespace convert::syncing
