/*
 * For each desktop environment in the table, starts a session with its window manager and desktop
 * program. It then fills a private home with one desktop note, a recording handler set as the
 * default for text/plain, and a green page. It loads libQuillon.so and shows the page with
 * ActiveDeskTop, polling screenshots until the page and the single icon appear. Next it
 * double-clicks the icon and waits for the handler's record, turns the page off with
 * ActiveDeskTopEx(path, 0), and finally kills this session's host processes before unloading the
 * library.
 */
#include "core/codepage/codepage.h"
#include "rootwindow.h"
#include "tests/support/desktopprogramsession.h"
#include "tests/support/programrun.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <dlfcn.h>
#include <gtest/gtest.h>

// The live page on the real desktop programs that draw desktop icons: the host goes over the
// program's desktop window with the page, the desktop folder's icons over the page, and an icon
// opens its file by double click through the desktop's own opener. Only the folder's one icon is
// seen: none of the program's own (its home and trash icons) shows above the page, and none is
// cut by the desktop's panel.
namespace
{

// Session screen size; the page probe sits at (740, 300), right of any icon column.
const QSize Screen(800, 600);
// The first grid cell's icon square; each case shifts it down by its panelHeight, so GNOME's 32
// gives (32, 44, 48, 48).
const QRect FirstIcon(32, 12, 48, 48);

// One parameter row; name becomes the test-name suffix and appears in failure messages and
// screenshot file names.
struct DesktopCase {
    const char *name;
    DesktopProgramSession::Desktop desktop;
    // Milliseconds handed to the session constructor for the desktop to come up.
    int readyWithinMs;
    // Where the icons start: below the desktop's panel that lies over the page.
    int panelHeight = 0;
};

class DesktopIconsOnDesktopsTest : public testing::TestWithParam<DesktopCase>
{
};

using ActiveDeskTopFn = int (*)(const char *);
using ActiveDeskTopExFn = int (*)(const char *, int);

// Compares red, green and blue separately and ignores alpha; with tolerance 40, (10, 230, 30)
// counts as near (0, 255, 0).
bool near(QRgb a, QRgb b, int tolerance)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance &&
           qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// QRect right() and bottom() are inclusive, so a 48 x 48 square scans 2304 pixels; any pixel not
// near pure green counts as drawn.
int drawnPixels(const QImage &shot, QRect area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (!near(shot.pixel(x, y), qRgb(0, 255, 0), 40))
                ++count;
    return count;
}

// The host's processes of this session (they hold its runtime folder in their environment).
void endHosts(const QString &runtimeDir)
{
    // Matches one whole NUL-separated environment entry exactly, so a longer runtime path sharing
    // this prefix does not match.
    const QByteArray mark = "XDG_RUNTIME_DIR=" + QFile::encodeName(runtimeDir);
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile environ(QStringLiteral("/proc/%1/environ").arg(entry));
        QFile comm(QStringLiteral("/proc/%1/comm").arg(entry));
        // Entries without readable environ or comm, such as other users' processes or non-process
        // folders, are skipped.
        if (!environ.open(QIODevice::ReadOnly) || !comm.open(QIODevice::ReadOnly))
            continue;
        // comm ends in a newline, hence trimmed(); kill sends its default signal to the matching
        // PID.
        if (comm.readAll().trimmed() == "velisto-desktop" &&
            environ.readAll().split('\0').contains(mark))
            QProcess::execute(QStringLiteral("kill"), {entry});
    }
}

TEST_P(DesktopIconsOnDesktopsTest, IconsOverThePageOpenByDoubleClick)
{
    const DesktopCase &c = GetParam();
    const QRect firstIcon = FirstIcon.translated(0, c.panelHeight);
    const QStringList missing = DesktopProgramSession::missing(c.desktop);
    if (!missing.isEmpty())
        GTEST_SKIP() << c.name << ": not installed: " << missing.join(' ').toStdString();
    DesktopProgramSession session(c.desktop, Screen, c.readyWithinMs);
    ASSERT_TRUE(session.isReady()) << c.name << ": " << session.problem().toStdString();
    const PrivateHome &home = session.home();
    const QString desk = home.path() + QStringLiteral("/Desktop");
    // The only file in the folder, so exactly one icon is expected in the first cell and none
    // below it.
    PrivateHome::write(desk + QStringLiteral("/a-note.txt"), "hello\n");
    // The default program for text files writes down what it was given.
    const QString opened = home.path() + QStringLiteral("/opened.txt");
    const QString handler = home.path() + QStringLiteral("/record.sh");
    // The handler appends each argument as a line, so repeated opens accumulate rather than
    // overwrite.
    PrivateHome::write(handler,
                       "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + QFile::encodeName(opened) + "'\n");
    // The Exec line runs the script directly, so it needs the owner execute bit.
    QFile::setPermissions(handler, QFile::permissions(handler) | QFileDevice::ExeOwner);
    PrivateHome::write(home.dataHome() + QStringLiteral("/applications/recorder.desktop"),
                       "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" +
                           QFile::encodeName(handler) + " %f\nMimeType=text/plain;\n");
    PrivateHome::write(home.configHome() + QStringLiteral("/mimeapps.list"),
                       "[Default Applications]\ntext/plain=recorder.desktop\n");

    // A green page, applied as the main program applies it.
    const QString system = home.windowsDir() + QStringLiteral("/System");
    // Stub for the start_change the page's onload calls.
    PrivateHome::write(system + QStringLiteral("/Files.js"), "function start_change(){}\r\n");
    const QString page = system + QStringLiteral("/wallpaper2.htm");
    PrivateHome::write(page, "<html><head><script language=\"JScript.Encode\" src=\"Files.js\">"
                             "</script></head><body onload=\"start_change();\" "
                             "bgColor=\"65280\"></body></html>\r\n");
    // VELISTO_APPDIR is concatenated as a string literal, so it must end with a path separator.
    void *quillon = dlopen(VELISTO_APPDIR "libQuillon.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(quillon, nullptr);
    auto *activeDeskTop = reinterpret_cast<ActiveDeskTopFn>(dlsym(quillon, "ActiveDeskTop"));
    auto *activeDeskTopEx = reinterpret_cast<ActiveDeskTopExFn>(dlsym(quillon, "ActiveDeskTopEx"));
    ASSERT_TRUE(activeDeskTop && activeDeskTopEx);
    const QByteArray utf8 = page.toUtf8();
    // The exported functions take the path as a narrow string, converted from UTF-8 by the
    // codepage helper.
    const std::string path =
        velisto::codepage::fromUtf8(std::string_view(utf8.data(), utf8.size()));
    // Adds the flags only if --no-sandbox is absent, and before ActiveDeskTop so the environment
    // already holds them when the page is shown.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--no-sandbox"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags + " --no-sandbox --disable-gpu");
    // Both entry points report success as 1.
    ASSERT_EQ(activeDeskTop(path.c_str()), 1);

    QImage screen;
    // Shown means the probe is green, the first icon has over 200 drawn pixels, and the cell 140
    // px lower is empty. The left 120 px of rows panelHeight+2 and +3 must also be pure page, so
    // no program icon or panel edge shows above the page. With panel 0 the lower cell spans y 152
    // to 199.
    const bool shown = ProgramRun::waitFor(
        [&] {
            screen = RootWindow::grab(session.display());
            return !screen.isNull() &&
                   near(screen.pixel(Screen.width() - 60, Screen.height() / 2), qRgb(0, 255, 0),
                        8) &&
                   drawnPixels(screen, firstIcon) > 200 &&
                   drawnPixels(screen, firstIcon.translated(0, 140)) == 0 &&
                   drawnPixels(screen, QRect(0, c.panelHeight + 2, 120, 2)) == 0;
        },
        60000);
    // Saved whether or not the wait succeeded, as icons-<name>.png in the given folder.
    const QString shots = qEnvironmentVariable("VELISTO_DESKTOP_SHOTS");
    if (!shots.isEmpty())
        screen.save(
            QDir(shots).filePath(QStringLiteral("icons-%1.png").arg(QString::fromLatin1(c.name))));
    EXPECT_TRUE(shown) << c.name << ": no page with the icon over it";

    // Clicking is pointless when the icon never appeared.
    if (shown) {
        const QPoint at = firstIcon.center();
        // Two left clicks 120 ms apart at the icon's centre, (55, 35) without a panel.
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("mousemove"), QString::number(at.x()),
                           QString::number(at.y()), QStringLiteral("click"),
                           QStringLiteral("--repeat"), QStringLiteral("2"),
                           QStringLiteral("--delay"), QStringLiteral("120"), QStringLiteral("1")});
        EXPECT_TRUE(ProgramRun::waitFor(
            [&] {
                // startsWith because the handler appends a newline and may run more than once.
                return PrivateHome::read(opened).startsWith(
                    QFile::encodeName(desk + QStringLiteral("/a-note.txt")));
            },
            20000))
            << c.name << ": the double click did not open the file: "
            << PrivateHome::read(opened).constData();
    }
    // Off: the desktop program's own window is seen again.
    EXPECT_EQ(activeDeskTopEx(path.c_str(), 0), 1);
    // Off is confirmed once the probe stops being green, meaning the desktop program's window is
    // back.
    EXPECT_TRUE(ProgramRun::waitFor(
        [&] {
            screen = RootWindow::grab(session.display());
            return !screen.isNull() && !near(screen.pixel(Screen.width() - 60, Screen.height() / 2),
                                             qRgb(0, 255, 0), 8);
        },
        20000))
        << c.name << ": the page stayed";
    // Kills the hosts before dlclose so no host of this session outlives the test.
    endHosts(home.runtimeDir());
    dlclose(quillon);
}

using Program = DesktopProgramSession::Program;
// The window manager shared by the xfce, lxqt and lxde cases.
const Program openbox{QStringLiteral("openbox"), {QStringLiteral("--sm-disable")}};

// gdbus's arguments for GNOME Shell's OverviewActive property.
QStringList shellOverview(const QStringList &access)
{
    // access.first() picks the Properties method (Get or Set), followed by the interface and
    // property names.
    QStringList args{QStringLiteral("call"),
                     QStringLiteral("--session"),
                     QStringLiteral("--dest"),
                     QStringLiteral("org.gnome.Shell"),
                     QStringLiteral("--object-path"),
                     QStringLiteral("/org/gnome/Shell"),
                     QStringLiteral("--method"),
                     QStringLiteral("org.freedesktop.DBus.Properties.") + access.first(),
                     QStringLiteral("org.gnome.Shell"),
                     QStringLiteral("OverviewActive")};
    // Remaining entries become extra call arguments, such as the value "<false>" for Set; access
    // must not be empty.
    return args + access.mid(1);
}

// The name generator uses each case's name, so names must be unique and valid test identifiers.
INSTANTIATE_TEST_SUITE_P(
    Desktops, DesktopIconsOnDesktopsTest,
    testing::Values(
        DesktopCase{"xfce",
                    {QStringLiteral("XFCE"),
                     openbox,
                     {{QStringLiteral("xfdesktop"), {QStringLiteral("--sm-client-disable")}}},
                     QStringLiteral("Xfdesktop"),
                     {}},
                    30000},
        DesktopCase{
            "mate",
            {QStringLiteral("MATE"),
             {QStringLiteral("marco"), {QStringLiteral("--no-composite")}},
             {{QStringLiteral("caja"), {QStringLiteral("--force-desktop"), QStringLiteral("-n")}}},
             QStringLiteral("Caja"),
             {}},
            30000},
        DesktopCase{"lxqt",
                    {QStringLiteral("LXQt"),
                     openbox,
                     {{QStringLiteral("pcmanfm-qt"), {QStringLiteral("--desktop")}}},
                     QStringLiteral("pcmanfm-qt"),
                     {}},
                    30000},
        DesktopCase{"lxde",
                    {QStringLiteral("LXDE"),
                     openbox,
                     {{QStringLiteral("pcmanfm"), {QStringLiteral("--desktop")}}},
                     QStringLiteral("Pcmanfm"),
                     {}},
                    30000},
        // GNOME Shell draws desktop icons only with its desktop icons extension, which a user
        // turns on once the shell is up; its own program then opens the icons' window.
        DesktopCase{"gnome",
                    {QStringLiteral("GNOME"),
                     {QStringLiteral("gnome-shell"), {QStringLiteral("--x11")}},
                     {},
                     QString(),
                     {{QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("x11")}},
                     {QStringLiteral("gdbus"), shellOverview({QStringLiteral("Get")})},
                     QStringLiteral("<true>"),
                     {{QStringLiteral("gdbus"),
                       shellOverview({QStringLiteral("Set"), QStringLiteral("<false>")})},
                      {QStringLiteral("gnome-extensions"),
                       {QStringLiteral("enable"), QStringLiteral("ding@rastersoft.com")}}},
                     true},
                    60000,
                    32},
        DesktopCase{"kde",
                    {QStringLiteral("KDE"),
                     {QStringLiteral("kwin_x11"), {}},
                     {{QStringLiteral("plasmashell"), {QStringLiteral("--no-respawn")}}},
                     QStringLiteral("plasmashell"),
                     {{QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software")},
                      {QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none")},
                      {QStringLiteral("KDE_FULL_SESSION"), QStringLiteral("true")},
                      {QStringLiteral("KDE_SESSION_VERSION"), QStringLiteral("5")}}},
                    60000}),
    [](const testing::TestParamInfo<DesktopCase> &info) { return std::string(info.param.name); });

} // namespace
