#pragma once

#include <QString>

// How a desktop picture fills the screen, as the desktop style values in the registry give it.
enum class WallpaperStyle {
    Centre,  // own size, in the middle
    Tile,    // own size, repeated from the top left corner
    Stretch, // screen size, aspect not kept
    Fit,     // as large as fits, aspect kept
    Fill,    // covers the screen, aspect kept, the rest cut off
};

// TileWallpaper "1" tiles whatever the style says; otherwise WallpaperStyle 2 stretches, 6 fits,
// 10 fills (22, spanning, counts as filling) and anything else centres.
inline WallpaperStyle wallpaperStyleFrom(const QString &tileWallpaper,
                                         const QString &wallpaperStyle)
{
    if (tileWallpaper.trimmed() == QLatin1String("1"))
        return WallpaperStyle::Tile;
    const int style = wallpaperStyle.trimmed().toInt();
    switch (style) {
    case 2:
        return WallpaperStyle::Stretch;
    case 6:
        return WallpaperStyle::Fit;
    case 10:
    case 22:
        return WallpaperStyle::Fill;
    default:
        return WallpaperStyle::Centre;
    }
}
