#pragma once

// HostSession: the real velisto-desktop on a private X server, for tests and benchmarks.
//
//   HostSession s;                               // Xvfb (640x480) + openbox + private XDG folders
//   ASSERT_TRUE(s.ready());
//   const QString page = s.writeSystemFile("wallpaper2.htm", bytes);   // WindowsDir/System/...
//   s.activeDeskTop(page);                       // the real libQuillon.so: state + wakes/starts
//   host EXPECT_TRUE(s.waitForColour({10, 10}, Qt::green));
//   EXPECT_TRUE(s.consoleErrors().isEmpty());
//
// - Construction makes a PrivateHome (private XDG folders under root(), this process's environment
//   pointed at them), starts Xvfb (size, depth 24) and, unless told otherwise, openbox, waits
//   until the window manager runs, and points this test process's environment at the session:
//   DISPLAY, VELISTO_DESKTOP_CONSOLE_LOG = consoleLog(); WAYLAND_DISPLAY and XDG_SESSION_TYPE are
//   removed.
//   libQuillon.so starts the host with this environment, so setHostEnvironment() (e.g.
//   VELISTO_DESKTOP_INJECT) also goes there. The destructor ends the host and its children,
//   openbox and Xvfb, and restores the environment.
// - Paths: WindowsDir is dataHome()/velisto/windows, as the main program has it; systemDir() is
//   its System folder (created), where the page, lumset.js and Files.js lie. appDir() is the
//   build's program folder (velisto-desktop, libQuillon.so, desktop/host.js, Files.js, ...).
// - Console: consoleLines() are the lines the host wrote, "<screen>\t<level>\t<source>:<line>\t
//   <message>"; consoleErrors() only those of level error (uncaught script errors among them).
// - Screen: screenshot() reads the root window (xcb_get_image), so it shows what is on screen,
//   windows of every client included. Colours compare per channel within a tolerance.
// - Monitors: setMonitors() splits the screen into RandR monitors (xrandr --setmonitor); Qt
//   sees them as screens, added and removed at run time.
// Waits poll every 50 ms up to a deadline and report whether the condition came true; assert on
// the result with GoogleTest.

#include "tests/support/privatehome.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

struct xcb_connection_t;

class HostSession
{
public:
    explicit HostSession(QSize screen = QSize(640, 480), bool windowManager = true);
    ~HostSession();
    HostSession(const HostSession &) = delete;
    HostSession &operator=(const HostSession &) = delete;

    // The X server (and the window manager when asked for) run.
    bool ready() const { return m_ready; }
    QByteArray display() const { return m_display; }
    QSize screenSize() const { return m_screen; }

    QString root() const { return m_home.path(); }
    QString configHome() const;
    QString dataHome() const;
    QString runtimeDir() const;
    QString windowsDir() const;
    QString systemDir() const;
    QString consoleLog() const;
    static QString appDir();

    // Extra environment for every host started from now on (also by libQuillon.so).
    void setHostEnvironment(const QString &name, const QString &value);

    // Writes bytes as given into the System folder; returns the full path.
    QString writeSystemFile(const QString &name, const QByteArray &bytes) const;
    // Any file under root(); folders are made. Returns the full path.
    QString writeFile(const QString &relativePath, const QByteArray &bytes) const;

    // The exports of the real libQuillon.so, opened by full path as the main program does. The
    // path is handed over in the code page (GB18030).
    int activeDeskTop(const QString &path);
    int activeDeskTopEx(const QString &path, int state);

    // Starts the program folder's velisto-desktop directly, as the autostart entry would; or
    // that of another program folder (see programFolderWithout()).
    bool startHost(const QString &programFolder = appDir());
    // A program folder under root() as a machine without `relative` (e.g. "desktop/ruffle")
    // has it: the host's own copy, since it finds its page scripts beside itself, and links to
    // the rest of the build's folder. Ends in "/".
    QString programFolderWithout(const QString &relative) const;
    // The running host (from its single-instance lock), 0 when none runs.
    qint64 hostPid() const;
    bool waitForHost(bool running, int ms = 20000) const;
    // Every velisto-desktop process of this session, also one still starting.
    QList<qint64> sessionHosts() const;
    // Sends signal to the session's hosts and waits until they are gone (SIGKILL: a crash).
    void stopHost(int signal = 15);
    // Pids of the host and every process below it (the web engine's helpers).
    QList<qint64> hostProcessTree() const;
    // Every process of this session that runs the host's program or the web engine's helper,
    // whatever its parent: a helper that outlived its host among them. For a user other than
    // root (whose helpers the sandbox hides) every such process of the user.
    QList<qint64> sessionHostProcesses() const;

    QStringList consoleLines() const;
    QStringList consoleErrors() const;
    // True once a console line contains text.
    bool waitForConsole(const QString &text, int ms = 20000) const;
    void clearConsole() const;

    QImage screenshot() const;
    QColor colourAt(QPoint at) const;
    static bool near(QColor a, QColor b, int tolerance = 8);
    bool waitForColour(QPoint at, QColor expected, int ms = 20000, int tolerance = 8) const;
    bool waitForScreen(const std::function<bool(const QImage &)> &condition, int ms = 20000) const;

    // RandR monitors covering the screen, e.g. its left and right halves; true when xrandr took
    // them.
    bool setMonitors(const QList<QRect> &monitors);

    // This test's own connection to the session's X server.
    xcb_connection_t *x() const { return m_x; }

    static bool waitUntil(const std::function<bool()> &condition, int ms = 20000);

private:
    bool runX(const QString &program, const QStringList &arguments) const;

    QSize m_screen;
    PrivateHome m_home;
    QProcess m_xvfb;
    QProcess m_openbox;
    QByteArray m_display;
    bool m_ready = false;
    xcb_connection_t *m_x = nullptr;
    QProcess m_host;
    QString m_hostProgram;
    void *m_quillon = nullptr;
    QStringList m_monitorNames;
    QMap<QByteArray, std::optional<QByteArray>> m_savedEnvironment;
};
