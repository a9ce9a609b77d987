/*
 * Turns the saved option buttons into what they change outside the options page. Each button group
 * yields a value only when one of its buttons is set, and the two JPEG text fields are copied
 * unchanged.
 */
#include "optioneffects.h"

#include "core/settingsdata.h"

OptionEffects OptionEffects::of(const SettingsData &o)
{
    // The buttons are looked at in this order, each set one overriding what came before.
    OptionEffects e;
    if (o.iconView)
        e.viewStyle = 0;
    if (o.smallIconView)
        e.viewStyle = 2;
    if (o.listView)
        e.viewStyle = 3;
    if (o.reportView)
        e.viewStyle = 1;
    // A look is trackSelect then hotTracking: modern tracks the selection without hot tracking,
    // web turns on both, and plain neither.
    if (o.modernLook)
        e.look = Look{true, false};
    if (o.plainLook)
        e.look = Look{false, false};
    if (o.webLook)
        e.look = Look{true, true};
    // The pair is tileWallpaper then wallpaperStyle, so only tiling writes a tile value of "1".
    if (o.stretchedWallpaper)
        e.desktopStyle = DesktopStyle{"0", "2"};
    if (o.tiledWallpaper)
        e.desktopStyle = DesktopStyle{"1", "0"};
    if (o.centredWallpaper)
        e.desktopStyle = DesktopStyle{"0", "0"};
    if (o.slowMethod)
        e.jpegMethod = 0;
    if (o.fastMethod)
        e.jpegMethod = 1;
    if (o.automaticMethod)
        e.jpegMethod = 2;
    if (o.bestQuality)
        e.jpegBest = true;
    if (o.betterQuality)
        e.jpegBest = false;
    e.jpegQuality = o.jpegQuality;
    e.jpegSmoothing = o.jpegSmoothing;
    return e;
}
