#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace velisto::desktophost
{

// The desktop-type windows of other clients on the X server, bottom first as the window manager
// stacks them (or as the server does, without one).
class DesktopWindowScan
{
public:
    struct Result {
        // Both WM_CLASS parts of every such window.
        QStringList classes;
        // One of them lies above one of the given own windows.
        bool aboveOwn = false;
    };

    static Result scan(const QList<quintptr> &ownWindows);
    // The desktop's XSETTINGS as published by its settings daemon; empty when none runs.
    static QByteArray xsettings();
};

} // namespace velisto::desktophost
