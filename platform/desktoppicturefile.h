#pragma once

#include <QString>

// The file a desktop is told to show. Desktops keep a picture by its file name (GNOME Shell,
// Plasma) or only reload when the name they are given changes (xfconf, gsettings), so a picture
// rewritten under the same name is never shown again. Each picture is therefore handed out under
// a name of its own beside the file the program writes: "Wallpaper.bmp" goes out as
// "Wallpaper-<n>.bmp", a hard link (a copy where links cannot be made), so the program's own file
// can be replaced without touching what the desktop shows.
class DesktopPictureFile
{
public:
    // Makes the next name for path's picture: n one past the highest one beside it. Empty when
    // it cannot be made.
    static QString handOut(const QString &path);

    // Removes every handed-out name of path but keep.
    static void removeOthers(const QString &path, const QString &keep);
};
