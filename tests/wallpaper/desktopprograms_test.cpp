#include "platform/desktopwallpaper.h"
#include "platform/processcommandrunner.h"
#include "rootwindow.h"
#include "testpictures.h"
#include "tests/support/desktopprogramsession.h"
#include "tests/support/programrun.h"
#include "tests/support/scriptedprompter.h"
#include "wallpaper/quillonlibrary.h"
#include "wallpaper/wallpaperapplier.h"

#include "core/appstate.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

// The static wallpaper on the desktops people use, each started for real on a display
// and a D-Bus session of the test's own: three applies in a row through the program's own apply,
// each read back from the screen's pixels. A desktop whose programs are not installed is
// skipped. With VELISTO_DESKTOP_SHOTS naming a folder, the screen after each apply is saved
// there as "<desktop>-<n>.png".

namespace
{

const char *const DesktopKey = "Control Panel\\desktop";
const QSize Screen(640, 480);

using Expected = std::function<QColor(QPoint)>; // invalid colour: not looked at

// How much of a grid of points over the screen shows what is expected. The grid keeps off the
// edges, where desktops put their panels, icons and greeting notices.
double share(const QImage &screen, const Expected &expected)
{
    int looked = 0, matching = 0;
    for (int gx = 1; gx < 16; ++gx)
        for (int gy = 3; gy < 10; ++gy) {
            const QPoint at(screen.width() * gx / 16, screen.height() * gy / 12);
            const QColor want = expected(at);
            if (!want.isValid())
                continue;
            ++looked;
            const QRgb got = screen.pixel(at);
            if (qAbs(qRed(got) - want.red()) <= 24 && qAbs(qGreen(got) - want.green()) <= 24 &&
                qAbs(qBlue(got) - want.blue()) <= 24)
                ++matching;
        }
    return looked ? double(matching) / looked : 0.0;
}

struct DesktopCase {
    const char *name;
    DesktopProgramSession::Desktop desktop;
    int readyWithinMs;
    bool rootWindow = false; // the picture goes onto the root window, not to a program
    // Between the first and the second apply another program puts this picture (a file) on the
    // desktop its own way; empty: none.
    std::function<void(const QString &picture)> otherProgram = {};
};

void PrintTo(const DesktopCase &c, std::ostream *out)
{
    *out << c.name;
}

class DesktopProgramsTest : public testing::TestWithParam<DesktopCase>
{
};

TEST_P(DesktopProgramsTest, EveryStaticApplyIsShown)
{
    const DesktopCase &c = GetParam();
    const QStringList missing = DesktopProgramSession::missing(c.desktop);
    if (!missing.isEmpty())
        GTEST_SKIP() << c.name
                     << ": not installed: " << missing.join(QLatin1Char(' ')).toStdString();
    DesktopProgramSession session(c.desktop, Screen, c.readyWithinMs);
    if (!session.isReady() && c.readyWithinMs < 60000)
        FAIL() << c.name << ": " << session.problem().toStdString();
    if (!session.isReady())
        GTEST_SKIP() << c.name << ": " << session.problem().toStdString();

    QDir pictures(session.home().path());
    AppState state;
    state.windowsDir = session.home().windowsDir();
    state.appDir = session.home().path() + QStringLiteral("/app/");
    state.lastStaticIndex = -1;
    const QSize small(160, 120);
    state.staticList = {
        TestPictures::save(TestPictures::halves(QSize(320, 240), Qt::red, Qt::white),
                           pictures.filePath(QStringLiteral("a.png")), "PNG"),
        TestPictures::save(TestPictures::halves(QSize(320, 240), Qt::blue, Qt::yellow),
                           pictures.filePath(QStringLiteral("b.png")), "PNG"),
        TestPictures::save(TestPictures::halves(small, Qt::green, Qt::green),
                           pictures.filePath(QStringLiteral("c.png")), "PNG"),
    };
    ScriptedPrompter prompter;
    ProcessCommandRunner runner;
    DesktopWallpaper desktop(runner, prompter, c.desktop.currentDesktop, session.display());
    QuillonLibrary quillon(state.appDir);
    WallpaperApplier applier(state, prompter, desktop, quillon);

    const auto halves = [](QColor left, QColor right) -> Expected {
        return [=](QPoint at) {
            const int x = at.x() - Screen.width() / 2;
            return qAbs(x) < 8 ? QColor() : x < 0 ? left : right;
        };
    };
    // Centred: the picture's own size in the middle, and nothing of the pictures before around
    // it.
    const QRect middle(
        QPoint((Screen.width() - small.width()) / 2, (Screen.height() - small.height()) / 2),
        small);
    const Expected centred = [&](QPoint at) {
        return middle.adjusted(4, 4, -4, -4).contains(at) ? QColor(Qt::green) : QColor();
    };
    const struct {
        const char *style; // WallpaperStyle in the registry
        Expected expected;
        std::function<bool(const QImage &)> more;
    } applies[] = {
        {"2", halves(Qt::red, Qt::white), {}},
        {"2", halves(Qt::blue, Qt::yellow), {}},
        {"0", centred,
         [&](const QImage &screen) {
             // Around the picture at its own size: none of the pictures, this one included.
             const auto picture = [&](QPoint at) {
                 const QRgb p = screen.pixel(at);
                 // Every channel full or empty, not black: red, white, blue, yellow or green.
                 const int high = (qRed(p) > 200) + (qGreen(p) > 200) + (qBlue(p) > 200);
                 const int low = (qRed(p) < 60) + (qGreen(p) < 60) + (qBlue(p) < 60);
                 return high > 0 && high + low == 3;
             };
             return !picture(QPoint(Screen.width() / 8, Screen.height() / 2)) &&
                    !picture(QPoint(Screen.width() * 7 / 8, Screen.height() / 2));
         }},
    };
    const QString shots = qEnvironmentVariable("VELISTO_DESKTOP_SHOTS");
    int n = 0;
    for (const auto &apply : applies) {
        ++n;
        PrivateHome::setUserString(DesktopKey, "TileWallpaper", QStringLiteral("0"));
        PrivateHome::setUserString(DesktopKey, "WallpaperStyle", QString::fromLatin1(apply.style));
        applier.applyWallpaper(ListKind::Static, true, {});
        ASSERT_TRUE(prompter.messages().isEmpty())
            << c.name << " " << n << ": " << prompter.messages().join(' ').toStdString();
        ASSERT_EQ(state.lastStaticIndex, n - 1);
        QImage screen;
        const bool shown = ProgramRun::waitFor(
            [&] {
                screen = RootWindow::grab(session.display());
                return !screen.isNull() && share(screen, apply.expected) >= 0.9 &&
                       (!apply.more || apply.more(screen));
            },
            45000);
        if (!shots.isEmpty())
            screen.save(QDir(shots).filePath(
                QStringLiteral("%1-%2.png").arg(QString::fromLatin1(c.name)).arg(n)));
        EXPECT_TRUE(shown) << c.name << " apply " << n << ": "
                           << int(100 * share(screen, apply.expected)) << "% of the screen";
        if (n == 1 && c.otherProgram) {
            // A grey picture of someone else's, shown before the next apply.
            const QString other =
                TestPictures::save(TestPictures::halves(QSize(64, 48), Qt::gray, Qt::gray),
                                   pictures.filePath(QStringLiteral("other.png")), "PNG");
            c.otherProgram(other);
            const Expected grey = halves(Qt::gray, Qt::gray);
            EXPECT_TRUE(ProgramRun::waitFor(
                [&] { return share(RootWindow::grab(session.display()), grey) >= 0.9; }, 45000))
                << c.name << ": the other program's picture";
        }
    }
    // One name of its own beside the program's file: the one shown last. The root window takes
    // pixels, not a name.
    EXPECT_EQ(QDir(state.windowsDir).entryList(QDir::Files, QDir::Name),
              c.rootWindow ? QStringList{QStringLiteral("Wallpaper.bmp")}
                           : (QStringList{QStringLiteral("Wallpaper-3.bmp"),
                                          QStringLiteral("Wallpaper.bmp")}));
}

using Program = DesktopProgramSession::Program;

const Program openbox{QStringLiteral("openbox"), {QStringLiteral("--sm-disable")}};

// gdbus's arguments for GNOME Shell's OverviewActive property.
QStringList shellOverview(const QStringList &access)
{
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
    return args + access.mid(1);
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, DesktopProgramsTest,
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
        // GNOME Shell on X11, drawn by Mesa's software renderer; it is up once it has opened
        // its overview, which is closed then as a user would. Between the applies another
        // program sets its own picture: the shell still holds the first one by its name.
        DesktopCase{"gnome",
                    {QStringLiteral("GNOME"),
                     {QStringLiteral("gnome-shell"), {QStringLiteral("--x11")}},
                     {},
                     QString(),
                     {{QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("x11")}},
                     {QStringLiteral("gdbus"), shellOverview({QStringLiteral("Get")})},
                     QStringLiteral("<true>"),
                     {{QStringLiteral("gdbus"),
                       shellOverview({QStringLiteral("Set"), QStringLiteral("<false>")})}},
                     true},
                    60000,
                    false,
                    [](const QString &picture) {
                        // As a user's settings panel or another wallpaper program does.
                        QProcess::execute(
                            QStringLiteral("gsettings"),
                            {QStringLiteral("set"), QStringLiteral("org.gnome.desktop.background"),
                             QStringLiteral("picture-uri"),
                             QLatin1Char('\'') + QUrl::fromLocalFile(picture).toString() +
                                 QLatin1Char('\'')});
                    }},
        // A window manager alone: the root window shows the picture.
        DesktopCase{"openbox", {QString(), openbox, {}, QString(), {}}, 30000, true},
        // Plasma draws with Qt Quick's software renderer here; it is given a minute.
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
