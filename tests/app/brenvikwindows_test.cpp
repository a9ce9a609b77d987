// Drives the real main program's windows as a user does, on a desktop of the test's own with a
// window manager and a tray: what comes back, what stays in front, what the task bar sees and
// what survives a crash.
#include "tests/support/desktopsession.h"
#include "tests/support/programrun.h"

#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace
{

const QString mainTitle = QStringLiteral("Velistov4.0");
const QString searchTitle = QStringLiteral("搜索");
const QString widthQuestionTitle = QStringLiteral("图像宽最小值");

QList<QByteArray> iniLines(const ProgramRun &r)
{
    QFile f(r.iniPath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = f.readAll().split('\n');
    lines.removeLast();
    return lines;
}

void writeIni(const ProgramRun &r, const QList<QByteArray> &lines)
{
    QFile f(r.iniPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(lines.join('\n') + '\n');
}

// Title buttons: 18 pixels wide, their left edges 1095 and 405 twips from the right edge.
QPoint minimiseButton(const QRect &window)
{
    return QPoint(window.width() - 73 + 9, 14);
}
QPoint maximiseButton(const QRect &window)
{
    return QPoint(window.width() - 50 + 9, 14);
}
QPoint closeButton(const QRect &window)
{
    return QPoint(window.width() - 27 + 9, 14);
}

class BrenvikWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        desk = std::make_unique<DesktopSession>(r.env);
        ASSERT_TRUE(desk->isReady()) << desk->problem().toStdString();
        r.env = desk->environment();
    }

    void TearDown() override { stop(); }

    void start()
    {
        brenvik.reset(r.start(QStringLiteral("Brenvik")));
        ASSERT_TRUE(
            ProgramRun::waitFor([&] { return !(icon = desk->trayIcon(pid())).isEmpty(); }, 30000))
            << "no tray icon";
    }

    void stop()
    {
        if (brenvik && brenvik->state() != QProcess::NotRunning) {
            brenvik->kill();
            brenvik->waitForFinished(10000);
        }
    }

    qint64 pid() const { return brenvik->processId(); }

    // The main window, once mapped.
    QString shownMainWindow(int ms = 10000)
    {
        QString w;
        ProgramRun::waitFor(
            [&] {
                w = desk->visibleWindows(pid(), mainTitle).value(0);
                return !w.isEmpty();
            },
            ms);
        return w;
    }

    void doubleClickTray() { desk->click(icon, QPoint(10, 10), 2); }

    // A mapped window of the program by its title.
    QString shownWindow(const QString &title, int ms = 10000)
    {
        QString w;
        ProgramRun::waitFor(
            [&] {
                w = desk->visibleWindows(pid(), title).value(0);
                return !w.isEmpty();
            },
            ms);
        return w;
    }

    // Shown, not iconified, and the window the keyboard goes to.
    void expectInFront(const QString &window)
    {
        ASSERT_FALSE(window.isEmpty());
        EXPECT_TRUE(ProgramRun::waitFor([&] { return desk->isViewable(window); }, 10000))
            << "not mapped: "
            << desk->run(QStringLiteral("xprop"),
                         {QStringLiteral("-id"), window, QStringLiteral("WM_HINTS"),
                          QStringLiteral("WM_STATE")})
                   .toStdString();
        EXPECT_FALSE(desk->netWmState(window).contains(QLatin1String("_NET_WM_STATE_HIDDEN")));
        EXPECT_TRUE(ProgramRun::waitFor([&] { return desk->activeWindow() == window; }, 5000))
            << "not active";
    }

    ProgramRun r;
    std::unique_ptr<DesktopSession> desk;
    std::unique_ptr<QProcess> brenvik;
    QString icon;
};

} // namespace

TEST_F(BrenvikWindows, MinimisedMainWindowComesBackFromTheTray)
{
    start();
    doubleClickTray();
    const QString window = shownMainWindow();
    ASSERT_FALSE(window.isEmpty());

    desk->click(window, minimiseButton(desk->geometry(window)));
    ASSERT_TRUE(ProgramRun::waitFor([&] { return !desk->isViewable(window); }, 10000))
        << "the minimise button did not minimise";
    doubleClickTray();
    {
        SCOPED_TRACE("after the minimise button");
        expectInFront(window);
    }

    // Once restored by the window manager, closed, and asked for again.
    desk->click(window, minimiseButton(desk->geometry(window)));
    ASSERT_TRUE(ProgramRun::waitFor([&] { return !desk->isViewable(window); }, 10000));
    desk->run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), window});
    ASSERT_TRUE(ProgramRun::waitFor([&] { return desk->isViewable(window); }, 10000));
    desk->click(window, closeButton(desk->geometry(window)));
    ASSERT_TRUE(ProgramRun::waitFor([&] { return !desk->isViewable(window); }, 10000))
        << "the close button did not hide";
    doubleClickTray();
    {
        SCOPED_TRACE("after a restore by the window manager and the close button");
        expectInFront(window);
        // The first start is maximised; it comes back as it was.
        EXPECT_TRUE(
            desk->netWmState(window).contains(QLatin1String("_NET_WM_STATE_MAXIMIZED_VERT")))
            << desk->netWmState(window).join(' ').toStdString();
    }
}

TEST_F(BrenvikWindows, WindowThatAskedStaysInFrontAfterTheAnswer)
{
    start();
    doubleClickTray();
    const QString window = shownMainWindow();
    ASSERT_FALSE(window.isEmpty());
    ASSERT_TRUE(ProgramRun::waitFor([&] { return desk->activeWindow() == window; }, 10000));
    // 文件(&F) → 文件查找...
    desk->keys({QStringLiteral("alt+f"), QStringLiteral("Down"), QStringLiteral("Down"),
                QStringLiteral("Down"), QStringLiteral("Return")});
    const QString search = shownWindow(searchTitle);
    ASSERT_FALSE(search.isEmpty()) << "no search window";
    ASSERT_TRUE(ProgramRun::waitFor([&] { return desk->activeWindow() == search; }, 10000));

    // 图像大小筛选(&L) → 定义图像宽的最小值, answered.
    desk->keys({QStringLiteral("alt+l"), QStringLiteral("Down"), QStringLiteral("Return")});
    const QString question = shownWindow(widthQuestionTitle);
    ASSERT_FALSE(question.isEmpty()) << "no question";
    ASSERT_TRUE(ProgramRun::waitFor([&] { return desk->activeWindow() == question; }, 10000));
    desk->type(QStringLiteral("100"));
    desk->keys({QStringLiteral("Return")});
    ASSERT_TRUE(ProgramRun::waitFor([&] { return !desk->isViewable(question); }, 10000));

    // The window that asked is where the keyboard goes and above the maximised main window.
    const auto searchOnTop = [&] {
        const QStringList order = desk->stacking();
        return desk->activeWindow() == search && order.indexOf(search) > order.indexOf(window);
    };
    EXPECT_TRUE(ProgramRun::waitFor(searchOnTop, 5000))
        << "active " << desk->activeWindow().toStdString() << ", search " << search.toStdString()
        << ", main " << window.toStdString() << ", stacking "
        << desk->stacking().join(' ').toStdString();
    // And stays so a moment later.
    QThread::msleep(1000);
    EXPECT_TRUE(searchOnTop()) << "stacking " << desk->stacking().join(' ').toStdString();
}

TEST_F(BrenvikWindows, MainWindowHasNoTaskBarButton)
{
    start();
    for (int shown = 0; shown < 2; ++shown) {
        SCOPED_TRACE(shown);
        doubleClickTray();
        const QString window = shownMainWindow();
        ASSERT_FALSE(window.isEmpty());
        const QStringList state = desk->netWmState(window);
        EXPECT_TRUE(state.contains(QLatin1String("_NET_WM_STATE_SKIP_TASKBAR")))
            << state.join(' ').toStdString();
        EXPECT_TRUE(state.contains(QLatin1String("_NET_WM_STATE_SKIP_PAGER")))
            << state.join(' ').toStdString();
        // The window manager drops the states when the window is withdrawn; they come back.
        desk->click(window, closeButton(desk->geometry(window)));
        ASSERT_TRUE(ProgramRun::waitFor([&] { return !desk->isViewable(window); }, 10000));
    }
}

TEST_F(BrenvikWindows, FirstStartIsMaximisedWithUsablePanes)
{
    start();
    doubleClickTray();
    const QString window = shownMainWindow();
    ASSERT_FALSE(window.isEmpty());
    EXPECT_TRUE(ProgramRun::waitFor(
        [&] {
            return desk->netWmState(window).contains(QLatin1String("_NET_WM_STATE_MAXIMIZED_VERT"));
        },
        10000));
    EXPECT_GE(desk->geometry(window).width(), 1200);
    // What the screen shows, for a person to look at.
    const QString shot = qEnvironmentVariable("VELISTO_SCREENSHOT");
    if (!shot.isEmpty()) {
        QThread::msleep(1500);
        desk->run(QStringLiteral("import"),
                  {QStringLiteral("-window"), QStringLiteral("root"), shot});
    }
    // The exit keeps the panes as they were laid out: wide enough to show a list.
    ::kill(pid_t(pid()), SIGTERM);
    ASSERT_TRUE(brenvik->waitForFinished(15000));
    const QList<QByteArray> lines = iniLines(r);
    ASSERT_EQ(lines.size(), 61);
    for (int line : {4, 5, 6})
        EXPECT_GE(lines.at(line).trimmed().toDouble(), 200 * 15) << "line " << line + 1;
    EXPECT_EQ(lines.at(10), "2\r") << "saved maximised";
}

TEST_F(BrenvikWindows, StoredPlaceOffTheScreensComesBackOnThem)
{
    // A first run writes the file; then its place is set by hand (twips).
    start();
    ASSERT_TRUE(ProgramRun::waitFor([&] { return iniLines(r).size() == 61; }));
    stop();
    const QList<QByteArray> firstRun = iniLines(r);
    struct Case {
        const char *height, *top, *left, *width;
    };
    for (const Case &c :
         // Positions beyond what a window can have (-3e9) are damage, which the settings tests
         // cover; these are places a screen once had.
         {Case{"0", "2490", "4470", "0"}, Case{"6990", "-400000", "-400000", "9630"},
          Case{"6990", "238080", "238080", "9630"}, Case{"450000", "0", "0", "450000"}}) {
        SCOPED_TRACE(
            QStringLiteral("%1 %2 %3 %4").arg(c.height, c.top, c.left, c.width).toStdString());
        QList<QByteArray> lines = firstRun;
        lines[0] = QByteArray(c.height) + '\r';
        lines[1] = QByteArray(c.top) + '\r';
        lines[2] = QByteArray(c.left) + '\r';
        lines[3] = QByteArray(c.width) + '\r';
        lines[10] = "0\r";
        writeIni(r, lines);
        start();
        doubleClickTray();
        const QString window = shownMainWindow();
        ASSERT_FALSE(window.isEmpty());
        QThread::msleep(500);
        const QRect g = desk->geometry(window);
        EXPECT_TRUE(QRect(0, 0, 1280, 1024).contains(g))
            << g.x() << ',' << g.y() << ' ' << g.width() << 'x' << g.height();
        EXPECT_GE(g.width(), 480);
        EXPECT_GE(g.height(), 360);
        stop();
    }
}

TEST_F(BrenvikWindows, ChangesOutliveACrash)
{
    start();
    ASSERT_TRUE(ProgramRun::waitFor([&] { return iniLines(r).size() == 61; }));
    doubleClickTray();
    const QString window = shownMainWindow();
    ASSERT_FALSE(window.isEmpty());
    // Back to a normal window with the restore button, then a new size.
    if (desk->netWmState(window).contains(QLatin1String("_NET_WM_STATE_MAXIMIZED_VERT")))
        desk->click(window, maximiseButton(desk->geometry(window)));
    ASSERT_TRUE(ProgramRun::waitFor(
        [&] {
            return !desk->netWmState(window).contains(
                QLatin1String("_NET_WM_STATE_MAXIMIZED_VERT"));
        },
        10000));
    desk->run(QStringLiteral("xdotool"),
              {QStringLiteral("windowsize"), window, QStringLiteral("700"), QStringLiteral("500")});
    ASSERT_TRUE(ProgramRun::waitFor([&] { return desk->geometry(window).width() == 700; }, 10000));
    EXPECT_TRUE(ProgramRun::waitFor(
        [&] { return iniLines(r).value(3).trimmed() == QByteArray::number(700 * 15); }, 10000))
        << "the change was not written while the program ran";
    ::kill(pid_t(pid()), SIGKILL);
    brenvik->waitForFinished(10000);
    const QList<QByteArray> lines = iniLines(r);
    ASSERT_EQ(lines.size(), 61) << "a whole file after the crash";
    EXPECT_EQ(lines.at(3).trimmed(), QByteArray::number(700 * 15));
    EXPECT_EQ(lines.at(10), "0\r");
}
