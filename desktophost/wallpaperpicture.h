#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace velisto::desktophost
{

// A picture named as the Active Desktop's wallpaper, laid out on a monitor as the static desktop
// picture would be: TileWallpaper and WallpaperStyle under HKEY_CURRENT_USER "Control
// Panel\desktop". Decodes no more pixels than the monitor can show. Runs off the window's thread.
class WallpaperPicture
{
public:
    // Screen-sized, or null when the file cannot be shown.
    static QImage compose(const QString &path, QSize screen);
};

} // namespace velisto::desktophost
