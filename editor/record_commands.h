// The record commands of the edit screen (add, copy, edit, delete, switch the name order)
// and the edit-entry step of find and replace.
#pragma once

#include "state/program.h"

#include <string_view>

namespace editor {

// A, C and Enter: the record editor on a new, copied or highlighted record; saving stores it,
// edits its information page when it is an information entry and sorts the table.
void AddRecord(state::Program& p);
void CopyRecord(state::Program& p);
// The empty row below the last record (after a deletion) is neither edited nor deleted; an
// empty table is edited as slot 1.
void EditRecord(state::Program& p);
// D: deletes the highlighted record after a Y.
void DeleteRecord(state::Program& p);
// O: the names to the other form, the table sorted and saved in its new form, then the
// file's catalogue entry takes the new order. A save that fails leaves everything as it was.
void SwitchNameOrder(state::Program& p);

// The edit-entry step of find and replace: shows record `slot` with `word` marked in field
// row `fieldRow`, asks whether to edit it and, on Y, edits fields 2..8 and then its page; the
// change goes straight to the source file on disk. Returns the answer, 'Y' or 'N'.
char EditFoundEntry(state::Program& p, int slot, int fieldRow, std::string_view fieldText,
                    std::string_view word);

} // namespace editor
