// Label and envelope printing from the print screen: the label menu, the five stock formats
// and the print run over every record with a quantity.
#pragma once

#include "records/printer_settings.h"
#include "state/program.h"

#include <string>

namespace print_screen {

// The label menu and at most one print run. Every record whose quantity is not 0 is
// printed, in table order, as many times as its quantity says; the quantities stay.
void PrintLabels(state::Program& p);

// P on the print screen: the menu area cleared, the labels printed, then the print screen's
// panel back and the quantities cleared from the table and the list.
void PrintFromPrintScreen(state::Program& p);

// An attention in title form ("Title: Sales Manager") is printed as its title text under
// the name; any other as "Attn:  " and the text after the address.
bool IsTitleForm(const std::string& attention);
std::string TitleText(const std::string& attention);

} // namespace print_screen
