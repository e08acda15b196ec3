// A pseudo-terminal whose controlling side the test holds, standing in for the user's
// terminal: a name linked to its device is a terminal the program must never read.
#pragma once

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace filestest {

class PseudoTerminal {
public:
    PseudoTerminal()
    {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ >= 0 && (::grantpt(master_) != 0 || ::unlockpt(master_) != 0)) {
            Close();
        }
    }
    ~PseudoTerminal() { Close(); }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // The device of the terminal's user side; empty when none could be made.
    std::string Device() const
    {
        const char* name = master_ >= 0 ? ::ptsname(master_) : nullptr;
        return name != nullptr ? name : "";
    }
    // Types text, as a user at the terminal would.
    bool Type(const std::string& text) const
    {
        return master_ >= 0 && ::write(master_, text.data(), text.size()) == ssize_t(text.size());
    }
    // Hangs the terminal up: a reader on the user side gets an error.
    void Close()
    {
        if (master_ >= 0) {
            ::close(master_);
            master_ = -1;
        }
    }

private:
    int master_ = -1;
};

} // namespace filestest
