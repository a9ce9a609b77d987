#pragma once

#include "framehandle.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <Qt>

// What a drag of a frame handle does to its window.
namespace FrameResize
{

// The window's geometry after a handle was dragged by delta (screen pixels): only the edges
// that the handle holds move. A drag that would leave no window (a width or height of zero or
// less) fails and gives an invalid rectangle; short of that the size stops at minimum and
// maximum, and the edges that the handle does not hold stay where they were.
QRect resized(FrameHandle handle, const QRect &geometry, QPoint delta, QSize minimum,
              QSize maximum);

// The sizing cursor of a handle on a normal window.
Qt::CursorShape cursorShape(FrameHandle handle);

} // namespace FrameResize
