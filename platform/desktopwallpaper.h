#pragma once

#include "wallpaperstyle.h"

#include <QByteArray>
#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>

class CommandRunner;
class Prompter;

// Makes a picture file the wallpaper of the running desktop, in the style that the desktop
// style values of the registry give, and records its path as the user's wallpaper setting.
// A desktop that takes file names is handed the picture under a name of its own each time
// (DesktopPictureFile), so it never keeps showing an earlier picture of the same name.
class DesktopWallpaper
{
public:
    enum class Desktop { Gnome, Cinnamon, Mate, Xfce, Kde, Lxqt, Lxde, X11 };

    // Reads XDG_CURRENT_DESKTOP and DISPLAY from the environment.
    DesktopWallpaper(CommandRunner &runner, Prompter &prompter);
    DesktopWallpaper(CommandRunner &runner, Prompter &prompter, const QString &currentDesktop,
                     const QByteArray &x11Display);
    virtual ~DesktopWallpaper() = default;

    // picture: the file's pixels when the caller has them already (spares reading it again);
    // otherwise the file is read when the desktop needs pixels. True when the desktop took it.
    // When it did not, the user is told once per desktop and the setting is not recorded.
    virtual bool set(const QString &path, const QImage &picture = QImage());

    // What the user is told when the desktop named there cannot be given the picture.
    static QString refusedMessage(const QString &desktop);

    // The first desktop of the colon-separated list that we know how to talk to.
    static Desktop desktopOf(const QString &currentDesktop);

    // The style from HKEY_CURRENT_USER "Control Panel\desktop".
    static WallpaperStyle styleFromRegistry();

private:
    bool setOnDesktop(Desktop desktop, const QString &path, WallpaperStyle style);
    bool setPcmanfm(const QString &program, const QString &mode, const QString &path);
    bool setGsettings(const QString &schema, const QString &key, const QString &value,
                      WallpaperStyle style);
    bool setXfce(const QString &path, WallpaperStyle style);
    bool setKde(const QString &path, WallpaperStyle style);
    bool setRoot(const QString &path, const QImage &picture, WallpaperStyle style);

    QString desktopName(Desktop desktop) const;
    void tell(const QString &desktop);

    CommandRunner &m_runner;
    Prompter &m_prompter;
    QString m_currentDesktop;
    QByteArray m_display;
    QSet<QString> m_told;
};
