/*
 * Paints the fields of one record slot over a fixed block of rows, or blanks that block, without
 * changing the model.
 */
#include "views/record_detail.h"

#include "console/screen_writer.h"
#include "ordering/name_order.h"
#include "records/record_table.h"
#include "views/layout.h"

#include <string>

namespace views {

using console::Colour;

void ClearDetailArea(state::Program& p)
{
    const int white = p.con.C(Colour::BrightWhite);
    for (int row = DetailFirstRow; row <= DetailLastRow; ++row) {
        console::PrintAt(p.con, std::string(DetailWidth, ' '), row, DetailColumn, white, white);
    }
}

void DrawRecordDetail(state::Program& p, int slot)
{
    auto& con = p.con;
    for (int k = 1; k <= records::FieldCount; ++k) {
        std::string shown = records::FieldText(p.model, slot, k);
        if (k == records::PrimaryName && p.model.nameOrder == records::NameOrder::Last) {
            // Only the shown copy is turned round; the record keeps its stored order. The resize
            // pads a shorter result to FieldWidth, so it overwrites the tail of a longer name
            // drawn before.
            shown = ordering::NaturalFormOf(shown);
            shown.resize(std::size_t(records::FieldWidth), ' ');
        }
        console::PrintAt(con, " " + shown + "  ", DetailFirstRow + k - 1, DetailColumn,
                         con.C(Colour::Black), con.C(Colour::BrightWhite));
    }
}

} // namespace views
