#pragma once

#include <QString>
#include <QStringList>

namespace velisto::desktophost
{

// The desktop program that draws the user's desktop icons in its own desktop window, told from
// the classes of the desktop-type windows of other clients and the session's XDG_CURRENT_DESKTOP.
class IconProgram
{
public:
    enum class Kind { None, Xfdesktop, Caja, Nemo, Pcmanfm, PcmanfmQt, Plasma, GnomeIcons };

    IconProgram() = default;
    explicit IconProgram(Kind kind) : m_kind(kind) {}

    // windowClasses: both WM_CLASS parts of every desktop-type window of another client.
    static IconProgram identify(const QStringList &windowClasses, const QString &currentDesktop);

    Kind kind() const { return m_kind; }
    bool drawsIcons() const { return m_kind != Kind::None; }
    // The program's own settings of the desktop as an argument list; empty when it has none.
    QStringList settingsCommand() const;

    bool operator==(const IconProgram &other) const = default;

private:
    Kind m_kind = Kind::None;
};

} // namespace velisto::desktophost
