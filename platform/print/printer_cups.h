// The system's print service (CUPS) behind a printer queue, through libcups. Every call makes a
// connection of its own with a time limit on each wait, so that a server that accepts the
// connection and never answers makes the queue not ready after a few seconds rather than
// holding the program; no password is ever asked for on the terminal.
#pragma once

#include "platform/printer_queue.h"

#include <chrono>
#include <string>

namespace platform {

class CupsService : public PrintService {
public:
    // `server`: the host name or the local socket of the service; empty for the one the
    // user's client settings name (the local scheduler by default).
    explicit CupsService(std::string server = {},
                         std::chrono::milliseconds timeout = DefaultPrintServiceTimeout)
        : server_(std::move(server)), timeout_(timeout)
    {
    }
    QueueFacts Look(const std::string& queue) override;
    bool SubmitRaw(const std::string& queue, const std::string& title,
                   const std::string& bytes) override;
    bool SubmitPdf(const std::string& queue, const std::string& title,
                   const std::string& pdf) override;

private:
    bool Submit(const std::string& queue, const std::string& title, const std::string& bytes,
                const char* format);

    std::string server_;
    std::chrono::milliseconds timeout_;
};

} // namespace platform
