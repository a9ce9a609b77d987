#include "core/registry/registry.h"
#include "hostsession.h"
#include "tests/support/picturefixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QSet>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>
#include <xcb/xcb.h>

// The real velisto-desktop on a private X server with openbox, driven through the real
// libQuillon.so as the main program drives it, and read back from the screen.
namespace
{

const QColor Green(0, 255, 0);
const QColor Red(255, 0, 0);
const QColor Blue(0, 0, 255);

// A page as the main program writes it: code page, CR LF, encoded scripts, the body's colour as a
// colour number (red + 256 * green + 65536 * blue).
QByteArray pageWithColour(int colourNumber, const QByteArray &extraBody = {})
{
    return "<html>\r\n\r\n<head>\r\n"
           "<meta http-equiv=\"Content-Type\"content=\"text/html; charset=gb2312\">\r\n"
           "<title>Velisto</title>\r\n"
           "<script language=\"JScript.Encode\" src=\"lumset.js\"></script>"
           "<script language=\"JScript.Encode\" src=\"Files.js\"></script>\r\n"
           "</head>\r\n"
           "<body scroll=\"no\" onload=\"start_change();\" leftMargin=\"0\" topMargin=\"0\" "
           "bgColor=\"" +
           QByteArray::number(colourNumber) + "\">\r\n" + extraBody +
           "</body>\r\n</BODY>\r\n</HTML>\r\n";
}

// Whether another user can walk down to a folder: every folder on the way lets others through.
bool othersCanReach(const QString &folder)
{
    for (QFileInfo at(folder);; at.setFile(at.absolutePath())) {
        if (!(at.permissions() & QFile::ExeOther))
            return false;
        if (at.isRoot())
            return true;
    }
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
}

std::vector<std::uint32_t> property32(xcb_connection_t *c, xcb_window_t w, const char *name,
                                      xcb_atom_t type)
{
    xcb_get_property_reply_t *r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, atom(c, name), type, 0, 1024), nullptr);
    std::vector<std::uint32_t> out;
    if (r && r->format == 32) {
        const auto *v = static_cast<const std::uint32_t *>(xcb_get_property_value(r));
        out.assign(v, v + xcb_get_property_value_length(r) / 4);
    }
    free(r);
    return out;
}

xcb_window_t rootOf(xcb_connection_t *c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// The host's managed windows, bottom first, from the window manager's stacking list.
std::vector<xcb_window_t> stacking(xcb_connection_t *c)
{
    const auto list = property32(c, rootOf(c), "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW);
    return {list.begin(), list.end()};
}

// A window's title as the window manager shows it.
QString titleOf(xcb_connection_t *c, xcb_window_t w)
{
    xcb_get_property_reply_t *r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING"), 0, 256),
        nullptr);
    QString name;
    if (r)
        name = QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(r)),
                                 xcb_get_property_value_length(r));
    free(r);
    return name;
}

std::vector<xcb_window_t> hostWindows(HostSession &s)
{
    std::vector<xcb_window_t> out;
    const qint64 pid = s.hostPid();
    for (xcb_window_t w : stacking(s.x())) {
        const auto owner = property32(s.x(), w, "_NET_WM_PID", XCB_ATOM_CARDINAL);
        if (!owner.empty() && qint64(owner.front()) == pid)
            out.push_back(w);
    }
    return out;
}

QRect frameGeometry(xcb_connection_t *c, xcb_window_t w)
{
    xcb_translate_coordinates_reply_t *t = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, w, rootOf(c), 0, 0), nullptr);
    xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
    QRect r;
    if (t && g)
        r = QRect(t->dst_x, t->dst_y, g->width, g->height);
    free(t);
    free(g);
    return r;
}

// A window of another client filled with one colour. Override-redirect windows are what the lock
// program maps over every screen; others are managed by openbox.
xcb_window_t makeWindow(xcb_connection_t *c, QRect at, std::uint32_t rgb, bool overrideRedirect,
                        bool fullScreen = false)
{
    const xcb_window_t w = xcb_generate_id(c);
    const std::uint32_t values[] = {rgb, overrideRedirect ? 1u : 0u};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, rootOf(c), int16_t(at.x()), int16_t(at.y()),
                      uint16_t(at.width()), uint16_t(at.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    if (fullScreen) {
        const xcb_atom_t state = atom(c, "_NET_WM_STATE_FULLSCREEN");
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM,
                            32, 1, &state);
    }
    xcb_map_window(c, w);
    xcb_flush(c);
    return w;
}

class DesktopHostTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_s.ready()) << "Xvfb or openbox did not start";
        m_s.writeSystemFile(QStringLiteral("lumset.js"), "var shade=\"ran\";\r\n");
        m_s.writeSystemFile(QStringLiteral("Files.js"),
                            "function start_change(){console.log(\"start_change \"+shade+\" \"+"
                            "velistoHost.objects);}\r\n");
    }

    void TearDown() override
    {
        if (HasFailure()) {
            for (const QString &line : m_s.consoleLines())
                std::fprintf(stderr, "console: %s\n", qPrintable(line));
        }
    }

    QString showPage(int colourNumber, const QByteArray &extraBody = {})
    {
        const QString page = m_s.writeSystemFile(QStringLiteral("wallpaper2.htm"),
                                                 pageWithColour(colourNumber, extraBody));
        m_s.activeDeskTop(page);
        return page;
    }

    HostSession m_s;
};

// The main program's road: the page is written, ActiveDeskTop is called, no host runs yet. The
// library starts the host, the encoded scripts run, the body's colour number fills the screen.
TEST_F(DesktopHostTest, ApplyChangesStartsTheHostAndThePageFillsTheScreen)
{
    ASSERT_EQ(m_s.hostPid(), 0);
    showPage(256 * 255); // green
    ASSERT_TRUE(m_s.waitForHost(true)) << "ActiveDeskTop did not start the host";
    EXPECT_TRUE(m_s.waitForColour(QPoint(5, 5), Green));
    EXPECT_TRUE(m_s.waitForColour(QPoint(634, 474), Green));
    EXPECT_TRUE(m_s.waitForConsole(QStringLiteral("start_change ran")));
    EXPECT_TRUE(m_s.consoleErrors().isEmpty());
}

// Another page while the host runs: it shows at once. An empty wallpaper hides the host within
// a second, and the desktop's own background is seen again.
TEST_F(DesktopHostTest, NewPageReplacesTheOldAndAnEmptyWallpaperHidesWithinASecond)
{
    ASSERT_TRUE(m_s.startHost());
    const QColor before = m_s.colourAt(QPoint(320, 240));
    showPage(255); // red
    ASSERT_TRUE(m_s.waitForColour(QPoint(320, 240), Red));
    showPage(65536 * 255); // blue
    ASSERT_TRUE(m_s.waitForColour(QPoint(320, 240), Blue, 5000));

    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(m_s.activeDeskTop(QString()), 1);
    ASSERT_TRUE(m_s.waitForColour(QPoint(320, 240), before, 5000));
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_TRUE(hostWindows(m_s).empty());
}

// A picture as the Active Desktop's wallpaper fills the monitor as the static picture would, in
// the style of HKEY_CURRENT_USER "Control Panel\desktop"; the name holds characters that URLs
// and shells treat specially.
TEST_F(DesktopHostTest, PictureWallpaperFillsTheScreenInTheDesktopStyle)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Red);
    const QString path = m_s.root() + QStringLiteral("/pics/a #?%&'壁纸.png");
    QDir().mkpath(m_s.root() + QStringLiteral("/pics"));
    ASSERT_TRUE(picture.save(path, "png"));

    const struct {
        const char *tile;
        const char *style;
        QColor corner; // what the top left corner shows
    } styles[] = {
        {"0", "2", Red},      // stretched over the screen
        {"0", "0", QColor()}, // centred at its own size: the corner is the window's black
        {"1", "0", Red},      // tiled from the corner
    };
    ASSERT_TRUE(m_s.startHost());
    for (const auto &style : styles) {
        {
            using namespace velisto::registry;
            Key key = Key::create(Root::CurrentUser, "Control Panel\\desktop");
            WriteRegistryValue(key, "TileWallpaper", RegSz, std::string(style.tile));
            WriteRegistryValue(key, "WallpaperStyle", RegSz, std::string(style.style));
        }
        m_s.activeDeskTop(path);
        EXPECT_TRUE(m_s.waitForColour(QPoint(320, 240), Red)) << style.style;
        const QColor corner = style.corner.isValid() ? style.corner : QColor(Qt::black);
        EXPECT_TRUE(m_s.waitForColour(QPoint(2, 2), corner)) << style.tile << style.style;
    }
}

// A picture of an older format (PC Paintbrush, read through the program folder's picture plugin)
// fills the screen like any other: stretched, its red left half and blue right half.
TEST_F(DesktopHostTest, PictureOfAnOlderFormatFillsTheScreen)
{
    QDir().mkpath(m_s.root() + QStringLiteral("/pics"));
    const PictureFixtures::Fixture pcx =
        PictureFixtures::write(QStringLiteral("pcx"), m_s.root() + QStringLiteral("/pics"));
    ASSERT_FALSE(pcx.path.isEmpty());
    {
        using namespace velisto::registry;
        Key key = Key::create(Root::CurrentUser, "Control Panel\\desktop");
        WriteRegistryValue(key, "TileWallpaper", RegSz, std::string("0"));
        WriteRegistryValue(key, "WallpaperStyle", RegSz, std::string("2"));
    }
    ASSERT_TRUE(m_s.startHost());
    m_s.activeDeskTop(pcx.path);
    EXPECT_TRUE(m_s.waitForColour(QPoint(100, 240), Red));
    EXPECT_TRUE(m_s.waitForColour(QPoint(540, 240), Blue));
}

// Wallpapers that name nothing showable: the host shows nothing and keeps running.
TEST_F(DesktopHostTest, MissingFileOrFolderShowsNothing)
{
    ASSERT_TRUE(m_s.startHost());
    const QColor desktop = m_s.colourAt(QPoint(320, 240));
    QDir().mkpath(m_s.root() + QStringLiteral("/folder.htm"));
    m_s.writeFile(QStringLiteral("empty.jpg"), QByteArray());
    for (const QString &wallpaper :
         {m_s.root() + QStringLiteral("/missing.htm"), m_s.root() + QStringLiteral("/folder.htm"),
          m_s.root() + QStringLiteral("/empty.jpg"), m_s.root()}) {
        showPage(255);
        ASSERT_TRUE(m_s.waitForColour(QPoint(320, 240), Red));
        m_s.activeDeskTop(wallpaper);
        EXPECT_TRUE(m_s.waitForColour(QPoint(320, 240), desktop, 5000)) << wallpaper.toStdString();
        EXPECT_TRUE(m_s.waitForHost(true));
    }
}

// The window is the desktop: desktop type, on every workspace, below a normal window that openbox
// maps over it, without the focus, out of the task bar.
TEST_F(DesktopHostTest, DesktopWindowStaysBelowUnfocusedOnEveryWorkspace)
{
    showPage(256 * 255);
    ASSERT_TRUE(m_s.waitForHost(true));
    ASSERT_TRUE(m_s.waitForColour(QPoint(320, 240), Green));
    std::vector<xcb_window_t> own = hostWindows(m_s);
    ASSERT_EQ(own.size(), 1u);
    const xcb_window_t desktop = own.front();
    xcb_connection_t *c = m_s.x();

    EXPECT_EQ(property32(c, desktop, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM),
              std::vector<std::uint32_t>{atom(c, "_NET_WM_WINDOW_TYPE_DESKTOP")});
    EXPECT_EQ(property32(c, desktop, "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL),
              std::vector<std::uint32_t>{0xFFFFFFFFu});
    const auto states = property32(c, desktop, "_NET_WM_STATE", XCB_ATOM_ATOM);
    EXPECT_NE(std::find(states.begin(), states.end(), atom(c, "_NET_WM_STATE_SKIP_TASKBAR")),
              states.end());
    EXPECT_EQ(frameGeometry(c, desktop), QRect(0, 0, 640, 480));

    const xcb_window_t normal = makeWindow(c, QRect(100, 100, 200, 150), 0x0000ff, false);
    ASSERT_TRUE(HostSession::waitUntil([&] {
        const auto order = stacking(c);
        return order.size() >= 2 && std::find(order.begin(), order.end(), normal) != order.end();
    }));
    // The normal window is drawn over the page (wherever openbox put it), and stacked above it.
    EXPECT_TRUE(HostSession::waitUntil([&] {
        const QRect at = frameGeometry(c, normal);
        return at.isValid() && HostSession::near(m_s.colourAt(at.center()), Blue);
    }));
    const auto order = stacking(c);
    EXPECT_LT(std::find(order.begin(), order.end(), desktop) - order.begin(),
              std::find(order.begin(), order.end(), normal) - order.begin());
    // Clicking the desktop gives it no focus.
    const auto active = property32(c, rootOf(c), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW);
    EXPECT_TRUE(active.empty() || active.front() != desktop);
    EXPECT_TRUE(m_s.waitForColour(QPoint(5, 5), Green));
}

// Monitors added at run time get their own window with the page; a removed one loses it.
TEST_F(DesktopHostTest, EachMonitorGetsItsOwnWindow)
{
    showPage(255);
    ASSERT_TRUE(m_s.waitForHost(true));
    ASSERT_TRUE(m_s.waitForColour(QPoint(320, 240), Red));
    ASSERT_TRUE(m_s.setMonitors({QRect(0, 0, 320, 480), QRect(320, 0, 320, 480)}));
    const auto geometries = [this] {
        QList<QRect> out;
        for (xcb_window_t w : hostWindows(m_s))
            out << frameGeometry(m_s.x(), w);
        std::sort(out.begin(), out.end(), [](QRect a, QRect b) { return a.x() < b.x(); });
        return out;
    };
    EXPECT_TRUE(HostSession::waitUntil([&] {
        return geometries() == QList<QRect>{QRect(0, 0, 320, 480), QRect(320, 0, 320, 480)};
    })) << geometries().size();
    // Both pages run their scripts, each reporting the number of its monitor, which its window
    // carries in its title. The first monitor may keep its window through the change or get a
    // new one with a new number, as the screens are reported.
    EXPECT_TRUE(HostSession::waitUntil([&] {
        QSet<QString> ran;
        for (const QString &line : m_s.consoleLines())
            if (line.contains(QLatin1String("start_change")))
                ran.insert(line.section(QLatin1Char('\t'), 0, 0));
        QSet<QString> shown;
        for (xcb_window_t w : hostWindows(m_s))
            shown.insert(titleOf(m_s.x(), w).section(QLatin1Char(' '), -1));
        return shown.size() == 2 && ran.contains(shown);
    })) <<
        [&] {
            QStringList titles;
            for (xcb_window_t w : hostWindows(m_s))
                titles << titleOf(m_s.x(), w);
            return titles.join(QLatin1String(", ")).toStdString();
        }();
    EXPECT_TRUE(m_s.waitForColour(QPoint(100, 240), Red));
    EXPECT_TRUE(m_s.waitForColour(QPoint(500, 240), Red));

    ASSERT_TRUE(m_s.setMonitors({QRect(0, 0, 320, 480)}));
    EXPECT_TRUE(HostSession::waitUntil([&] {
        return geometries() == QList<QRect>{QRect(0, 0, 320, 480)};
    })) << geometries().size();
}

// A page counting in its console stops counting while a full-screen window or the lock covers
// its monitor, and counts again once the cover is gone.
TEST_F(DesktopHostTest, CoveredPagePausesAndResumes)
{
    const QString counter = m_s.writeFile(QStringLiteral("counter.js"),
                                          "var velistoTicks = 0; setInterval(function () { "
                                          "console.log('tick ' + (++velistoTicks)); }, 100);");
    m_s.setHostEnvironment(QStringLiteral("VELISTO_DESKTOP_INJECT"), counter);
    showPage(256 * 255);
    ASSERT_TRUE(m_s.waitForHost(true));
    ASSERT_TRUE(m_s.waitForConsole(QStringLiteral("tick 5")));
    xcb_connection_t *c = m_s.x();
    const auto ticks = [this] {
        int n = 0;
        for (const QString &line : m_s.consoleLines())
            n += line.contains(QLatin1String("\ttick ")) ? 1 : 0;
        return n;
    };
    const auto stillFor = [&](int ms) {
        const int before = ticks();
        QThread::msleep(ms);
        return ticks() == before;
    };

    const struct {
        const char *name;
        bool overrideRedirect;
        bool fullScreen;
        QRect at;
    } covers[] = {
        {"full-screen window", false, true, QRect(0, 0, 200, 200)},
        {"lock over every screen", true, false, QRect(0, 0, 640, 480)},
    };
    for (const auto &cover : covers) {
        const xcb_window_t w =
            makeWindow(c, cover.at, 0x808080, cover.overrideRedirect, cover.fullScreen);
        EXPECT_TRUE(m_s.waitForColour(QPoint(320, 240), QColor(0x80, 0x80, 0x80))) << cover.name;
        // Settled once the count stands still for a while.
        EXPECT_TRUE(HostSession::waitUntil([&] { return stillFor(700); }, 10000)) << cover.name;
        xcb_destroy_window(c, w);
        xcb_flush(c);
        const int before = ticks();
        EXPECT_TRUE(HostSession::waitUntil([&] { return ticks() >= before + 5; }, 10000))
            << cover.name;
        EXPECT_TRUE(m_s.waitForColour(QPoint(320, 240), Green)) << cover.name;
    }
    // The real lock program over the screen.
    QProcess kelrun;
    kelrun.start(HostSession::appDir() + QStringLiteral("Kelrun"), {});
    ASSERT_TRUE(kelrun.waitForStarted(30000));
    EXPECT_TRUE(HostSession::waitUntil([&] { return stillFor(700); }, 15000)) << "Kelrun";
    kelrun.kill();
    kelrun.waitForFinished(10000);
    {
        const int before = ticks();
        EXPECT_TRUE(HostSession::waitUntil([&] { return ticks() >= before + 5; }, 10000))
            << "Kelrun";
    }

    // A window that leaves part of the monitor free pauses nothing.
    const xcb_window_t partial = makeWindow(c, QRect(0, 0, 300, 300), 0x808080, true);
    const int before = ticks();
    EXPECT_TRUE(HostSession::waitUntil([&] { return ticks() >= before + 10; }, 10000));
    xcb_destroy_window(c, partial);
    xcb_flush(c);
    EXPECT_TRUE(m_s.consoleErrors().isEmpty());
}

// A host that dies stays dead until the next ApplyChanges, which starts it again.
TEST_F(DesktopHostTest, KilledHostRestartsOnlyWithTheNextApplyChanges)
{
    showPage(255);
    ASSERT_TRUE(m_s.waitForHost(true));
    ASSERT_TRUE(m_s.waitForColour(QPoint(320, 240), Red));
    const qint64 first = m_s.hostPid();
    m_s.stopHost(SIGKILL);
    ASSERT_EQ(m_s.hostPid(), 0);
    QThread::msleep(3000);
    EXPECT_EQ(m_s.hostPid(), 0) << "something restarted the host";

    showPage(256 * 255);
    ASSERT_TRUE(m_s.waitForHost(true));
    EXPECT_NE(m_s.hostPid(), first);
    EXPECT_TRUE(m_s.waitForColour(QPoint(320, 240), Green));
}

// "停止更换壁纸" hands the desktop to a fresh host; the old host's helpers go with it, however
// often a user applies and stops. Whatever ends a host then (a kill, the session's end) takes
// its whole tree along. The web engine's sandbox, which hands its zygotes to init as it starts
// them, runs only for a user other than root: root runs the test again as a user of its own.
TEST(DesktopHostSandboxed, ApplyAndStopLeaveOneProcessTree)
{
    if (::geteuid() == 0) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString flags = QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS");
        environment.insert(
            flags, environment.value(flags).remove(QStringLiteral("--no-sandbox")).trimmed());
        // Root's session bus is not nobody's; without one the host would start a bus of its own
        // that outlives the test.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=/nonexistent/velisto-test-bus"));
        // A user of this run's own, so that the helpers counted are this run's, not those of
        // the same test run elsewhere on the machine.
        const uint id = 40000 + uint(::getpid()) % 20000;
        const QString user = QString::number(id);
        // That user gets a temporary folder of its own. A run's private one may lie in a folder
        // of root's own, out of the user's reach; the system's shared one serves then.
        const QString shared =
            othersCanReach(QDir::tempPath()) ? QDir::tempPath() : QStringLiteral("/tmp");
        QTemporaryDir usersTemp(shared + QStringLiteral("/desktophost_test-XXXXXX"));
        ASSERT_TRUE(usersTemp.isValid());
        ASSERT_EQ(::chown(QFile::encodeName(usersTemp.path()).constData(), id, id), 0);
        environment.insert(QStringLiteral("TMPDIR"), usersTemp.path());
        QProcess inner;
        inner.setProcessEnvironment(environment);
        inner.setProcessChannelMode(QProcess::MergedChannels);
        inner.start(QStringLiteral("setpriv"),
                    {QStringLiteral("--reuid=") + user, QStringLiteral("--regid=") + user,
                     QStringLiteral("--clear-groups"), QStringLiteral("--"),
                     QCoreApplication::applicationFilePath(),
                     QStringLiteral("--gtest_filter=DesktopHostSandboxed.*")});
        ASSERT_TRUE(inner.waitForFinished(300000));
        const QByteArray out = inner.readAll();
        EXPECT_EQ(inner.exitCode(), 0) << out.toStdString();
        if (out.contains("[  SKIPPED ]"))
            GTEST_SKIP() << "no user namespaces for the web engine's sandbox";
        return;
    }
    QProcess userNamespace;
    userNamespace.start(QStringLiteral("unshare"), {QStringLiteral("-U"), QStringLiteral("true")});
    if (!userNamespace.waitForFinished(10000) || userNamespace.exitCode() != 0)
        GTEST_SKIP() << "no user namespaces for the web engine's sandbox";

    HostSession s;
    ASSERT_TRUE(s.ready());
    const auto showConsole = qScopeGuard([&s] {
        if (testing::Test::HasFailure())
            for (const QString &line : s.consoleLines())
                std::fprintf(stderr, "console: %s\n", qPrintable(line));
    });
    s.writeSystemFile(QStringLiteral("lumset.js"), "var shade=1;\r\n");
    const auto show = [&s](int colourNumber) {
        s.activeDeskTop(
            s.writeSystemFile(QStringLiteral("wallpaper2.htm"), pageWithColour(colourNumber)));
    };
    const auto sorted = [](QList<qint64> pids) {
        std::sort(pids.begin(), pids.end());
        return pids;
    };
    ASSERT_TRUE(s.startHost());
    const QColor before = s.colourAt(QPoint(320, 240));
    for (int cycle = 0; cycle < 20; ++cycle) {
        show(cycle % 2 ? 256 * 255 : 255);
        // A fresh host starts the web engine anew, slowly on a busy machine.
        ASSERT_TRUE(s.waitForColour(QPoint(320, 240), cycle % 2 ? Green : Red, 40000)) << cycle;
        const qint64 host = s.hostPid();
        ASSERT_EQ(s.activeDeskTop(QString()), 1);
        ASSERT_TRUE(s.waitForColour(QPoint(320, 240), before, 10000)) << cycle;
        ASSERT_TRUE(HostSession::waitUntil([&] {
            const qint64 now = s.hostPid();
            return now != 0 && now != host;
        })) << "no fresh host took over, cycle "
            << cycle;
    }
    EXPECT_TRUE(HostSession::waitUntil(
        [&] { return sorted(s.sessionHostProcesses()) == sorted(s.hostProcessTree()); }, 10000))
        << s.sessionHostProcesses().size() << " processes, " << s.hostProcessTree().size()
        << " in the host's tree";

    show(255);
    ASSERT_TRUE(s.waitForColour(QPoint(320, 240), Red));
    ASSERT_GT(s.hostProcessTree().size(), 1);
    ::kill(pid_t(s.hostPid()), SIGTERM);
    EXPECT_TRUE(HostSession::waitUntil([&] { return s.sessionHostProcesses().isEmpty(); }, 10000))
        << s.sessionHostProcesses().size() << " processes outlived the host";
}

// Applying another page never shows the monitor empty: the old page stays on screen until the
// new one has painted, so every frame seen is one or the other.
TEST_F(DesktopHostTest, ApplyGoesFromTheOldPageStraightToTheNew)
{
    showPage(255);
    ASSERT_TRUE(m_s.waitForHost(true));
    ASSERT_TRUE(m_s.waitForColour(QPoint(320, 240), Red));
    for (const auto &[colour, number] : {std::pair{Green, 256 * 255}, std::pair{Red, 255}}) {
        showPage(number);
        QList<QColor> strangers;
        QElapsedTimer clock;
        clock.start();
        qint64 since = -1;
        while (clock.elapsed() < 8000 && (since < 0 || clock.elapsed() - since < 1000)) {
            const QImage shot = m_s.screenshot();
            for (const QPoint at : {QPoint(320, 240), QPoint(5, 5), QPoint(634, 474)}) {
                const QColor c = shot.pixelColor(at);
                if (!HostSession::near(c, Red) && !HostSession::near(c, Green))
                    strangers << c;
            }
            if (since < 0 && HostSession::near(shot.pixelColor(320, 240), colour))
                since = clock.elapsed();
        }
        EXPECT_GE(since, 0) << colour.name().toStdString() << " never showed";
        EXPECT_TRUE(strangers.isEmpty())
            << strangers.size() << " samples of neither page, the first "
            << strangers.value(0).name().toStdString();
    }
}

// One host at a time: a second start leaves the first alone and ends.
TEST_F(DesktopHostTest, SecondHostLeavesTheFirstAlone)
{
    ASSERT_TRUE(m_s.startHost());
    const qint64 first = m_s.hostPid();
    QProcess second;
    second.start(HostSession::appDir() + QStringLiteral("velisto-desktop"), {});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(m_s.hostPid(), first);
}

// The autostart entry starts the host at log-in while the Active Desktop shows something.
TEST_F(DesktopHostTest, AutostartEntryFollowsTheState)
{
    const QString entryPath =
        m_s.configHome() + QStringLiteral("/autostart/velisto-desktop.desktop");
    const auto entry = [&] {
        QFile f(entryPath);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    const QString exec =
        QStringLiteral("Exec=\"") + HostSession::appDir() + QStringLiteral("velisto-desktop\"\n");
    const QString page = showPage(255);
    EXPECT_TRUE(entry().contains(exec)) << entry().toStdString();
    EXPECT_FALSE(entry().contains(QLatin1String("Hidden=true")));

    EXPECT_EQ(m_s.activeDeskTopEx(page, 0), 1); // switched off
    EXPECT_TRUE(entry().contains(QLatin1String("Hidden=true"))) << entry().toStdString();
    m_s.activeDeskTopEx(page, 1);
    EXPECT_FALSE(entry().contains(QLatin1String("Hidden=true")));
    m_s.activeDeskTop(QString()); // nothing to show
    EXPECT_TRUE(entry().contains(QLatin1String("Hidden=true")));
}

// Nothing in a page reaches beyond the files it names: no file:// address, no other local file
// through the host's routes (also not through ".."), no network. What it names does load, by
// its plain path, whatever characters the name holds.
TEST_F(DesktopHostTest, PageReachesOnlyTheFilesItNames)
{
    QTcpServer remote;
    ASSERT_TRUE(remote.listen(QHostAddress::LocalHost));
    const QByteArray port = QByteArray::number(remote.serverPort());

    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(Red);
    const QString named = m_s.root() + QStringLiteral("/pics/a #?%&'壁纸.png");
    const QString unnamed = m_s.root() + QStringLiteral("/pics/other.png");
    QDir().mkpath(m_s.root() + QStringLiteral("/pics"));
    ASSERT_TRUE(picture.save(named, "png"));
    ASSERT_TRUE(picture.save(unnamed, "png"));
    const QByteArray namedGb = "\"" + m_s.root().toUtf8() + "/pics/a #?%&'\xB1\xDA\xD6\xBD.png\"";
    m_s.writeSystemFile(QStringLiteral("lumset.js"),
                        "var shade=\"ran\";\r\npaperfile=new Array(\r\n" + namedGb + "\r\n);\r\n");

    const QByteArray system = m_s.systemDir().toUtf8();
    const struct {
        const char *name;
        QByteArray src;
        bool loads;
    } images[] = {
        {"named", "velistoHost.pictureUrl(paperfile[0], 16, 16)", true},
        {"fileurl", "'file:///etc/passwd'", false},
        {"fileroute", "'velisto://desktop/file/etc/passwd'", false},
        {"pictureroute", "'velisto://desktop/picture/etc/passwd'", false},
        {"unnamed", "velistoHost.pictureUrl('" + unnamed.toUtf8() + "', 16, 16)", false},
        {"dotdot", "'velisto://desktop/page" + system + "/../../../../../../../../etc/passwd'",
         false},
        {"dotdotpic",
         "'velisto://desktop/picture" + system + "/%2E%2E/%2E%2E/%2E%2E/pics/other.png'", false},
        {"remote", "'http://127.0.0.1:" + port + "/x.png'", false},
        {"otherhost", "'velisto://other/picture" + m_s.root().toUtf8() + "/pics/other.png'", false},
    };
    QByteArray script = "<script>\r\nwindow.addEventListener('load', function () {\r\n";
    for (const auto &image : images)
        script +=
            "  (function () { var i = new Image(); i.onload = function () { console.log('loaded " +
            QByteArray(image.name) + "'); }; i.onerror = function () { console.log('refused " +
            QByteArray(image.name) + "'); }; i.src = " + image.src + "; })();\r\n";
    script += "  var x = new XMLHttpRequest(); x.onload = function () { console.log('xhr ' + "
              "x.status); }; x.onerror = function () { console.log('refused xhr'); };\r\n"
              "  try { x.open('GET', 'http://127.0.0.1:" +
              port +
              "/'); x.send(); } catch (e) "
              "{ console.log('refused xhr'); }\r\n});\r\n</script>\r\n";
    // The body background names the picture in the code page; host.js shows it, tiled.
    showPage(256 * 255, "<div style=\"height:1px\"></div>" + script);
    QByteArray page = pageWithColour(256 * 255, script);
    page.replace("<body ", "<body background=" + namedGb + " ");
    m_s.activeDeskTop(m_s.writeSystemFile(QStringLiteral("wallpaper2.htm"), page));

    ASSERT_TRUE(m_s.waitForHost(true));
    for (const auto &image : images)
        EXPECT_TRUE(m_s.waitForConsole(QStringLiteral("%1 %2").arg(
            QLatin1String(image.loads ? "loaded" : "refused"), QLatin1String(image.name))))
            << image.name;
    EXPECT_TRUE(m_s.waitForConsole(QStringLiteral("refused xhr")));
    EXPECT_TRUE(m_s.waitForColour(QPoint(320, 240), Red)) << "the body background did not show";
    for (const QString &line : m_s.consoleLines())
        EXPECT_FALSE(line.contains(QLatin1String("loaded ")) &&
                     !line.contains(QLatin1String("loaded named")))
            << line.toStdString();
    EXPECT_FALSE(remote.waitForNewConnection(1000)) << "a page reached the network";
}

// Pages and scripts edited into garbage: the host shows what it can and keeps running.
TEST_F(DesktopHostTest, GarbagePagesNeverStopTheHost)
{
    const QByteArray garbage[] = {
        QByteArray("<html><body bgColor=\"255\"><scr<ipt language=JScript.Encode>}{\x81\x30 <b><i>"
                   "<script language=\"JScript.Encode\" src=\"lumset.js\"></script><object classid="
                   "<param name=Filename value=\"/etc/passwd\"><body background=\"/no/such.jpg\">"),
        QByteArray(4096, '\xff'),
        QByteArray("<body bgColor=\"-2147483643\" background=\"\"><script>throw new Error('x');"
                   "</script><script language=\"JScript.Encode\">for(;;){</script>"),
        QByteArray(),
    };
    m_s.writeSystemFile(QStringLiteral("lumset.js"), "paperfile=new Array(\"\x81\"\"</script>\r\n");
    ASSERT_TRUE(m_s.startHost());
    const qint64 host = m_s.hostPid();
    for (const QByteArray &page : garbage) {
        m_s.activeDeskTop(m_s.writeSystemFile(QStringLiteral("wallpaper2.htm"), page));
        QThread::msleep(1500);
        EXPECT_EQ(m_s.hostPid(), host);
    }
    // The first garbage page still had a colour to show; a good page after all of them shows.
    showPage(256 * 255);
    EXPECT_TRUE(m_s.waitForColour(QPoint(320, 240), Green));
    EXPECT_EQ(m_s.hostPid(), host);
}

// Once no page shows, the web engine's processes and memory go: a fresh host without them takes
// over, showing the picture (or nothing), and it still answers the next apply.
TEST_F(DesktopHostTest, WebEngineIsLetGoWhenNoPageShows)
{
    showPage(255);
    ASSERT_TRUE(m_s.waitForHost(true));
    ASSERT_TRUE(m_s.waitForColour(QPoint(320, 240), Red));
    EXPECT_GT(m_s.hostProcessTree().size(), 1);

    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Blue);
    const QString path = m_s.root() + QStringLiteral("/blue.png");
    ASSERT_TRUE(picture.save(path, "png"));
    m_s.activeDeskTop(path);
    EXPECT_TRUE(m_s.waitForColour(QPoint(320, 240), Blue));
    EXPECT_TRUE(HostSession::waitUntil([this] { return m_s.hostProcessTree().size() == 1; }))
        << m_s.hostProcessTree().size();

    showPage(256 * 255);
    EXPECT_TRUE(m_s.waitForColour(QPoint(320, 240), Green));
}

// The program writes the same page again with new settings: the host runs the new scripts, not
// the ones it loaded before.
TEST_F(DesktopHostTest, ReappliedPageRunsItsNewScripts)
{
    showPage(255);
    ASSERT_TRUE(m_s.waitForHost(true));
    ASSERT_TRUE(m_s.waitForConsole(QStringLiteral("start_change ran")));
    for (const char *shade : {"second", "third"}) {
        m_s.writeSystemFile(QStringLiteral("lumset.js"),
                            QByteArray("var shade=\"") + shade + "\";\r\n");
        showPage(255);
        EXPECT_TRUE(m_s.waitForConsole(QStringLiteral("start_change %1").arg(QLatin1String(shade))))
            << shade;
    }
}

// Outside an X11 session the host says once, in Chinese, why the active wallpaper does not show,
// and ends; it places no window on the desktop.
TEST_F(DesktopHostTest, WaylandSessionIsToldOnceAndLeft)
{
    showPage(255); // the state says a page shows; the host must still not try
    m_s.stopHost();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("velisto-test-no-compositor"));
    const auto title = [this](xcb_window_t w) { return titleOf(m_s.x(), w); };
    const auto windows = [&] {
        QStringList names;
        for (xcb_window_t w : stacking(m_s.x()))
            names << title(w);
        return names;
    };

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(HostSession::appDir() + QStringLiteral("velisto-desktop"), {});
    ASSERT_TRUE(first.waitForStarted(30000));
    EXPECT_TRUE(HostSession::waitUntil([&] {
        return windows() == QStringList{QStringLiteral("Velisto")};
    })) << windows().join(QLatin1Char(',')).toStdString();
    EXPECT_FALSE(m_s.waitForColour(QPoint(320, 240), Red, 1000));
    first.kill();
    first.waitForFinished(10000);
    // The window manager lists a killed client's window until it has seen it go.
    ASSERT_TRUE(HostSession::waitUntil([&] { return windows().isEmpty(); }))
        << windows().join(QLatin1Char(',')).toStdString();

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(HostSession::appDir() + QStringLiteral("velisto-desktop"), {});
    ASSERT_TRUE(second.waitForFinished(30000)) << "the notice came again";
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(windows().isEmpty());
}

// The raw file route hands out a named file's bytes, also a part of them when asked for a range
// (players seek that way).
TEST_F(DesktopHostTest, FileRouteAnswersRanges)
{
    const QString movie = m_s.writeFile(QStringLiteral("media/a #?%.swf"), "0123456789");
    const QByteArray url =
        "velistoHost.fileUrl(document.getElementById('m').getAttribute('value'))";
    const QByteArray script =
        "<script>\r\nwindow.addEventListener('load', function () {\r\n"
        "  var all = new XMLHttpRequest(); all.open('GET', " +
        url +
        ");\r\n"
        "  all.onload = function () { console.log('whole ' + all.status + ' ' + all.responseText + "
        "' ' + all.getResponseHeader('Content-Type')); };\r\n"
        "  all.onerror = function () { console.log('whole failed'); }; all.send();\r\n"
        "  var part = new XMLHttpRequest(); part.open('GET', " +
        url +
        ");\r\n"
        "  part.setRequestHeader('Range', 'bytes=2-5');\r\n"
        "  part.onload = function () { console.log('part ' + part.status + ' ' + "
        "part.responseText); };\r\n"
        "  part.onerror = function () { console.log('part failed'); }; part.send();\r\n"
        "});\r\n</script>\r\n";
    showPage(255, "<OBJECT><PARAM NAME=\"Movie\" id=\"m\" VALUE=\"" + movie.toUtf8() +
                      "\"></OBJECT>\r\n" + script);
    ASSERT_TRUE(m_s.waitForHost(true));
    EXPECT_TRUE(
        m_s.waitForConsole(QStringLiteral("whole 200 0123456789 application/x-shockwave-flash")));
    EXPECT_TRUE(m_s.waitForConsole(QStringLiteral("part 206 2345")));
}

// Without a window manager nothing keeps a desktop window down: the host lowers its own window
// below the windows already there.
TEST(DesktopHostBare, LowersItselfWithoutAWindowManager)
{
    HostSession s(QSize(640, 480), false);
    ASSERT_TRUE(s.ready());
    s.writeSystemFile(QStringLiteral("lumset.js"), "var shade=1;\r\n");
    xcb_connection_t *c = s.x();
    makeWindow(c, QRect(100, 100, 200, 150), 0x0000ff, false);
    const QString page = s.writeSystemFile(QStringLiteral("wallpaper2.htm"), pageWithColour(255));
    s.activeDeskTop(page);
    ASSERT_TRUE(s.waitForHost(true));
    EXPECT_TRUE(s.waitForColour(QPoint(5, 5), Red));
    EXPECT_TRUE(s.waitForColour(QPoint(200, 170), Blue)) << "the desktop covers another window";
}

// A page whose script never returns hangs only its own renderer: the host stays, and the next
// apply shows the next page.
TEST_F(DesktopHostTest, HungPageGivesWayToTheNextApply)
{
    showPage(255, "<script>window.addEventListener('load', function () { console.log('hanging'); "
                  "for (;;) {} });</script>\r\n");
    ASSERT_TRUE(m_s.waitForHost(true));
    ASSERT_TRUE(m_s.waitForConsole(QStringLiteral("hanging")));
    const qint64 host = m_s.hostPid();
    showPage(256 * 255);
    EXPECT_TRUE(m_s.waitForColour(QPoint(320, 240), Green, 15000));
    EXPECT_EQ(m_s.hostPid(), host);
    // The hung renderer is gone, not left spinning: the host's processes go quiet.
    const auto ticks = [this] {
        qint64 total = 0;
        for (qint64 pid : m_s.hostProcessTree()) {
            QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QByteArray line = f.readAll();
            const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 12)
                total += fields.at(11).toLongLong() + fields.at(12).toLongLong();
        }
        return total;
    };
    EXPECT_TRUE(HostSession::waitUntil(
        [&] {
            const qint64 before = ticks();
            QThread::msleep(1000);
            return ticks() - before < sysconf(_SC_CLK_TCK) / 2;
        },
        15000))
        << "something spins";
}

} // namespace
