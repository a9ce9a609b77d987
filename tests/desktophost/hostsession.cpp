/*
 * Runs a private Xvfb server, with openbox when asked, and points this process's environment at
 * it, so that a velisto-desktop host started here, or by libQuillon.so loaded through dlopen,
 * lands in that session. Every variable changed along the way is recorded once in
 * m_savedEnvironment. The destructor stops the hosts, closes the library and the X connection,
 * ends openbox and then Xvfb, and finally puts those variables back. Hosts are found through
 * /proc: by the pid in the lock file, by their executable plus the XDG_RUNTIME_DIR entry in their
 * environment, or by walking parent pids for their children. Screen checks read the root window
 * over the test's own xcb connection and poll through waitUntil.
 */
#include "hostsession.h"

#include "core/codepage/codepage.h"
#include "tests/support/childprocess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QThread>
#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <sys/types.h>
#include <unistd.h>

namespace
{

using ActiveDeskTopFn = int (*)(const char *);
using ActiveDeskTopExFn = int (*)(const char *, int);

// A process that has ended but not been reaped yet counts as gone.
bool alive(qint64 pid)
{
    // Signal 0 only probes whether the pid exists and may be signalled. A zombie still passes that
    // probe, so the state letter in /proc/<pid>/stat is checked as well.
    if (pid <= 0 || ::kill(pid_t(pid), 0) != 0)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The state letter sits two characters after the last ')', because the command name may itself
    // hold ')' or spaces. For "42 (x) y) Z 1" the letter is 'Z', so the process counts as gone. A
    // stat too short to hold the letter counts as alive.
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || close + 2 >= line.size() || line.at(close + 2) != 'Z';
}

// The real user of a process, from its status (readable also where the sandbox hides the rest).
uint userOf(qint64 pid)
{
    // Returns uint(-1) when the file cannot be opened or has no Uid line. Otherwise the first
    // number of that line is taken; simplified() turns the tabs into single spaces, so
    // "Uid:\t1000\t1000\t1000\t1000" gives 1000.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return uint(-1);
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("Uid:"))
            return line.mid(4).simplified().split(' ').value(0).toUInt();
    return uint(-1);
}

// Scans every numeric /proc entry and keeps those whose parent pid equals pid. A process that
// exits mid-scan is skipped, because its stat no longer opens.
QList<qint64> childrenOf(qint64 pid)
{
    QList<qint64> out;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &entry : proc.entryList(QDir::Dirs)) {
        bool ok = false;
        const qint64 candidate = entry.toLongLong(&ok);
        if (!ok)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(candidate));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        if (close < 0)
            continue;
        // After the ')' and a space come the state and then the parent pid, so fields[1] is the
        // parent: "7 (sh) S 42 ..." gives 42.
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.size() > 1 && fields.at(1).toLongLong() == pid)
            out << candidate;
    }
    return out;
}

} // namespace

HostSession::HostSession(QSize screen, bool windowManager) : m_screen(screen)
{
    QDir().mkpath(systemDir());

    // With -displayfd 1, Xvfb picks a free display number and writes it to its standard output,
    // which is read below. The screen is always 24 bits deep at the requested size, e.g.
    // "640x480x24".
    m_xvfb.setProgram(QStringLiteral("Xvfb"));
    m_xvfb.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"),
                         QStringLiteral("-noreset"), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height())});
    m_xvfb.setStandardErrorFile(QProcess::nullDevice());
    ChildProcess::endWithThisProcess(m_xvfb);
    m_xvfb.start();
    // Every early return leaves m_ready false; the destructor still cleans up whatever was already
    // started.
    if (!m_xvfb.waitForStarted(30000))
        return;
    QByteArray out;
    // The number may arrive in pieces, so reading stops at the first newline or after 30 s without
    // data. An output of "3\n" gives the display ":3"; empty or partial output fails toInt and
    // leaves no display.
    while (!out.contains('\n') && m_xvfb.waitForReadyRead(30000))
        out += m_xvfb.readAllStandardOutput();
    bool ok = false;
    const int number = out.trimmed().toInt(&ok);
    if (!ok)
        return;
    m_display = ':' + QByteArray::number(number);

    // Only the first change to a name is saved, so a name set twice is still restored to its value
    // from before the session. A null value unsets the variable instead of setting it empty.
    const auto set = [this](const char *name, const QByteArray &value) {
        if (!m_savedEnvironment.contains(name))
            m_savedEnvironment.insert(name, qEnvironmentVariableIsSet(name)
                                                ? std::optional<QByteArray>(qgetenv(name))
                                                : std::nullopt);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    set("DISPLAY", m_display);
    set("VELISTO_DESKTOP_CONSOLE_LOG", QFile::encodeName(consoleLog()));
    set("WAYLAND_DISPLAY", QByteArray());
    set("XDG_SESSION_TYPE", QByteArray());
    set("QT_QPA_PLATFORM", QByteArray());
    // The web engine cannot sandbox itself as root, nor use a GPU on a virtual server.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    // A flag is added only when absent, so flags the caller already set are kept and never
    // doubled. trimmed() below drops the leading space when the variable started empty.
    if (::geteuid() == 0 && !flags.contains("--no-sandbox"))
        flags += " --no-sandbox";
    if (!flags.contains("--disable-gpu"))
        flags += " --disable-gpu";
    set("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());

    // xcb_connect returns a connection object even on failure, so it is kept for the destructor to
    // disconnect. An error stops set-up here, before openbox.
    m_x = xcb_connect(m_display.constData(), nullptr);
    if (xcb_connection_has_error(m_x))
        return;

    if (windowManager) {
        m_openbox.setProgram(QStringLiteral("openbox"));
        m_openbox.setArguments({QStringLiteral("--sm-disable")});
        // openbox is given the environment as changed above, DISPLAY included, so it manages the
        // new server.
        m_openbox.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        m_openbox.setStandardOutputFile(QProcess::nullDevice());
        m_openbox.setStandardErrorFile(QProcess::nullDevice());
        ChildProcess::endWithThisProcess(m_openbox);
        m_openbox.start();
        if (!m_openbox.waitForStarted(30000))
            return;
        // Running once it announces itself on the root window.
        const char *name = "_NET_SUPPORTING_WM_CHECK";
        // Interns the atom, then asks for one 32-bit window id from the root window's property. A
        // value of at least 4 bytes means the window manager has set it. Both replies are
        // allocated by xcb and freed here.
        const auto running = [this, name] {
            xcb_intern_atom_reply_t *a = xcb_intern_atom_reply(
                m_x, xcb_intern_atom(m_x, 0, uint16_t(strlen(name)), name), nullptr);
            if (!a)
                return false;
            const xcb_window_t rootWindow = xcb_setup_roots_iterator(xcb_get_setup(m_x)).data->root;
            xcb_get_property_reply_t *p = xcb_get_property_reply(
                m_x, xcb_get_property(m_x, 0, rootWindow, a->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
            const bool found = p && xcb_get_property_value_length(p) >= 4;
            free(a);
            free(p);
            return found;
        };
        if (!waitUntil(running, 30000))
            return;
    }
    // ready() becomes true only here, after the server, the connection and any requested window
    // manager are up.
    m_ready = true;
}

HostSession::~HostSession()
{
    // Hosts are stopped first, while the X server still runs. stopHost finds them through /proc;
    // an m_host still running after that is killed.
    stopHost(SIGTERM);
    if (m_host.state() != QProcess::NotRunning) {
        m_host.kill();
        m_host.waitForFinished(10000);
    }
    if (m_quillon)
        dlclose(m_quillon);
    if (m_x)
        xcb_disconnect(m_x);
    // openbox goes before Xvfb because it is a client of that server. Each is sent SIGTERM first
    // and SIGKILL after 10 s.
    for (QProcess *p : {&m_openbox, &m_xvfb}) {
        if (p->state() == QProcess::NotRunning)
            continue;
        p->terminate();
        if (!p->waitForFinished(10000))
            p->kill();
        p->waitForFinished(10000);
    }
    // Each saved name is restored: a value that existed is put back, and a name that was unset is
    // removed again.
    for (auto it = m_savedEnvironment.cbegin(); it != m_savedEnvironment.cend(); ++it) {
        if (it.value())
            qputenv(it.key().constData(), *it.value());
        else
            qunsetenv(it.key().constData());
    }
}

QString HostSession::configHome() const
{
    return m_home.configHome();
}

QString HostSession::dataHome() const
{
    return m_home.dataHome();
}

QString HostSession::runtimeDir() const
{
    return m_home.runtimeDir();
}

QString HostSession::windowsDir() const
{
    return dataHome() + QStringLiteral("/velisto/windows");
}

QString HostSession::systemDir() const
{
    return windowsDir() + QStringLiteral("/System");
}

QString HostSession::consoleLog() const
{
    return root() + QStringLiteral("/console.log");
}

QString HostSession::appDir()
{
    // VELISTO_APPDIR is a build-time string. Callers append file names to it with no separator.
    return QStringLiteral(VELISTO_APPDIR);
}

// Uses the same save-once rule as the constructor's set lambda, so the destructor restores the
// value from before the first change. Hosts see the variable because they are started with this
// process's environment.
void HostSession::setHostEnvironment(const QString &name, const QString &value)
{
    const QByteArray key = name.toUtf8();
    if (!m_savedEnvironment.contains(key))
        m_savedEnvironment.insert(key, qEnvironmentVariableIsSet(key.constData())
                                           ? std::optional<QByteArray>(qgetenv(key.constData()))
                                           : std::nullopt);
    qputenv(key.constData(), value.toUtf8());
}

QString HostSession::writeSystemFile(const QString &name, const QByteArray &bytes) const
{
    // The System path is made relative to root() so that the write goes through writeFile, which
    // creates the missing folders.
    return writeFile(QDir(root()).relativeFilePath(systemDir() + QLatin1Char('/') + name), bytes);
}

QString HostSession::writeFile(const QString &relativePath, const QByteArray &bytes) const
{
    const QString path = root() + QLatin1Char('/') + relativePath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A failed open is not reported; the path is returned either way.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    return path;
}

// Opens the library on first use and keeps the handle until the destructor. Returns -1 when the
// library or the export cannot be found, otherwise whatever the export returns. The path is
// converted from UTF-8 by codepage::fromUtf8 before the call.
int HostSession::activeDeskTop(const QString &path)
{
    if (!m_quillon)
        m_quillon = dlopen(VELISTO_APPDIR "libQuillon.so", RTLD_NOW | RTLD_LOCAL);
    auto *call =
        m_quillon ? reinterpret_cast<ActiveDeskTopFn>(dlsym(m_quillon, "ActiveDeskTop")) : nullptr;
    if (!call)
        return -1;
    const QByteArray utf8 = path.toUtf8();
    const std::string bytes =
        velisto::codepage::fromUtf8(std::string_view(utf8.data(), utf8.size()));
    return call(bytes.c_str());
}

// Same as activeDeskTop, with state passed to the export unchanged.
int HostSession::activeDeskTopEx(const QString &path, int state)
{
    if (!m_quillon)
        m_quillon = dlopen(VELISTO_APPDIR "libQuillon.so", RTLD_NOW | RTLD_LOCAL);
    auto *call = m_quillon
                     ? reinterpret_cast<ActiveDeskTopExFn>(dlsym(m_quillon, "ActiveDeskTopEx"))
                     : nullptr;
    if (!call)
        return -1;
    const QByteArray utf8 = path.toUtf8();
    const std::string bytes =
        velisto::codepage::fromUtf8(std::string_view(utf8.data(), utf8.size()));
    return call(bytes.c_str(), state);
}

bool HostSession::startHost(const QString &programFolder)
{
    // programFolder must end in '/', as appDir() and programFolderWithout() do, because the file
    // name is appended directly.
    m_hostProgram = programFolder + QStringLiteral("velisto-desktop");
    m_host.setProgram(m_hostProgram);
    m_host.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    m_host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_host.setStandardOutputFile(QProcess::nullDevice());
    ChildProcess::endWithThisProcess(m_host);
    m_host.start();
    // Succeeds only once the process has started and, within 20 s, the lock file names a live
    // velisto-desktop process.
    return m_host.waitForStarted(30000) && waitForHost(true);
}

QString HostSession::programFolderWithout(const QString &relative) const
{
    const QString folder = root() + QStringLiteral("/program/");
    // cleanPath normalises the entry so that it compares equal to the names built below;
    // "desktop//ruffle/" becomes "desktop/ruffle".
    const QString excluded = QDir::cleanPath(relative);
    // Walks down only the folders that hold the excluded entry; everything else is one link.
    const std::function<void(const QString &)> fill = [&](const QString &sub) {
        const QDir built(appDir() + sub);
        QDir().mkpath(folder + sub);
        for (const QFileInfo &entry :
             built.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            const QString name = sub + entry.fileName();
            if (name == excluded)
                continue;
            // For "desktop/ruffle", the entry "desktop" is a prefix of the excluded path, so that
            // folder is recreated and walked. Inside it, "desktop/ruffle" is skipped and every
            // other entry is linked.
            if (name == QLatin1String("velisto-desktop"))
                QFile::copy(entry.absoluteFilePath(), folder + name);
            else if (excluded.startsWith(name + QLatin1Char('/')))
                fill(name + QLatin1Char('/'));
            else
                QFile::link(entry.absoluteFilePath(), folder + name);
        }
    };
    fill(QString());
    return folder;
}

QList<qint64> HostSession::sessionHosts() const
{
    // Hosts of this session, also those still starting that hold no lock yet.
    QList<qint64> out;
    // The whole NUL-separated entry must match, so a runtime dir that merely starts the same way
    // does not count.
    const QByteArray mark = "XDG_RUNTIME_DIR=" + QFile::encodeName(runtimeDir());
    // Executables are compared by canonical path. The copy made by programFolderWithout is a
    // different file, so m_hostProgram is added once a host has been started from it.
    QStringList programs{
        QFileInfo(appDir() + QStringLiteral("velisto-desktop")).canonicalFilePath()};
    if (!m_hostProgram.isEmpty())
        programs << QFileInfo(m_hostProgram).canonicalFilePath();
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok || !alive(pid))
            continue;
        if (!programs.contains(
                QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath()))
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        // Processes whose environ cannot be read are skipped.
        if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(mark))
            out << pid;
    }
    return out;
}

QList<qint64> HostSession::sessionHostProcesses() const
{
    QList<qint64> out;
    const QByteArray mark = "XDG_RUNTIME_DIR=" + QFile::encodeName(runtimeDir());
    const QByteArray program = QFile::encodeName(appDir() + QStringLiteral("velisto-desktop"));
    const uint self = ::geteuid();
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok || !alive(pid))
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        // The web engine's helpers write their title over their command line and environment.
        const QByteArray command = cmdline.readAll();
        // The host matches by its full build path at the start of the command line; a helper
        // matches by the helper program's name anywhere in it.
        if (!command.startsWith(program) && !command.contains("/QtWebEngineProcess"))
            continue;
        // Only a non-root caller takes this shortcut; as root, the environment check below
        // separates this session from the others.
        if (self != 0) {
            // The sandbox leaves no environment to read: any of this user's (not root's, whose
            // other sessions run beside).
            if (userOf(pid) == self)
                out << pid;
            continue;
        }
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(mark))
            out << pid;
    }
    return out;
}

qint64 HostSession::hostPid() const
{
    // The host's single-instance lock file names its process.
    QFile lock(runtimeDir() + QStringLiteral("/velisto-desktop.lock"));
    if (!lock.open(QIODevice::ReadOnly))
        return 0;
    // The first line holds the pid. An empty or non-numeric line gives 0, which alive() rejects.
    const qint64 pid = lock.readLine().trimmed().toLongLong();
    if (!alive(pid))
        return 0;
    // The name check also rejects a pid that has been reused by another program after the host
    // ended.
    const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    return QFileInfo(exe).fileName().startsWith(QLatin1String("velisto-desktop")) ? pid : 0;
}

bool HostSession::waitForHost(bool running, int ms) const
{
    // With running true this waits for a live host; with false it waits until none is left.
    return waitUntil([this, running] { return (hostPid() != 0) == running; }, ms);
}

QList<qint64> HostSession::hostProcessTree() const
{
    QList<qint64> out;
    const qint64 pid = hostPid();
    if (!pid)
        return out;
    out << pid;
    // out grows while it is walked, so each child found is searched in turn. The walk is
    // breadth-first and ends when a level adds no pid.
    for (qsizetype i = 0; i < out.size(); ++i)
        out << childrenOf(out.at(i));
    return out;
}

void HostSession::stopHost(int signal)
{
    QList<qint64> tree = sessionHosts();
    if (tree.isEmpty())
        return;
    // hosts counts the leading entries that are hosts. Only they receive the signal; their
    // descendants are collected first, then waited for, and killed if they remain. For example, 2
    // hosts with 3 helpers give a tree of 5 with hosts 2.
    const qsizetype hosts = tree.size();
    for (qsizetype i = 0; i < tree.size(); ++i)
        tree << childrenOf(tree.at(i));
    for (qsizetype i = 0; i < hosts; ++i)
        ::kill(pid_t(tree.at(i)), signal);
    const auto hostsGone = [&tree, hosts] {
        for (qsizetype i = 0; i < hosts; ++i)
            if (alive(tree.at(i)))
                return false;
        return true;
    };
    // Any host still alive after 10 s is sent SIGKILL.
    if (!waitUntil(hostsGone, 10000))
        for (qsizetype i = 0; i < hosts; ++i)
            ::kill(pid_t(tree.at(i)), SIGKILL);
    // The web engine's helpers follow their parent; make sure of it.
    waitUntil(
        [&tree] {
            for (qint64 pid : tree)
                if (alive(pid))
                    return false;
            return true;
        },
        5000);
    // Whatever is left of the tree after the 5 s wait is sent SIGKILL.
    for (qint64 pid : tree)
        if (alive(pid))
            ::kill(pid_t(pid), SIGKILL);
    // An m_host started by this object is reaped, so its QProcess state is brought up to date.
    if (m_host.state() != QProcess::NotRunning)
        m_host.waitForFinished(10000);
}

QStringList HostSession::consoleLines() const
{
    QFile f(consoleLog());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    // The whole log is read on every call, so each poll of a wait reads it again. A missing log,
    // before the host writes or after clearConsole, gives an empty list; empty lines are dropped.
    for (const QByteArray &line : f.readAll().split('\n'))
        if (!line.isEmpty())
            out << QString::fromUtf8(line);
    return out;
}

QStringList HostSession::consoleErrors() const
{
    QStringList out;
    // Section 1 is the second tab-separated field, the level: "0\terror\tpage.htm:3\tx" is kept.
    for (const QString &line : consoleLines())
        if (line.section(QLatin1Char('\t'), 1, 1) == QLatin1String("error"))
            out << line;
    return out;
}

bool HostSession::waitForConsole(const QString &text, int ms) const
{
    return waitUntil(
        [this, &text] {
            for (const QString &line : consoleLines())
                if (line.contains(text))
                    return true;
            return false;
        },
        ms);
}

void HostSession::clearConsole() const
{
    // Removing the log leaves consoleLines() empty until the host writes again.
    QFile::remove(consoleLog());
}

QImage HostSession::screenshot() const
{
    if (!m_x)
        return {};
    // One request reads the whole root window. The reply buffer is allocated by xcb and freed
    // below, so the image wrapping it is deep-copied first.
    const xcb_screen_t *s = xcb_setup_roots_iterator(xcb_get_setup(m_x)).data;
    xcb_get_image_reply_t *reply =
        xcb_get_image_reply(m_x,
                            xcb_get_image(m_x, XCB_IMAGE_FORMAT_Z_PIXMAP, s->root, 0, 0,
                                          s->width_in_pixels, s->height_in_pixels, ~0u),
                            nullptr);
    if (!reply)
        return {};
    // Depth 24 comes as 32 bits a pixel, blue first: Format_RGB32 on this little-endian machine.
    const QImage view(xcb_get_image_data(reply), s->width_in_pixels, s->height_in_pixels,
                      s->width_in_pixels * 4, QImage::Format_RGB32);
    QImage copy = view.copy();
    free(reply);
    return copy;
}

QColor HostSession::colourAt(QPoint at) const
{
    const QImage shot = screenshot();
    // A point outside the image gives an invalid colour, which near() never matches.
    return shot.valid(at) ? shot.pixelColor(at) : QColor();
}

bool HostSession::near(QColor a, QColor b, int tolerance)
{
    // Each channel must be within tolerance on its own. With tolerance 8, (0,255,0) matches
    // (6,250,3) but not (9,255,0).
    return a.isValid() && b.isValid() && std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

bool HostSession::waitForColour(QPoint at, QColor expected, int ms, int tolerance) const
{
    // A fresh screenshot is taken on every poll.
    return waitUntil([&] { return near(colourAt(at), expected, tolerance); }, ms);
}

bool HostSession::waitForScreen(const std::function<bool(const QImage &)> &condition, int ms) const
{
    return waitUntil([&] { return condition(screenshot()); }, ms);
}

bool HostSession::runX(const QString &program, const QStringList &arguments) const
{
    QProcess p;
    p.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    // Succeeds only when the program exits normally with code 0 within 30 s; a program that cannot
    // be started gives false.
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool HostSession::setMonitors(const QList<QRect> &monitors)
{
    bool ok = true;
    // Monitors from an earlier call are deleted first, with failures ignored, so each call
    // replaces the whole set.
    for (const QString &name : std::as_const(m_monitorNames))
        runX(QStringLiteral("xrandr"), {QStringLiteral("--delmonitor"), name});
    m_monitorNames.clear();
    for (qsizetype i = 0; i < monitors.size(); ++i) {
        const QRect &r = monitors.at(i);
        const QString name = QStringLiteral("velisto-test-%1").arg(i);
        // The first monitor takes the server's one output, so it replaces the output's own.
        const QString geometry = QStringLiteral("%1/%2x%3/%4+%5+%6")
                                     .arg(r.width())
                                     .arg(r.width() / 4)
                                     .arg(r.height())
                                     .arg(r.height() / 4)
                                     .arg(r.x())
                                     .arg(r.y());
        // The geometry is width/mm x height/mm + x + y, with the millimetres set to a quarter of
        // the pixels: QRect(512,0,512,768) gives "512/128x768/192+512+0". runX is evaluated before
        // ok, so every monitor is still tried after a failure.
        ok = runX(QStringLiteral("xrandr"),
                  {QStringLiteral("--setmonitor"), name, geometry,
                   i == 0 ? QStringLiteral("screen") : QStringLiteral("none")}) &&
             ok;
        // Names are recorded even when xrandr failed, so the next call tries to delete them too.
        m_monitorNames << name;
    }
    return ok;
}

bool HostSession::waitUntil(const std::function<bool()> &condition, int ms)
{
    QElapsedTimer timer;
    timer.start();
    // Polls every 50 ms while under the deadline, then checks once more, so a condition that comes
    // true at the timeout is still reported. With ms of 0 or less the condition is checked once.
    while (timer.elapsed() < ms) {
        if (condition())
            return true;
        QThread::msleep(50);
    }
    return condition();
}
