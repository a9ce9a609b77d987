#pragma once

#include "wallpaperstyle.h"

#include <QByteArray>
#include <QImage>

// Puts a picture on the X11 root window the way desktop setters agree on: a pixmap kept after
// the connection closes, named in _XROOTPMAP_ID and ESETROOT_PMAP_ID so that programs with
// transparent backgrounds find it, and the previous setter's pixmap freed.
class RootWindowWallpaper
{
public:
    // display: an X display name such as ":1"; empty means $DISPLAY. False when there is no
    // server or its screen has a pixel format we do not write; the root is then untouched.
    static bool set(const QByteArray &display, const QImage &picture, WallpaperStyle style);
};
