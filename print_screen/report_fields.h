// The report field list of the print screen: the field labels with their on/off flags in
// the record list's place, from which the custom report takes its fields.
#pragma once

#include "state/program.h"

namespace print_screen {

// C on the print screen (also in the list: drawn afresh, label counts cleared).
void OpenReportFieldList(state::Program& p);
// Enter in the list: the highlighted field's flag turns over and the bar moves on.
void ToggleReportField(state::Program& p);
// Down in the list: the bar stops at the last field.
void ReportBarDown(state::Program& p);
// Q in the list: the records come back.
void CloseReportFieldList(state::Program& p);
// P in the list: the custom report, then the records come back.
void PrintReport(state::Program& p);
// Every flag to `flag`.
void SetAllReportFlags(state::Program& p, state::ReportFlag flag);

} // namespace print_screen
