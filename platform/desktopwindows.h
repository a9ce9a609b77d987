#pragma once

#include <QByteArray>
#include <QStringList>

// The desktop programs that cover the X11 root window: every window of the desktop type
// (_NET_WM_WINDOW_TYPE_DESKTOP), named by its WM_CLASS class ("Pcmanfm", "pcmanfm-qt",
// "Xfdesktop", "Caja"). A picture put on the root window is hidden behind each of them.
class DesktopWindows
{
public:
    // display: an X display name such as ":1"; empty means $DISPLAY. Empty when there is no
    // server or no such window. The windows the window manager lists, or, without one, the root's
    // own children.
    static QStringList classes(const QByteArray &display);
};
