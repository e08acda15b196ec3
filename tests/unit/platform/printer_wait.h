// Calls on printer destinations that must return at once, whatever the name leads to.
#pragma once

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace platformtest {

// Runs `call` on another thread; when it has not returned within a few seconds it is stuck
// on what the name leads to, and `release` frees it.
template <typename T>
T Promptly(const std::function<T()>& call, const std::function<void()>& release)
{
    auto running = std::async(std::launch::async, call);
    if (running.wait_for(std::chrono::seconds(3)) != std::future_status::ready) {
        ADD_FAILURE() << "the printer waited on the name";
        release();
    }
    return running.get();
}

// A reader that opens the FIFO and drains it ends a writer's wait.
inline void DrainFifo(const std::string& fifo)
{
    const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd >= 0) {
        char buffer[256];
        while (::read(fd, buffer, sizeof buffer) > 0) {
        }
        ::close(fd);
    }
}

} // namespace platformtest
