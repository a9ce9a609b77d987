#pragma once

#include <QString>

namespace velisto::desktophost
{

// Whether the session is one where the host can place desktop windows (X11), and the notice for
// the others, which the user sees once a session rather than on every apply.
class SessionCheck
{
public:
    enum class Session { X11, Wayland, None };

    static Session current();

    static QString notice();
    // True the first time in this session (a mark in the runtime folder, emptied at log-out).
    static bool firstNotice(const QString &runtimeDir);
};

} // namespace velisto::desktophost
