// The system's print service (CUPS) behind a printer queue, through libcups on its default
// connection (the local scheduler, or the server the user's client settings name).
#pragma once

#include "platform/printer_queue.h"

namespace platform {

class CupsService : public PrintService {
public:
    QueueFacts Look(const std::string& queue) override;
    bool SubmitRaw(const std::string& queue, const std::string& title,
                   const std::string& bytes) override;
    bool SubmitPdf(const std::string& queue, const std::string& title,
                   const std::string& pdf) override;
};

} // namespace platform
