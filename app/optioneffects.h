#pragma once

#include <QString>
#include <optional>
#include <string>

struct SettingsData;

// What the program options do beyond the options page (ApplyOptions): the file list's view
// style and look, the desktop style values in the registry and the main image box's JPEG
// settings. Worked out from the options alone, so the rules are tested without windows.
struct OptionEffects {
    struct Look {
        bool trackSelect;
        bool hotTracking;
        bool operator==(const Look &) const = default;
    };
    // TileWallpaper and WallpaperStyle under HKEY_CURRENT_USER "Control Panel\desktop".
    struct DesktopStyle {
        std::string tileWallpaper;
        std::string wallpaperStyle;
        bool operator==(const DesktopStyle &) const = default;
    };

    // Each is left alone when no button of its group is set.
    std::optional<int> viewStyle; // the file list's, 0 icon, 1 report, 2 small icon, 3 list
    std::optional<Look> look;
    std::optional<DesktopStyle> desktopStyle;
    std::optional<int> jpegMethod; // 0 slow, 1 fast, 2 automatic
    std::optional<bool> jpegBest;
    // Always carried over, as typed.
    QString jpegQuality;
    QString jpegSmoothing;

    static OptionEffects of(const SettingsData &options);
};
