// The screen changes the command loop performs itself: between the edit, sort and print
// screens, the category list and the report field list, the review of a record, the label
// count, the name order switch.
#pragma once

#include "shell/program.h"

namespace shell {

// Edit screen to sort screen (S). Returns false, staying on the edit screen, when the open
// file had changes that could not be saved.
bool EditToSort(Program& p);
void PrintToSort(Program& p);
bool EditToPrint(Program& p);
void SortToPrint(Program& p);
// Q on the sort and print screens: the open data file is loaded again from disk.
void BackToEdit(Program& p);

void OpenCategoryListForSearch(Program& p);  // R
void OpenCategoryListForReplace(Program& p); // F
void CloseCategoryList(Program& p);
void OpenReportFieldList(Program& p); // C on the print screen
void CloseReportFieldList(Program& p);
void ToggleReportField(Program& p);

void ReviewRecord(Program& p);    // Enter on the sort screen
void AskLabelCount(Program& p);   // Enter on the print screen
void SwitchNameOrder(Program& p); // O

// The list position and the code list position back to the top.
void ResetListPosition(Program& p);
void ResetCodeListPosition(Program& p);
void RedrawList(Program& p);

// The last catalogue entry that names the file (without regard to case), or 0.
int FindCatalogueEntry(const Program& p, const std::string& name);

// BASIC-style value of the number at the start of a text: blanks are skipped, reading stops
// at the first character that is not a digit; 0 when there is none.
long LeadingNumber(const std::string& text);

} // namespace shell
