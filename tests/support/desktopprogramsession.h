#pragma once

#include "privatehome.h"
#include "xvfbdisplay.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

// A real desktop program on a display of a test's own, as a user's session runs it: a private X
// server, a private D-Bus session (so the program's settings daemons start on demand and meet no
// other test's), private home and XDG folders, the desktop's window manager and the desktop
// program itself. While it lives, this process talks to that display and that bus too
// (DISPLAY, DBUS_SESSION_BUS_ADDRESS, HOME, XDG_CURRENT_DESKTOP), so the commands the program
// runs reach the desktop; the environment is put back afterwards.
class DesktopProgramSession
{
public:
    struct Program {
        QString name;
        QStringList arguments;
    };
    struct Desktop {
        QString currentDesktop; // XDG_CURRENT_DESKTOP
        Program windowManager;
        QList<Program> programs; // started in order once the window manager runs
        QString windowClass;     // WM_CLASS class of the desktop window that shows it is up
        QList<QPair<QString, QString>> environment; // more variables for the programs
        // Without a desktop window: a command whose output holds readyOutput once the desktop
        // is up (none: up with the window manager).
        Program readyWhen = {};
        QString readyOutput = {};
        // Run once it is up: what brings the desktop to the state a user works in.
        QList<Program> afterReady = {};
        // GNOME Shell asks the system bus for the login manager; it gets a private one.
        bool systemBus = false;
    };

    DesktopProgramSession(const Desktop &desktop, QSize screen, int readyWithinMs = 60000);
    ~DesktopProgramSession();
    DesktopProgramSession(const DesktopProgramSession &) = delete;
    DesktopProgramSession &operator=(const DesktopProgramSession &) = delete;

    // The programs that are not installed here; the desktop is not started then.
    static QStringList missing(const Desktop &desktop);

    // True once the desktop program's desktop window is shown (or the desktop says it is up).
    bool isReady() const { return m_ready; }
    QString problem() const { return m_problem; }
    QByteArray display() const { return m_display.name(); }
    const PrivateHome &home() const { return m_home; }
    QProcessEnvironment environment() const { return m_env; }

private:
    bool start(QProcess &process, const Program &program);
    QString startBus(QProcess &bus);
    // The command's standard output; nothing when it failed.
    std::optional<QByteArray> output(const Program &program) const;
    void endLeftovers() const;

    PrivateHome m_home;
    XvfbDisplay m_display;
    QProcessEnvironment m_env;
    QProcess m_bus;
    QProcess m_systemBus;
    std::vector<std::unique_ptr<QProcess>> m_programs; // window manager first
    QList<QPair<QByteArray, std::optional<QByteArray>>> m_saved;
    bool m_ready = false;
    QString m_problem;
};
