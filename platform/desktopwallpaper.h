#pragma once

#include "wallpaperstyle.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

class CommandRunner;

// Makes a picture file the wallpaper of the running desktop, in the style that the desktop
// style values of the registry give, and records its path as the user's wallpaper setting.
class DesktopWallpaper
{
public:
    enum class Desktop { Gnome, Cinnamon, Mate, Xfce, Kde, X11 };

    // Reads XDG_CURRENT_DESKTOP and DISPLAY from the environment.
    explicit DesktopWallpaper(CommandRunner &runner);
    DesktopWallpaper(CommandRunner &runner, const QString &currentDesktop,
                     const QByteArray &x11Display);
    virtual ~DesktopWallpaper() = default;

    // picture: the file's pixels when the caller has them already (spares reading it again);
    // otherwise the file is read when the desktop needs pixels. True when the desktop took it.
    virtual bool set(const QString &path, const QImage &picture = QImage());

    // The first desktop of the colon-separated list that we know how to talk to.
    static Desktop desktopOf(const QString &currentDesktop);

    // The style from HKEY_CURRENT_USER "Control Panel\desktop".
    static WallpaperStyle styleFromRegistry();

private:
    bool setGsettings(const QString &schema, const QString &key, const QString &value,
                      WallpaperStyle style);
    bool setXfce(const QString &path, WallpaperStyle style);
    bool setKde(const QString &path, WallpaperStyle style);
    bool setRoot(const QString &path, const QImage &picture, WallpaperStyle style);

    CommandRunner &m_runner;
    QString m_currentDesktop;
    QByteArray m_display;
};
