// A host display that can show the program's VideoState.
#pragma once

#include "platform/video.h"

namespace platform {

class Display {
public:
    virtual ~Display() = default;
    // True when the host can show no colour: the program then runs its monochrome scheme
    // (the DOS machine's video mode 7).
    virtual bool IsMonochrome() const = 0;
    // Brings the host screen up to date with the cells, sending only what changed since the
    // last call. Called only when the program waits: before it sleeps for a key (urgent) or
    // during a short pause (not urgent: the backend may skip it when it sent a frame only a
    // moment ago, so an animation costs a frame rate, not one frame per cell).
    virtual void Present(const VideoState& video, bool urgent) = 0;
    // Forces the next Present to repaint everything (a refresh request).
    virtual void Invalidate() {}
    virtual void Bell() = 0;
};

} // namespace platform
