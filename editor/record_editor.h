// The record editor: one record in the detail area (rows 1..8) edited field by field, or
// the twelve lines of the information page over the list window.
#pragma once

#include "state/program.h"

namespace editor {

// What is edited: the eight fields of a record, the five address fields (label printing), or
// the twelve lines of the info page buffer.
enum class Variant { Record, Address, InfoPage };

enum class EditorResult { Saved, Abandoned };

// Whether `slot` is a slot of the record table (1..MaxRecords).
bool InTable(int slot);
// The editing menu panel.
void ShowEditorMenu(state::Program& p);

// Slot CurrentIndex in the detail area (the name in natural order in a last-name-first
// file) and the eight edit buffers loaded from it as stored.
void ShowRecordDetail(state::Program& p);
// The record the eight edit buffers hold.
records::ContactRecord EditedRecord(const state::Program& p);
// Field k of slot CurrentIndex := edit buffer k, cut at 37 or blank-filled; nothing outside
// the table's slots.
void StoreEditBuffers(state::Program& p);

// The editor loop from field `firstField`: Up and Down move between fields (Up never above
// the first field), Enter moves on and saves on the last field, ESC abandons. TAB in the
// record variant inserts a code picked in the code panel; in the page variant it moves the
// start of the next lines five columns on.
EditorResult RunRecordEditor(state::Program& p, Variant variant, int firstField);
// One line editor call on field `field`; returns its exit code and sets `finished` when
// Enter ended the last field.
int EditOneField(state::Program& p, Variant variant, int field, int startPosition, bool& finished);

// Edits and saves the information page of slot CurrentIndex (only on the edit screen). The
// page starts from the key's own page on disk; when it has none, from the page of
// `copySource` (a slot, 0 for none) or blank.
void EditInfoPage(state::Program& p, int copySource = 0);

} // namespace editor
