/*
 * Sorts the session by its environment variables and keeps a mark in the runtime folder, so the
 * non-X11 notice can be shown once per session rather than on every apply.
 */
#include "sessioncheck.h"

#include <QFile>

namespace velisto::desktophost
{

SessionCheck::Session SessionCheck::current()
{
    // Wayland is checked first, so a session that also sets DISPLAY counts as Wayland, not X11.
    if (qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return Session::Wayland;
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        return Session::X11;
    return Session::None;
}

QString SessionCheck::notice()
{
    return QStringLiteral("活动壁纸需要 X11 会话才能显示。\n当前会话不是 X11，静态壁纸仍可使用。");
}

bool SessionCheck::firstNotice(const QString &runtimeDir)
{
    // With no runtime folder there is nowhere to keep the mark, so every call counts as the first.
    if (runtimeDir.isEmpty())
        return true;
    QFile mark(runtimeDir + QStringLiteral("/velisto-desktop.x11-notice"));
    if (mark.exists())
        return false;
    // A mark that cannot be created is not an error: the notice is shown now, and will be shown
    // again on the next call.
    if (mark.open(QIODevice::WriteOnly))
        mark.close();
    return true;
}

} // namespace velisto::desktophost
