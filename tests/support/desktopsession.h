#pragma once

#include "xvfbdisplay.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>

// A small desktop of a test's own: a private X server with openbox managing the windows and a
// tray host in the notification area, as a user's session has. Programs and tools run on it
// through environment(); what a user sees is read back with xdotool and xprop.
class DesktopSession
{
public:
    explicit DesktopSession(const QProcessEnvironment &base, QSize screen = QSize(1280, 1024));
    ~DesktopSession();
    DesktopSession(const DesktopSession &) = delete;
    DesktopSession &operator=(const DesktopSession &) = delete;

    // True once the window manager and the tray host are up.
    bool isReady() const { return m_ready; }
    // What is missing when it is not ready.
    QString problem() const { return m_problem; }
    QProcessEnvironment environment() const { return m_env; }

    // Runs a tool on this display and gives its standard output, trimmed.
    QString run(const QString &program, const QStringList &args) const;

    // Mapped windows of the process whose title is exactly title.
    QStringList visibleWindows(qint64 pid, const QString &title) const;
    // Every window of the process with that title, mapped or not.
    QStringList windows(qint64 pid, const QString &title) const;
    // The tray icon's window of the process; empty until docked.
    QString trayIcon(qint64 pid) const;
    // The frame-less window's place on the screen.
    QRect geometry(const QString &window) const;
    // The atoms of a window's _NET_WM_STATE ("_NET_WM_STATE_SKIP_TASKBAR", ...).
    QStringList netWmState(const QString &window) const;
    // The active window as the window manager says.
    QString activeWindow() const;
    // Whether the window is mapped (xwininfo's "IsViewable").
    bool isViewable(const QString &window) const;
    // The managed windows as the window manager stacks them, bottom first.
    QStringList stacking() const;

    // The user's mouse: a click or a double click at a point of a window.
    void click(const QString &window, QPoint at, int times = 1) const;
    // The user's keyboard: keys in xdotool's names ("alt+f", "Down", "Return"), to whatever
    // window has the focus.
    void keys(const QStringList &names) const;
    void type(const QString &text) const;

private:
    XvfbDisplay m_display;
    QProcessEnvironment m_env;
    QProcess m_openbox;
    QProcess m_tray;
    bool m_ready = false;
    QString m_problem;
};
