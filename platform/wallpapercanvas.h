#pragma once

#include "wallpaperstyle.h"

#include <QImage>
#include <QSize>

// Lays a picture out on a screen-sized canvas the way a desktop shows its wallpaper, for
// desktops that only have the root window.
class WallpaperCanvas
{
public:
    // The result is screen-sized, Format_RGB32, black where the picture does not reach.
    static QImage compose(const QImage &picture, QSize screen, WallpaperStyle style);
};
