/*
 * Tells which program draws desktop icons and gives that program's desktop-settings command.
 * identify checks the window classes against the Classes table first. Only if none matches does it
 * check the session names against Sessions. All matches ignore case, and the first hit wins.
 */
#include "iconprogram.h"

#include <array>
#include <utility>

namespace velisto::desktophost
{

namespace
{

using Kind = IconProgram::Kind;

// WM_CLASS of the desktop windows that hold icons.
constexpr std::array<std::pair<const char *, Kind>, 8> Classes = {{
    {"xfdesktop", Kind::Xfdesktop},
    {"caja", Kind::Caja},
    {"nemo-desktop", Kind::Nemo},
    {"pcmanfm", Kind::Pcmanfm},
    {"pcmanfm-qt", Kind::PcmanfmQt},
    {"plasmashell", Kind::Plasma},
    {"desktop-icons", Kind::GnomeIcons},
    {"ding", Kind::GnomeIcons},
}};

// A desktop window of unknown class in one of these sessions is that desktop's icon program.
constexpr std::array<std::pair<const char *, Kind>, 8> Sessions = {{
    {"xfce", Kind::Xfdesktop},
    {"mate", Kind::Caja},
    {"x-cinnamon", Kind::Nemo},
    {"cinnamon", Kind::Nemo},
    {"lxde", Kind::Pcmanfm},
    {"lxqt", Kind::PcmanfmQt},
    {"kde", Kind::Plasma},
    {"gnome", Kind::GnomeIcons},
}};

} // namespace

IconProgram IconProgram::identify(const QStringList &windowClasses, const QString &currentDesktop)
{
    // Without a desktop window of another client nothing draws icons, whatever the session; the
    // session names are never consulted.
    if (windowClasses.isEmpty())
        return {};
    // Classes win over sessions, so an xfdesktop window in a GNOME session counts as Xfdesktop;
    // among the classes, the earliest listed one that is known decides.
    for (const QString &name : windowClasses)
        for (const auto &[known, kind] : Classes)
            if (name.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
                return IconProgram(kind);
    // XDG_CURRENT_DESKTOP may list several names separated by colons: "X-Cinnamon:GNOME" gives
    // Nemo, because x-cinnamon is checked first.
    for (const QString &desktop : currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        for (const auto &[known, kind] : Sessions)
            if (desktop.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
                return IconProgram(kind);
    // A desktop window of unknown class in an unknown session counts as no icon program.
    return {};
}

QStringList IconProgram::settingsCommand() const
{
    switch (m_kind) {
    case Kind::Xfdesktop:
        return {QStringLiteral("xfdesktop-settings")};
    case Kind::Caja:
        return {QStringLiteral("mate-appearance-properties")};
    case Kind::Nemo:
        return {QStringLiteral("cinnamon-settings"), QStringLiteral("desktop")};
    case Kind::Pcmanfm:
        return {QStringLiteral("pcmanfm"), QStringLiteral("--desktop-pref")};
    case Kind::PcmanfmQt:
        return {QStringLiteral("pcmanfm-qt"), QStringLiteral("--desktop-pref")};
    case Kind::Plasma:
    // These kinds have no command here and fall through to the same empty list as None.
    case Kind::GnomeIcons:
    case Kind::None:
        break;
    }
    return {};
}

} // namespace velisto::desktophost
