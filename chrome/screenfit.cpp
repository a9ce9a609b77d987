/*
 * Picks the screen area that overlaps the wanted rectangle most, then sizes and moves the
 * rectangle into it.
 */
#include "screenfit.h"

#include <algorithm>
#include <cmath>

namespace ScreenFit
{
namespace
{

double finiteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

double overlap(double a0, double a1, double b0, double b1)
{
    return std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
}

// The start of a span of length size inside [from, from + room): as wanted when it fits.
int settle(double wanted, int size, int from, int room)
{
    // A span as large as the room starts at the area's start, so its overflow lands past the far
    // edge.
    if (size >= room)
        return from;
    return int(std::clamp(std::round(wanted), double(from), double(from + room - size)));
}

} // namespace

QRect place(double left, double top, double width, double height, const QList<QRect> &areas,
            QSize minimum)
{
    if (areas.isEmpty())
        return QRect(0, 0, std::max(minimum.width(), 1), std::max(minimum.height(), 1));
    width = finiteOr(width, 0);
    height = finiteOr(height, 0);
    // Non-finite values fall back: the size to 0, the position to the first area's corner.
    left = finiteOr(left, areas.first().x());
    top = finiteOr(top, areas.first().y());

    QRect area = areas.first();
    double best = 0;
    for (const QRect &a : areas) {
        const double shared = overlap(left, left + width, a.left(), a.left() + a.width()) *
                              overlap(top, top + height, a.top(), a.top() + a.height());
        // Strictly greater, so with no overlap at all the first area is kept.
        if (shared > best) {
            best = shared;
            area = a;
        }
    }
    const int w =
        std::max(int(std::clamp(std::round(width), 0.0, double(area.width()))), minimum.width());
    const int h =
        std::max(int(std::clamp(std::round(height), 0.0, double(area.height()))), minimum.height());
    // Area 0,0 1920x1080 with left 1800 and width 400 gives w 400 and x clamped to 1920 - 400 =
    // 1520.
    return QRect(settle(left, w, area.x(), area.width()), settle(top, h, area.y(), area.height()),
                 w, h);
}

} // namespace ScreenFit
