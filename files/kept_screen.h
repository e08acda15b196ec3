// The screen before a box, kept aside as well as in the message slot: a box shown in
// between (a file error, the file limit) saves into the same slot.
#pragma once

#include "console/console.h"
#include "console/screen_writer.h"

namespace files {

class KeptScreen {
public:
    explicit KeptScreen(console::Console& con) : con_(con)
    {
        console::SaveScreen(con, console::ScreenSlot::Message);
        cells_ = con.slots[std::size_t(console::ScreenSlot::Message)];
    }
    void Restore()
    {
        con_.slots[std::size_t(console::ScreenSlot::Message)] = cells_;
        console::RestoreScreen(con_, console::ScreenSlot::Message);
    }

private:
    console::Console& con_;
    platform::CellArray cells_;
};

} // namespace files
