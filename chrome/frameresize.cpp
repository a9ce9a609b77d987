/*
 * Each handle maps to the edges it holds, and resized runs resizeAxis once for x and once for y;
 * either axis failing makes the whole result an empty rectangle.
 */
#include "frameresize.h"

#include <algorithm>
#include <limits>

namespace FrameResize
{
namespace
{

bool holdsLeft(FrameHandle h)
{
    return h == FrameHandle::Left || h == FrameHandle::TopLeft || h == FrameHandle::BottomLeft;
}

bool holdsRight(FrameHandle h)
{
    return h == FrameHandle::Right || h == FrameHandle::TopRight || h == FrameHandle::BottomRight;
}

bool holdsTop(FrameHandle h)
{
    return h == FrameHandle::Top || h == FrameHandle::TopLeft || h == FrameHandle::TopRight;
}

bool holdsBottom(FrameHandle h)
{
    return h == FrameHandle::Bottom || h == FrameHandle::BottomLeft ||
           h == FrameHandle::BottomRight;
}

// One axis: start and length after moving the near edge, the far edge, or neither.
bool resizeAxis(bool nearEdge, bool farEdge, int delta, int minimum, int maximum, int &start,
                int &length)
{
    // Sums are done in long long so a far-off start or a large delta cannot overflow int.
    const long long end = (long long)start + length;
    long long newLength = length;
    if (nearEdge)
        newLength -= delta;
    else if (farEdge)
        newLength += delta;
    // Checked before the clamp, so an over-drag fails rather than snapping to the minimum.
    if (newLength <= 0)
        return false;
    newLength = std::clamp<long long>(newLength, minimum, maximum);
    // Moving the near edge keeps the far one fixed: start 100, length 400, delta 50 gives length
    // 350 and start 500 - 350 = 150.
    const long long newStart = nearEdge ? end - newLength : start;
    if (newStart < std::numeric_limits<int>::min() || newStart > std::numeric_limits<int>::max())
        return false;
    start = int(newStart);
    length = int(newLength);
    return true;
}

} // namespace

QRect resized(FrameHandle handle, const QRect &geometry, QPoint delta, QSize minimum, QSize maximum)
{
    // A minimum of at least 1 keeps the clamp's lower bound positive, and raising maximum to it
    // keeps low no greater than high, as std::clamp requires.
    minimum = minimum.expandedTo(QSize(1, 1));
    maximum = maximum.expandedTo(minimum);
    int x = geometry.x(), y = geometry.y(), w = geometry.width(), h = geometry.height();
    if (!resizeAxis(holdsLeft(handle), holdsRight(handle), delta.x(), minimum.width(),
                    maximum.width(), x, w) ||
        !resizeAxis(holdsTop(handle), holdsBottom(handle), delta.y(), minimum.height(),
                    maximum.height(), y, h))
        return {};
    return QRect(x, y, w, h);
}

Qt::CursorShape cursorShape(FrameHandle handle)
{
    switch (handle) {
    case FrameHandle::Left:
    case FrameHandle::Right:
        return Qt::SizeHorCursor;
    case FrameHandle::Top:
    case FrameHandle::Bottom:
        return Qt::SizeVerCursor;
    case FrameHandle::TopRight:
    case FrameHandle::BottomLeft:
        return Qt::SizeBDiagCursor;
    case FrameHandle::TopLeft:
    case FrameHandle::BottomRight:
        return Qt::SizeFDiagCursor;
    }
    // Only reached for a value outside the enum.
    return Qt::ArrowCursor;
}

} // namespace FrameResize
