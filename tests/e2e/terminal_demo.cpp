// A small program on the terminal backend alone: a known screen (box drawing, shades, all
// sixteen colours as backgrounds and foregrounds) and each decoded key echoed on row 25,
// until 'q' or the input ends. The end-to-end tests drive it under tmux.
//
// Usage: terminal_demo [--mono]
#include "platform/terminal/terminal_session.h"
#include "platform/video.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

using platform::Cell;
using platform::VideoState;

void Put(VideoState& video, int row, int column, std::string_view bytes, std::uint8_t attr)
{
    int index = (row - 1) * platform::ScreenColumns + (column - 1);
    for (char ch : bytes) {
        if (index >= platform::ScreenCells) {
            return;
        }
        video.cells[std::size_t(index++)] = Cell{std::uint8_t(ch), attr};
    }
}

void Fill(VideoState& video)
{
    video.cells.fill(Cell{' ', 0x07});
    Put(video, 1, 1, "Tessaly terminal demo", 0x0f);
    // A double-line box and a single-line box.
    Put(video, 3, 2, "\xc9" + std::string(20, '\xcd') + "\xbb", 0x1f);
    Put(video, 4, 2, "\xba Double line box    \xba", 0x1f);
    Put(video, 5, 2, "\xc8" + std::string(20, '\xcd') + "\xbc", 0x1f);
    Put(video, 3, 26, "\xda" + std::string(20, '\xc4') + "\xbf", 0x70);
    Put(video, 4, 26, "\xb3 Single line box    \xb3", 0x70);
    Put(video, 5, 26, "\xc0" + std::string(20, '\xc4') + "\xd9", 0x70);
    Put(video, 7, 2,
        "Shades: \xb0\xb0\xb1\xb1\xb2\xb2\xdb\xdb  Symbols: \x01\x02\x03\x04\x10\x11\x7f", 0x07);
    // Every colour as a background (bit 7 gives 8..15 with blinking off), then as a
    // foreground on black.
    Put(video, 9, 2, "Backgrounds:", 0x07);
    Put(video, 11, 2, "Foregrounds:", 0x07);
    for (int colour = 0; colour < 16; ++colour) {
        char label[4];
        std::snprintf(label, sizeof label, "%2d ", colour);
        Put(video, 10, 2 + colour * 4, label, std::uint8_t((colour << 4) | (colour < 7 ? 15 : 0)));
        Put(video, 12, 2 + colour * 4, label, std::uint8_t(colour == 0 ? 0x70 : colour));
    }
    Put(video, 14, 2, "Press keys; q ends.", 0x07);
}

std::string Describe(const std::string& key)
{
    if (key.size() == 2 && key[0] == '\0') {
        return "scan " + std::to_string(int(static_cast<unsigned char>(key[1])));
    }
    return "char " + std::to_string(int(static_cast<unsigned char>(key[0])));
}

} // namespace

int main(int argc, char** argv)
{
    bool mono = argc > 1 && std::string_view(argv[1]) == "--mono";
    std::string error;
    auto session = platform::terminal::TerminalSession::Open(mono, error);
    if (!session) {
        std::fprintf(stderr, "terminal_demo: %s\n", error.c_str());
        return 1;
    }
    auto& display = session->DisplayPort();
    auto& keyboard = session->KeyboardPort();

    VideoState video;
    video.blinking = false;
    video.cursor.visible = false;
    Fill(video);
    if (display.IsMonochrome()) {
        Put(video, 1, 40, "(monochrome)", 0x07);
    }
    int count = 0;
    for (;;) {
        std::string key = keyboard.Poll();
        if (key.empty()) {
            display.Present(video, true);
            if (keyboard.HungUp()) {
                break;
            }
            keyboard.WaitForInput(-1);
            continue;
        }
        if (key == "q") {
            break;
        }
        ++count;
        std::string line = "Last key: " + Describe(key) + " (#" + std::to_string(count) + ")";
        line.resize(platform::ScreenColumns, ' ');
        Put(video, 25, 1, line, 0x70);
    }
    return 0;
}
