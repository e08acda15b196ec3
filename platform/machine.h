// The machine the program runs on: the host devices behind their interfaces, and the video
// memory the toolkit writes into.
#pragma once

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/file_service.h"
#include "platform/keyboard.h"
#include "platform/printer_port.h"
#include "platform/system_info.h"
#include "platform/video.h"

namespace platform {

struct Machine {
    Display& display;
    Keyboard& keyboard;
    Clock& clock;
    PrinterPort& printer;
    SystemInfo& system;
    FileService& files;
    VideoState video{};

    // Shows the cells on the host: called only when the program waits.
    void Present() { display.Present(video, true); }
    void PresentDuringPause() { display.Present(video, false); }
};

} // namespace platform
