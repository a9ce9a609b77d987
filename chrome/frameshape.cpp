#include "frameshape.h"

#include <algorithm>

namespace FrameShape
{

QRegion windowRegion(const QImage &title, QSize size, bool normal)
{
    const QRegion whole(0, 0, std::max(0, size.width()), std::max(0, size.height()));
    const int w = size.width(), end = 5;
    if (!normal || title.isNull() || title.width() < end || w <= 0 || size.height() <= 0)
        return whole;
    // Only the end columns can hold the key; the rest of the top rows is the frame's surface.
    // The right end is laid second, so where the two overlap on a narrow window it wins.
    QRegion cut;
    const int rows = std::min({6, size.height(), title.height()});
    for (int x = 0; x < w; ++x) {
        if (x >= end && x < w - end) {
            x = w - end - 1;
            continue;
        }
        const int source = x >= w - end ? title.width() - (w - x) : x;
        for (int y = 0; y < rows; ++y) {
            if ((title.pixel(source, y) | 0xff000000) == keyColour)
                cut += QRect(x, y, 1, 1);
        }
    }
    return whole - cut;
}

} // namespace FrameShape
