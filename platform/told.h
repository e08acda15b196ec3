// What a caller says of a result it has no use for (a call that can fail gives a [[nodiscard]]
// result), named for the reason, where the call is made.
#pragma once

namespace platform {

// The callee has told the user of a failure itself (through the notices, the file error box),
// and the caller goes on the same either way.
template <typename T> constexpr void AlreadyTold(const T& /*result*/) {}

// A step whose failure leaves nothing wrong for now: what it leaves behind (a journal not
// removed, a commit not completed) is found and finished at a later start.
template <typename T> constexpr void LeftForLater(const T& /*result*/) {}

} // namespace platform
