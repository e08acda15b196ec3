// Headless stand-ins for the host devices, for the tests: a screen in memory, keys typed
// from a script, a virtual clock whose waits return at once, printer output captured.
#pragma once

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/printer_port.h"
#include "platform/system_info.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class HeadlessDisplay : public Display {
public:
    explicit HeadlessDisplay(bool monochrome = false) : monochrome_(monochrome) {}
    bool IsMonochrome() const override { return monochrome_; }
    void Present(const VideoState& video, bool urgent) override;
    void Bell() override { ++bells; }

    int bells = 0;
    int presents = 0;
    VideoState lastPresented{};

private:
    bool monochrome_;
};

// Keys as a user types them: the script is a list of steps; each time the program waits
// for a key and none is waiting, the next step runs its check (if any) and then types its
// keys. When the script is used up, the input counts as ended (hung up).
class ScriptedKeyboard : public Keyboard {
public:
    struct Step {
        std::function<void()> check;
        std::vector<std::string> keys;
    };

    // One step per key: each key is typed after the program waited for it.
    void Type(const std::vector<std::string>& keys);
    // Types the text's characters one per step.
    void TypeText(const std::string& text);
    // All keys in one step: the second and later ones are typed ahead.
    void TypeAhead(const std::vector<std::string>& keys);
    // A check that runs when the program next waits with no key (the screen is then settled).
    void Check(std::function<void()> check);
    std::size_t StepsLeft() const { return steps_.size(); }
    int Waits() const { return waits_; }

    std::string Poll() override;
    void WaitForInput(int timeoutMs) override;
    bool HungUp() const override { return hungUp_; }
    bool InsertOn() const override { return insertOn_; }
    void SetInsertOn(bool on) override { insertOn_ = on; }

private:
    std::deque<Step> steps_;
    std::deque<std::string> typed_;
    bool hungUp_ = false;
    bool insertOn_ = false; // the PC keyboard starts in overtype
    int waits_ = 0;
};

// An extended key as a key text.
inline std::string ExtendedKey(unsigned char scan)
{
    return std::string{'\0', char(scan)};
}

class VirtualClock : public Clock {
public:
    std::uint32_t Ticks() override { return ticks_; }
    void WaitNextTick() override { ++ticks_; }
    void WaitRetraces(std::uint32_t periods) override { retraces += periods; }
    CalendarTime Now() override { return now; }

    std::uint64_t retraces = 0;
    // What Now() tells: a fixed time, so that nothing a test sees depends on the real clock.
    CalendarTime now{2027, 1, 3, 18, 40};

private:
    std::uint32_t ticks_ = 0;
};

class CapturedPrinter : public PrinterPort {
public:
    PrinterStatus Status(int port) override;
    bool Write(int port, const std::string& bytes) override;
    bool EndJob(int port) override;
    void Mark(int port, const PrintMark& mark) override;
    bool Paced(int /*port*/) override { return paced; }
    int AsksFirstLabel(int /*port*/) override { return asksFirstLabel; }
    std::vector<std::string> LabelsCut(int /*port*/) override { return labelsCut; }
    PrinterProblem Problem(int /*port*/) override { return problem; }

    bool ready = true;
    PrinterProblem problem = PrinterProblem::None; // what Problem() tells
    std::string output;                            // everything written to port 1
    std::vector<std::size_t> jobEnds; // the length of `output` at each end of a print run
    // Answers of Status() to come, first to last; when empty, `ready` decides.
    std::deque<bool> readyAnswers;
    // The marks given on port 1, each with the length of `output` then.
    std::vector<std::pair<std::size_t, PrintMark>> marks;
    bool paced = true;
    int asksFirstLabel = 0;
    std::vector<std::string> labelsCut;
};

class FixedSystemInfo : public SystemInfo {
public:
    std::int64_t FreeMemoryBytes() override { return freeBytes; }
    std::int64_t freeBytes = 400000;
};

} // namespace platform
