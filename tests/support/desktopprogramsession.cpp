/*
 * Brings up a private desktop session for tests on its own display: a temporary home, a private
 * D-Bus session bus (and a system bus when asked), a window manager and the desktop's programs,
 * then waits until the desktop reports ready. Each step runs only if the one before it succeeded,
 * and the first failure is kept in m_problem. The session environment goes to every started
 * program. Part of it is also exported to this test process and restored when the session ends.
 * The destructor stops everything in reverse order of starting, then kills any helpers still
 * carrying this session's runtime folder.
 */
#include "desktopprogramsession.h"

#include "childprocess.h"
#include "platform/desktopwindows.h"
#include "programrun.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <unistd.h>

DesktopProgramSession::DesktopProgramSession(const Desktop &desktop, QSize screen,
                                             int readyWithinMs)
    : m_display(screen)
{
    // An empty display name means the display server never came up, and every later step needs it,
    // so construction stops here with only m_problem set.
    if (m_display.name().isEmpty()) {
        m_problem = QStringLiteral("Xvfb did not start");
        return;
    }
    QDir().mkpath(m_home.path() + QStringLiteral("/Desktop"));
    m_env = m_home.environment();
    m_env.insert(QStringLiteral("HOME"), m_home.path());
    m_env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(m_display.name()));
    m_env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), desktop.currentDesktop);
    m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The host's Wayland display and bus address are dropped so started programs cannot reach
    // them; the private bus address is added only after that bus answers, and desktop.environment
    // is applied last so it can override anything above.
    m_env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    m_env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    for (const auto &[name, value] : desktop.environment)
        m_env.insert(name, value);

    // startBus reads m_env, so the bus itself starts without any session bus address.
    const QString address = startBus(m_bus);
    if (address.isEmpty()) {
        m_problem = QStringLiteral("no D-Bus session");
        return;
    }
    if (desktop.systemBus) {
        const QString system = startBus(m_systemBus);
        if (system.isEmpty()) {
            m_problem = QStringLiteral("no private system bus");
            return;
        }
        m_env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), system);
    }
    m_env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);

    // What a desktop session gives every program it starts, the test's own programs too (xdg-open
    // picks Plasma's opener by KDE_SESSION_VERSION).
    for (const char *name : {"DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "HOME", "XDG_CURRENT_DESKTOP",
                             "KDE_FULL_SESSION", "KDE_SESSION_VERSION"}) {
        // A name the session never set, such as the KDE ones for a desktop that does not define
        // them, is left as it is in this process.
        if (!m_env.contains(QString::fromLatin1(name)))
            continue;
        // An unset variable is saved as nullopt so the destructor unsets it rather than setting it
        // to an empty value.
        m_saved.append({name, qEnvironmentVariableIsSet(name)
                                  ? std::optional<QByteArray>(qgetenv(name))
                                  : std::nullopt});
        qputenv(name, m_env.value(QString::fromLatin1(name)).toLocal8Bit());
    }

    auto wm = std::make_unique<QProcess>();
    // start has already written m_problem when it fails.
    if (!start(*wm, desktop.windowManager))
        return;
    // The window manager is stored first, so the reverse walk in the destructor stops it after
    // every desktop program.
    m_programs.push_back(std::move(wm));
    // The window manager runs once it announces itself on the root window.
    const auto managed = [this] {
        // Each poll runs a fresh xprop with the session's environment; its output mentions a
        // window id only once the window manager has set that root property.
        QProcess p;
        p.setProcessEnvironment(m_env);
        p.start(QStringLiteral("xprop"),
                {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        p.waitForFinished(30000);
        return p.readAllStandardOutput().contains("window id");
    };
    if (!ProgramRun::waitFor(managed, 30000)) {
        m_problem = desktop.windowManager.name + QStringLiteral(" did not take the screen");
        return;
    }
    for (const Program &program : desktop.programs) {
        auto process = std::make_unique<QProcess>();
        if (!start(*process, program))
            return;
        m_programs.push_back(std::move(process));
    }
    // Readiness is checked by the first available test: a window of desktop.windowClass (any
    // letter case) if one is named, else readyWhen's output containing readyOutput, else ready at
    // once.
    m_ready = ProgramRun::waitFor(
        [&] {
            if (!desktop.windowClass.isEmpty())
                return DesktopWindows::classes(m_display.name())
                    .contains(desktop.windowClass, Qt::CaseInsensitive);
            if (desktop.readyWhen.name.isEmpty())
                return true;
            const std::optional<QByteArray> said = output(desktop.readyWhen);
            return said && said->contains(desktop.readyOutput.toUtf8());
        },
        readyWithinMs);
    if (!m_ready) {
        // The limit is shown in whole seconds by integer division, so 45000 ms reads "45 s" and
        // 1500 ms reads "1 s".
        m_problem = desktop.windowClass.isEmpty()
                        ? QStringLiteral("%1 did not answer within %2 s")
                              .arg(desktop.readyWhen.name)
                              .arg(readyWithinMs / 1000)
                        : QStringLiteral("no %1 desktop window within %2 s")
                              .arg(desktop.windowClass)
                              .arg(readyWithinMs / 1000);
        return;
    }
    // afterReady programs run only on a ready desktop, one after another, and their output and
    // failures are ignored.
    for (const Program &program : desktop.afterReady)
        output(program);
}

// dbus-daemon prints its address on descriptor 1 followed by a newline. The loop collects output
// in 100 ms slices until a newline arrives or 30 s pass. An empty result means the daemon did not
// start or printed nothing.
QString DesktopProgramSession::startBus(QProcess &bus)
{
    bus.setProcessEnvironment(m_env);
    bus.setStandardErrorFile(QProcess::nullDevice());
    ChildProcess::endWithThisProcess(bus);
    bus.start(QStringLiteral("dbus-daemon"),
              {QStringLiteral("--session"), QStringLiteral("--nofork"),
               QStringLiteral("--print-address=1")});
    QByteArray address;
    if (bus.waitForStarted(30000))
        ProgramRun::waitFor(
            [&] {
                bus.waitForReadyRead(100);
                address += bus.readAllStandardOutput();
                return address.contains('\n');
            },
            30000);
    return QString::fromUtf8(address.trimmed());
}

// Gives nullopt on a 30 s timeout, a crash or a nonzero exit code, so callers can tell a failed
// run from empty output; stderr is discarded.
std::optional<QByteArray> DesktopProgramSession::output(const Program &program) const
{
    QProcess p;
    p.setProcessEnvironment(m_env);
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(program.name, program.arguments);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return p.readAllStandardOutput();
}

DesktopProgramSession::~DesktopProgramSession()
{
    // The desktop programs first, the window manager after them, the bus (and the services it
    // started) last.
    for (auto it = m_programs.rbegin(); it != m_programs.rend(); ++it) {
        QProcess &p = **it;
        if (p.state() == QProcess::NotRunning)
            continue;
        // Each process gets 10 s to end after SIGTERM before it is killed.
        p.terminate();
        if (!p.waitForFinished(10000)) {
            p.kill();
            p.waitForFinished(10000);
        }
    }
    // The system bus may never have been started, and a skipped or failed bus is in NotRunning and
    // is passed over.
    for (QProcess *bus : {&m_bus, &m_systemBus}) {
        if (bus->state() == QProcess::NotRunning)
            continue;
        bus->terminate();
        if (!bus->waitForFinished(10000)) {
            bus->kill();
            bus->waitForFinished(10000);
        }
    }
    // Leftovers are searched only after the buses are gone, so helpers they started that keep
    // running are still found.
    endLeftovers();
    for (const auto &[name, value] : m_saved) {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
}

void DesktopProgramSession::endLeftovers() const
{
    // Helpers the desktop started on its own (Plasma's KIO workers, file system daemons) can
    // outlive the bus; they carry this session's private runtime folder, which nothing else does.
    const QByteArray mark = "XDG_RUNTIME_DIR=" + QFile::encodeName(m_home.runtimeDir());
    // Walks the numeric /proc entries except this process and keeps those whose environment has
    // the exact mark entry; unreadable entries are skipped.
    const auto ours = [&mark] {
        QList<pid_t> pids;
        for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool number = false;
            const pid_t pid = entry.toInt(&number);
            if (!number || pid == ::getpid())
                continue;
            QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
            if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(mark))
                pids << pid;
        }
        return pids;
    };
    // One SIGTERM round, then a SIGKILL round for whatever still matches after 500 ms; it returns
    // as soon as a scan finds nothing.
    for (const int signal : {SIGTERM, SIGKILL}) {
        const QList<pid_t> pids = ours();
        if (pids.isEmpty())
            return;
        for (const pid_t pid : pids)
            ::kill(pid, signal);
        QThread::msleep(500);
    }
}

// Only the window manager and desktop.programs are checked, the window manager listed first; the
// readyWhen and afterReady programs, xprop and dbus-daemon are not.
QStringList DesktopProgramSession::missing(const Desktop &desktop)
{
    QStringList missing;
    QList<Program> all = desktop.programs;
    all.prepend(desktop.windowManager);
    for (const Program &program : all)
        if (QStandardPaths::findExecutable(program.name).isEmpty())
            missing << program.name;
    return missing;
}

// Output goes to the null device and the process runs in the session home; on failure m_problem
// names the program.
bool DesktopProgramSession::start(QProcess &process, const Program &program)
{
    process.setProcessEnvironment(m_env);
    process.setWorkingDirectory(m_home.path());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    ChildProcess::endWithThisProcess(process);
    process.start(program.name, program.arguments);
    if (process.waitForStarted(30000))
        return true;
    m_problem = program.name + QStringLiteral(" did not start");
    return false;
}
