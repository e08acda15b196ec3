// The category list of the sort screen: the field labels in the record list's place, from
// which a search (R, nine categories) or a find and replace (F, eight) picks its field.
#pragma once

#include "state/program.h"

namespace search {

// R on the sort screen: labels 1..9 for the list search.
void OpenCategoryListForSearch(state::Program& p);
// F on the sort screen: labels 1..8 for find and replace.
void OpenCategoryListForReplace(state::Program& p);
// Down in the category list: the bar stops at the last category.
void CategoryBarDown(state::Program& p);
// Q in the category list: the search result comes back.
void CloseCategoryList(state::Program& p);

} // namespace search
