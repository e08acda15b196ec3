// The record editor: one record in the detail area (rows 1..8) edited field by field, the
// information page editor (twelve lines over the list window), and the record commands of
// the edit screen that use them (add, copy, edit, delete) with the edit-entry step of find
// and replace.
//
// The editor's variant follows ScreenMode when it starts: "edit" edits the eight fields,
// "print" the five address fields, "info" the twelve lines of the info page buffer.
#pragma once

#include "console/mode_word.h"
#include "shell/program.h"

#include <string>
#include <string_view>

namespace listview {

enum class EditorResult { Saved, Abandoned };

// Slot CurrentIndex in the detail area (the name in natural order in a last-name-first
// file) and the eight edit buffers loaded from it as stored.
void ShowRecordDetail(shell::Program& p);
// The eight edit buffers to empty texts.
void ClearEditBuffers(shell::Program& p);
// Field k of slot CurrentIndex := edit buffer k, cut at 37 or blank-filled; nothing outside
// the table's slots.
void StoreEditBuffers(shell::Program& p);
// The twelve lines of the info page buffer at rows 10..21 and a blank row 22.
void DrawInfoLines(shell::Program& p);

// The editor loop from field `firstField`: Up and Down move between fields (Up never above
// the first field), Enter moves on and saves on the last field, ESC abandons. The line
// editor's case, Tab and start options are reset when it ends.
EditorResult RunRecordEditor(shell::Program& p, int firstField);
// One line editor call on field `field` of the current variant; returns its exit code and
// sets `finishWord` to "okay" when Enter ended the last field.
int EditOneField(shell::Program& p, int field, console::ModeWord& finishWord);

// Edits and saves the information page of slot CurrentIndex (only on the edit screen). The
// page starts from the key's own page on disk; when it has none, from the page of
// `copySource` (a slot, 0 for none) or blank.
void EditInfoPage(shell::Program& p, int copySource = 0);

// The edit screen's A, C, Enter and D commands.
void AddRecord(shell::Program& p);
void CopyRecord(shell::Program& p);
// The empty row below the last record (after a deletion) is neither edited nor deleted; an
// empty table is edited as slot 1.
void EditRecord(shell::Program& p);
void DeleteRecord(shell::Program& p);

// The edit-entry step of find and replace: shows record `slot` with `word` marked in field
// row `fieldRow`, asks whether to edit it and, on Y, edits fields 2..8 and then its page; the
// change goes straight to the source file on disk. Returns the answer, 'Y' or 'N'.
char EditFoundEntry(shell::Program& p, int slot, int fieldRow, std::string_view fieldText,
                    std::string_view word);

// The InfoIndex slot (1..InfoCount) of the first page whose key equals `key`, both without
// blanks at either end; 0 when there is none.
int FindInfoPage(const shell::Program& p, std::string_view key);
// Page `index` of the .inf of the set `setName` into the info page buffer. The lines are
// blanked first, so a page the file cannot deliver never shows another record's lines.
void ReadInfoPage(shell::Program& p, int index, const std::string& setName);
// 80 blanks on row 9 and the info page buffer's key there in capitals.
void ShowInfoKeyRow(shell::Program& p);

} // namespace listview
