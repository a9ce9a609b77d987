/*
 * Starts a private X display with openbox and a trayer panel on it, then drives and inspects that
 * display through command-line X tools. The constructor brings the parts up in order, gating each
 * step on a probe, and leaves m_ready and m_problem to say how far it got. It also builds m_env,
 * which carries DISPLAY to every later call. Each query and input method goes through run(), which
 * starts xdotool, xprop or xwininfo in that environment and parses its trimmed output, so nothing
 * is cached and each answer reflects the display at that moment. The destructor stops the tray
 * before openbox.
 */
#include "desktopsession.h"

#include "childprocess.h"
#include "programrun.h"

#include <QRegularExpression>

DesktopSession::DesktopSession(const QProcessEnvironment &base, QSize screen)
    : m_display(screen), m_env(base)
{
    // An empty display name means the X server did not come up; m_ready stays false and nothing
    // else is started.
    if (m_display.name().isEmpty()) {
        m_problem = QStringLiteral("no X server");
        return;
    }
    m_env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(m_display.name()));
    // Without WAYLAND_DISPLAY and with QT_QPA_PLATFORM set to xcb, Qt programs started with this
    // environment open on the private X server even when the test itself runs under a Wayland
    // session.
    m_env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

    // Both children get the private environment, and their output is discarded rather than
    // collected by this process.
    for (QProcess *p : {&m_openbox, &m_tray}) {
        p->setProcessEnvironment(m_env);
        p->setStandardOutputFile(QProcess::nullDevice());
        p->setStandardErrorFile(QProcess::nullDevice());
        ChildProcess::endWithThisProcess(*p);
    }
    m_openbox.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!m_openbox.waitForStarted(30000)) {
        m_problem = QStringLiteral("openbox did not start");
        return;
    }
    // The window manager runs once it announces itself on the root window.
    const bool managed = ProgramRun::waitFor(
        [this] {
            // xprop prints a window id only once the property is set on the root window; before
            // that its output lacks those words and the wait keeps polling.
            return run(QStringLiteral("xprop"),
                       {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                .contains(QLatin1String("window id"));
        },
        30000);
    if (!managed) {
        m_problem = QStringLiteral("openbox did not take the screen");
        return;
    }
    // The tray host now and then never maps its panel on a loaded machine; a new one does.
    for (int attempt = 0; attempt < 3 && !m_ready; ++attempt) {
        // A tray left from an earlier attempt is killed first, so at most one trayer runs on the
        // display.
        if (m_tray.state() != QProcess::NotRunning) {
            m_tray.kill();
            m_tray.waitForFinished(10000);
        }
        m_tray.start(QStringLiteral("trayer"),
                     {QStringLiteral("--edge"), QStringLiteral("bottom"), QStringLiteral("--align"),
                      QStringLiteral("right"), QStringLiteral("--widthtype"),
                      QStringLiteral("request"), QStringLiteral("--height"), QStringLiteral("24"),
                      QStringLiteral("--transparent"), QStringLiteral("false")});
        // A failed start records the reason and moves on to the next attempt; after three failures
        // m_problem keeps the last reason.
        if (!m_tray.waitForStarted(30000)) {
            m_problem = QStringLiteral("trayer did not start");
            continue;
        }
        // The tray host is there once its panel is mapped.
        m_ready = ProgramRun::waitFor(
            [this] {
                // xdotool prints one id per matching visible window, so any output at all means
                // the panel is mapped.
                return !run(QStringLiteral("xdotool"),
                            {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                             QStringLiteral("--class"), QStringLiteral("trayer")})
                            .isEmpty();
            },
            15000);
        // waitForFinished(0) returns at once; true means trayer has already exited, so its exit
        // code explains more than the missing panel does.
        if (!m_ready)
            m_problem = m_tray.waitForFinished(0)
                            ? QStringLiteral("trayer ended with %1").arg(m_tray.exitCode())
                            : QStringLiteral("the tray host's panel was not mapped");
    }
    // Reasons left by earlier attempts are dropped once one attempt succeeds.
    if (m_ready)
        m_problem.clear();
    // Give it a moment to claim the notification-area selection.
    QThread::msleep(500);
}

DesktopSession::~DesktopSession()
{
    // Stops them in the reverse of start order, the tray before the window manager, and skips
    // children that never started. terminate asks first, kill follows after 10 s, and the second
    // wait reaps the killed process.
    for (QProcess *p : {&m_tray, &m_openbox}) {
        if (p->state() == QProcess::NotRunning)
            continue;
        p->terminate();
        if (!p->waitForFinished(10000))
            p->kill();
        p->waitForFinished(10000);
    }
}

QString DesktopSession::run(const QString &program, const QStringList &args) const
{
    // A fresh process per call, with m_env so the tool talks to the private display; if the tool
    // does not start or runs past 30 s, the output is whatever arrived, often empty.
    QProcess p;
    p.setProcessEnvironment(m_env);
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QStringList DesktopSession::visibleWindows(qint64 pid, const QString &title) const
{
    // The title is escaped and anchored so that xdotool's regular expression matches it whole and
    // literally: "a.b (1)" becomes "^a\.b \(1\)$". --all requires both pid and name to match
    // rather than either. Ids come one per line, and empty output becomes an empty list.
    return run(QStringLiteral("xdotool"),
               {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                QStringLiteral("--pid"), QString::number(pid), QStringLiteral("--name"),
                QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$')})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList DesktopSession::windows(qint64 pid, const QString &title) const
{
    // Same search without --onlyvisible, so unmapped windows count too.
    return run(QStringLiteral("xdotool"),
               {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--pid"),
                QString::number(pid), QStringLiteral("--name"),
                QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$')})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString DesktopSession::trayIcon(qint64 pid) const
{
    // Every window of the process, mapped or not, is a candidate. The first one sized 22x22 or
    // 24x24 is taken as the icon, which fits the 24-pixel-high panel trayer was started with. Each
    // candidate costs one more xdotool run.
    const QStringList all =
        run(QStringLiteral("xdotool"),
            {QStringLiteral("search"), QStringLiteral("--pid"), QString::number(pid)})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &w : all) {
        const QString g = run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), w});
        if (g.contains(QLatin1String("Geometry: 22x22")) ||
            g.contains(QLatin1String("Geometry: 24x24")))
            return w;
    }
    return {};
}

QRect DesktopSession::geometry(const QString &window) const
{
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    // Each label is followed by a colon and a possibly negative integer, so "Width:    300" gives
    // 300. A label absent from the output gives 0, because an empty capture converts to 0.
    const auto number = [&info](const char *label) {
        const QRegularExpression re(QLatin1String(label) + QStringLiteral(":\\s+(-?\\d+)"));
        return re.match(info).captured(1).toInt();
    };
    return QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
                 number("Height"));
}

QStringList DesktopSession::netWmState(const QString &window) const
{
    const QString line = run(QStringLiteral("xprop"),
                             {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_STATE")});
    // Only the text after '=' lists atoms: "_NET_WM_STATE(ATOM) = _NET_WM_STATE_ABOVE,
    // _NET_WM_STATE_SKIP_TASKBAR" gives two. A window without the property prints no '=', which
    // gives an empty list.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return {};
    QStringList atoms = line.mid(eq + 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString &a : atoms)
        a = a.trimmed();
    return atoms;
}

QString DesktopSession::activeWindow() const
{
    return run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")});
}

bool DesktopSession::isViewable(const QString &window) const
{
    return run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window})
        .contains(QLatin1String("IsViewable"));
}

QStringList DesktopSession::stacking() const
{
    const QString line =
        run(QStringLiteral("xprop"),
            {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    QStringList windows;
    const QRegularExpression id(QStringLiteral("0x[0-9a-fA-F]+"));
    // xprop shows the ids in hexadecimal after '#'. They are turned into the decimal form xdotool
    // prints, so they compare directly with ids from the search methods: 0x1a00003 becomes
    // "27262979".
    for (const QRegularExpressionMatch &m :
         id.globalMatch(line.mid(line.indexOf(QLatin1Char('#')))))
        windows << QString::number(m.captured().toULongLong(nullptr, 16));
    return windows;
}

void DesktopSession::keys(const QStringList &names) const
{
    // Keys are sent 150 ms apart, and the call returns only after xdotool has sent them all.
    run(QStringLiteral("xdotool"),
        QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("150")} +
            names);
}

void DesktopSession::type(const QString &text) const
{
    // Characters go 80 ms apart to whatever window has the focus.
    run(QStringLiteral("xdotool"),
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("80"), text});
}

void DesktopSession::click(const QString &window, QPoint at, int times) const
{
    // The point is relative to the window's top-left corner. Button 1 is clicked times times, 60
    // ms apart, so 2 gives a double click.
    run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(at.x()),
         QString::number(at.y()), QStringLiteral("click"), QStringLiteral("--repeat"),
         QString::number(times), QStringLiteral("--delay"), QStringLiteral("60"),
         QStringLiteral("1")});
}
