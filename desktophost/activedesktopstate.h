#pragma once

#include <QString>

namespace velisto::desktophost
{

// What the Active Desktop shows, as the helper library leaves it in the registry store:
// HKEY_CURRENT_USER "Software\Microsoft\Internet Explorer\Desktop\General", values "Wallpaper"
// and "ActiveDesktop".
class ActiveDesktopState
{
public:
    enum class Shows { Nothing, Page, Picture };

    static ActiveDesktopState read();
    static ActiveDesktopState from(bool on, const QString &wallpaper);

    bool on() const { return m_on; }
    const QString &wallpaper() const { return m_wallpaper; }

    // Nothing while off, for an empty value and for a path that names no readable file; a page
    // for .htm/.html; a picture for any other file that reads as one.
    Shows shows() const;

    bool operator==(const ActiveDesktopState &other) const = default;

private:
    bool m_on = false;
    QString m_wallpaper;
};

} // namespace velisto::desktophost
