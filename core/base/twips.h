#pragma once

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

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

inline int toPixels(double twips)
{
    return int(std::nearbyint(twips / perPixel()));
}

inline double fromPixels(int pixels)
{
    return pixels * perPixel();
}

} // namespace Twips
