/*
 * Maps each FrameHandle to its enumerator's name so parameterised test names and failure messages
 * show readable handles instead of numbers.
 */
#pragma once

#include "chrome/framehandle.h"

// Readable names of the handles for test names and messages.
inline const char *handleName(FrameHandle handle)
{
    switch (handle) {
    case FrameHandle::Left:
        return "Left";
    case FrameHandle::Right:
        return "Right";
    case FrameHandle::Top:
        return "Top";
    case FrameHandle::Bottom:
        return "Bottom";
    case FrameHandle::TopLeft:
        return "TopLeft";
    case FrameHandle::TopRight:
        return "TopRight";
    case FrameHandle::BottomLeft:
        return "BottomLeft";
    case FrameHandle::BottomRight:
        return "BottomRight";
    }
    // Reached only for a value that no case names, since every case returns.
    return "?";
}
