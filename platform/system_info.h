// What the host can say about itself.
#pragma once

#include <cstdint>

namespace platform {

class SystemInfo {
public:
    virtual ~SystemInfo() = default;
    // Bytes of memory still free for data.
    virtual std::int64_t FreeMemoryBytes() = 0;
};

} // namespace platform
