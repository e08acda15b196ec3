// A deliberate temporary change of shared state: the value holds for the guard's lifetime and
// the old one comes back on every path out.
#pragma once

#include <utility>

namespace state {

template <typename T> class ScopedChange {
public:
    ScopedChange(T& slot, T value) : slot_(slot), old_(std::exchange(slot, std::move(value))) {}
    ~ScopedChange() { slot_ = std::move(old_); }
    ScopedChange(const ScopedChange&) = delete;
    ScopedChange& operator=(const ScopedChange&) = delete;

private:
    T& slot_;
    T old_;
};

} // namespace state
