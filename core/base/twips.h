#pragma once

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <limits>

// Window geometry is kept in twips (1440 to the inch) and shown in pixels at the screen's
// logical DPI: 15 twips a pixel at 96 DPI.
namespace Twips
{

inline double perPixel()
{
    const QScreen *screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    return 1440.0 / (dpi > 0 ? dpi : 96.0);
}

// Saturates at the ends of int (a value past them has no int, and converting it would be
// undefined); not a number gives 0.
inline int toPixels(double twips)
{
    const double pixels = std::nearbyint(twips / perPixel());
    if (std::isnan(pixels))
        return 0;
    return int(std::clamp(pixels, double(std::numeric_limits<int>::min()),
                          double(std::numeric_limits<int>::max())));
}

inline double fromPixels(int pixels)
{
    return pixels * perPixel();
}

} // namespace Twips
