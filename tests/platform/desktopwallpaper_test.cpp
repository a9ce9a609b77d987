/*
 * Tests DesktopWallpaper on several points: which desktop a current-desktop value names, which
 * style the tile and style values give, and the exact commands each desktop is sent. They also
 * cover the numbered copy handed out on each apply, what a refused apply leaves behind, how a
 * desktop program's window over the root picks the way, and the result through the real gsettings.
 * Most cases use RecordingRunner, so commands are recorded and answered from its table, not run.
 * Each case creates its own PrivateHome before writing values or files. The last two tests need an
 * Xvfb display and an installed gsettings with the desktop schemas.
 */
#include "desktoptypewindow.h"
#include "platform/desktopwallpaper.h"
#include "platform/processcommandrunner.h"
#include "recordingrunner.h"
#include "rootwindow.h"
#include "tests/support/privatehome.h"
#include "tests/support/scriptedprompter.h"
#include "tests/support/xvfbdisplay.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// The key path under which the tile and style values are written and the recorded Wallpaper value
// is read back.
const char *const DesktopKey = "Control Panel\\desktop";

// Both values are written as strings, so the ("", "") case checks what empty values give.
void setStyle(const char *tile, const char *style)
{
    PrivateHome::setUserString(DesktopKey, "TileWallpaper", QString::fromLatin1(tile));
    PrivateHome::setUserString(DesktopKey, "WallpaperStyle", QString::fromLatin1(style));
}

// The program's own file, rewritten as the program does it: a new file renamed over the old.
void writeBitmap(const QString &path, const QByteArray &bytes)
{
    // A fresh home may not have the folder yet, as with the folder name that needs quoting and
    // encoding in CommandsForEachDesktop.
    QDir().mkpath(QFileInfo(path).path());
    // QSaveFile writes a temporary file and renames it over path on commit. A copy handed out
    // earlier therefore keeps its own bytes.
    QSaveFile file(path);
    // An ASSERT here returns only from this helper; the calling test keeps running after the
    // failure is recorded.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    ASSERT_TRUE(file.commit());
}

// The names beside the program's file, sorted.
QStringList folder(const QString &path)
{
    // Only files, sorted by name; '-' sorts before '.', which is why the expected lists put
    // Wallpaper-1.bmp before Wallpaper.bmp.
    return QFileInfo(path).dir().entryList(QDir::Files, QDir::Name);
}

TEST(DesktopWallpaperTest, DesktopFromCurrentDesktopList)
{
    using D = DesktopWallpaper::Desktop;
    // The cases expect these results: a colon-separated value is recognised by any known entry, as
    // "ubuntu:GNOME" and "foo:XFCE" show. Unity counts as GNOME. An unknown or empty value such as
    // "i3" or "" falls back to X11.
    const struct {
        const char *value;
        D desktop;
    } cases[] = {
        {"GNOME", D::Gnome},
        {"ubuntu:GNOME", D::Gnome},
        {"Budgie:GNOME", D::Gnome},
        {"Unity", D::Gnome},
        {"X-Cinnamon", D::Cinnamon},
        {"MATE", D::Mate},
        {"XFCE", D::Xfce},
        {"KDE", D::Kde},
        {"LXQt", D::Lxqt},
        {"LXDE", D::Lxde},
        {"i3", D::X11},
        {"", D::X11},
        {"foo:XFCE", D::Xfce},
    };
    // The value is streamed after the check, so a failure names the input that gave the wrong
    // desktop.
    for (const auto &c : cases)
        EXPECT_EQ(DesktopWallpaper::desktopOf(QString::fromLatin1(c.value)), c.desktop) << c.value;
}

TEST(DesktopWallpaperTest, StyleFromTheDesktopValues)
{
    // A tile of "1" gives Tile whatever the style, as "1"/"2" shows. With tile "0" the style picks
    // Stretch for 2, Fit for 6, Fill for 10 and Centre for 0. Empty values give Centre.
    const struct {
        const char *tile;
        const char *style;
        WallpaperStyle expected;
    } cases[] = {
        {"0", "2", WallpaperStyle::Stretch}, // 拉伸
        {"1", "0", WallpaperStyle::Tile},    // 平铺
        {"0", "0", WallpaperStyle::Centre},  // 居中
        {"1", "2", WallpaperStyle::Tile},    {"0", "6", WallpaperStyle::Fit},
        {"0", "10", WallpaperStyle::Fill},   {"", "", WallpaperStyle::Centre},
    };
    for (const auto &c : cases) {
        // A new PrivateHome per case, created before setStyle, so each case reads only its own
        // pair.
        PrivateHome home;
        setStyle(c.tile, c.style);
        EXPECT_EQ(DesktopWallpaper::styleFromRegistry(), c.expected) << c.tile << "/" << c.style;
    }
}

// One desktop's expected run: the current-desktop value, the style pair it is given, and every
// command line in the order sent.
struct CommandCase {
    const char *desktop;
    const char *tile;
    const char *style;
    QStringList expected; // "@" stands for the private folder
};

// The exact commands each desktop gets, for a path that needs quoting and encoding. Each desktop
// is told the picture's first name of its own, beside the program's file; the setting records
// the program's file.
TEST(DesktopWallpaperTest, CommandsForEachDesktop)
{
    // The apostrophe stays literal in the URI, while the space and the non-ASCII folder name are
    // percent-encoded. The file ends in -1 because it is the first copy handed out.
    const QString uri = QStringLiteral("file://@/it's%20%E5%A3%81%E7%BA%B8/Wallpaper-1.bmp");
    // For gsettings the URI is wrapped in single quotes, and its apostrophe is escaped with a
    // backslash.
    const QString quotedUri =
        QStringLiteral("'file://@/it\\'s%20%E5%A3%81%E7%BA%B8/Wallpaper-1.bmp'");
    // The plain path, neither encoded nor quoted, as xfconf-query receives it; it also names the
    // copy whose bytes are checked at the end of each case.
    const QString shown = QStringLiteral("@/it's 壁纸/Wallpaper-1.bmp");
    // GNOME asks whether picture-uri-dark is writable before setting it. XFCE lists its properties
    // first, then writes last-image and image-style once per workspace found. MATE gets a quoted
    // path rather than a URI, and KDE gets one script that names the unquoted URI.
    const CommandCase cases[] = {
        {"GNOME",
         "1",
         "0",
         {QStringLiteral("gsettings set org.gnome.desktop.background picture-uri ") + quotedUri,
          QStringLiteral("gsettings writable org.gnome.desktop.background picture-uri-dark"),
          QStringLiteral("gsettings set org.gnome.desktop.background picture-uri-dark ") +
              quotedUri,
          QStringLiteral("gsettings set org.gnome.desktop.background picture-options "
                         "'wallpaper'")}},
        {"X-Cinnamon",
         "0",
         "2",
         {QStringLiteral("gsettings set org.cinnamon.desktop.background picture-uri ") + quotedUri,
          QStringLiteral("gsettings set org.cinnamon.desktop.background picture-options "
                         "'stretched'")}},
        {"MATE",
         "0",
         "0",
         {QStringLiteral("gsettings set org.mate.background picture-filename "
                         "'@/it\\'s 壁纸/Wallpaper-1.bmp'"),
          QStringLiteral("gsettings set org.mate.background picture-options 'centered'")}},
        {"XFCE",
         "0",
         "2",
         {QStringLiteral("xfconf-query -c xfce4-desktop -l"),
          QStringLiteral("xfconf-query -c xfce4-desktop -p "
                         "/backdrop/screen0/monitorVirtual-1/workspace0/last-image -n -t string "
                         "-s ") +
              shown,
          QStringLiteral("xfconf-query -c xfce4-desktop -p "
                         "/backdrop/screen0/monitorVirtual-1/workspace1/last-image -n -t string "
                         "-s ") +
              shown,
          QStringLiteral(
              "xfconf-query -c xfce4-desktop -p "
              "/backdrop/screen0/monitorVirtual-1/workspace0/image-style -n -t int -s 3"),
          QStringLiteral("xfconf-query -c xfce4-desktop -p "
                         "/backdrop/screen0/monitorVirtual-1/workspace1/image-style -n -t int "
                         "-s 3")}},
        {"KDE",
         "1",
         "0",
         {QStringLiteral(
              "dbus-send --session --print-reply --dest=org.kde.plasmashell "
              "--type=method_call /PlasmaShell org.kde.PlasmaShell.evaluateScript "
              "string:var ds = desktops();for (var i = 0; i < ds.length; i++) {var d = ds[i];"
              "d.wallpaperPlugin = \"org.kde.image\";d.currentConfigGroup = [\"Wallpaper\", "
              "\"org.kde.image\", \"General\"];d.writeConfig(\"Image\", \"") +
          uri + QStringLiteral("\");d.writeConfig(\"FillMode\", 3);}")}},
    };
    for (const CommandCase &c : cases) {
        PrivateHome home;
        setStyle(c.tile, c.style);
        // The program's file sits in a folder whose name needs quoting and encoding; its copy,
        // Wallpaper-1.bmp, is made beside it.
        const QString path = home.path() + QStringLiteral("/it's 壁纸/Wallpaper.bmp");
        writeBitmap(path, "BM picture");
        RecordingRunner runner;
        // The canned "true\n" answer makes the writability query succeed, so the GNOME case also
        // expects picture-uri-dark to be set.
        runner.outputs.insert(
            QStringLiteral("gsettings writable org.gnome.desktop.background picture-uri-dark"),
            "true\n");
        // The listing names last-image under workspace0 and workspace1, and the expected XFCE
        // commands set both. The color-style and desktop-icons lines add no command.
        runner.outputs.insert(QStringLiteral("xfconf-query -c xfce4-desktop -l"),
                              "/backdrop/screen0/monitorVirtual-1/workspace0/color-style\n"
                              "/backdrop/screen0/monitorVirtual-1/workspace0/last-image\n"
                              "/backdrop/screen0/monitorVirtual-1/workspace1/last-image\n"
                              "/desktop-icons/style\n");
        ScriptedPrompter prompter;
        // An empty display name: these desktops are reached only through commands.
        DesktopWallpaper desktop(runner, prompter, QString::fromLatin1(c.desktop), QByteArray());
        EXPECT_TRUE(desktop.set(path)) << c.desktop;
        QStringList expected = c.expected;
        // Turns the placeholder into this case's home path, so the list can be compared with what
        // the runner recorded.
        expected.replaceInStrings(QStringLiteral("@"), home.path());
        EXPECT_EQ(runner.commands, expected) << c.desktop;
        // The setting records the program's own file, not the numbered copy the desktop was told.
        EXPECT_EQ(PrivateHome::userValue(DesktopKey, "Wallpaper"), path) << c.desktop;
        EXPECT_EQ(folder(path),
                  (QStringList{QStringLiteral("Wallpaper-1.bmp"), QStringLiteral("Wallpaper.bmp")}))
            << c.desktop;
        // The copy holds the bytes the program's file had at the time of the apply.
        EXPECT_EQ(PrivateHome::read(QString(shown).replace(QLatin1Char('@'), home.path())),
                  QByteArray("BM picture"))
            << c.desktop;
        // A successful apply shows no message.
        EXPECT_TRUE(prompter.shown.isEmpty()) << c.desktop;
    }
}

// Every apply tells the desktop a name it has not seen, so a desktop that keeps pictures by name
// shows the new one; the name before goes, and what the desktop was told stays the picture it
// was, whatever becomes of the program's own file.
TEST(DesktopWallpaperTest, EachApplyHandsOutANewName)
{
    PrivateHome home;
    setStyle("0", "2");
    const QString path = home.windowsDir() + QStringLiteral("/Wallpaper.bmp");
    RecordingRunner runner;
    ScriptedPrompter prompter;
    // KDE sends one command per apply, so two applies leave exactly two recorded commands.
    DesktopWallpaper desktop(runner, prompter, QStringLiteral("KDE"), QByteArray());

    writeBitmap(path, "first");
    ASSERT_TRUE(desktop.set(path));
    // The first copy's name; the program's file is then rewritten to see whether the copy changes
    // with it.
    const QString first = home.windowsDir() + QStringLiteral("/Wallpaper-1.bmp");
    writeBitmap(path, "second");
    // After the rename over Wallpaper.bmp the copy still holds "first", so what the desktop was
    // told keeps showing the old picture.
    EXPECT_EQ(PrivateHome::read(first), QByteArray("first"));
    ASSERT_TRUE(desktop.set(path));

    // The second apply takes the next number, 2, rather than reusing 1.
    const QString second = home.windowsDir() + QStringLiteral("/Wallpaper-2.bmp");
    ASSERT_EQ(runner.commands.size(), 2);
    EXPECT_TRUE(runner.commands.at(0).contains(QUrl::fromLocalFile(first).toString()));
    EXPECT_TRUE(runner.commands.at(1).contains(QUrl::fromLocalFile(second).toString()));
    // Wallpaper-1.bmp is gone after the second apply; only the latest copy stays beside the
    // program's file.
    EXPECT_EQ(folder(path),
              (QStringList{QStringLiteral("Wallpaper-2.bmp"), QStringLiteral("Wallpaper.bmp")}));
    EXPECT_EQ(PrivateHome::read(second), QByteArray("second"));
    EXPECT_EQ(PrivateHome::read(path), QByteArray("second"));
    EXPECT_EQ(PrivateHome::userValue(DesktopKey, "Wallpaper"), path);
    EXPECT_TRUE(prompter.shown.isEmpty());
}

// A desktop that refuses the picture is left as it was: nothing after the refusal is sent, the
// name it was offered goes again, the one it shows stays, the wallpaper setting is not recorded,
// and the user is told once, naming the desktop, however often the timer applies.
TEST(DesktopWallpaperTest, RefusedPictureChangesNothingMoreAndIsSaidOnce)
{
    PrivateHome home;
    setStyle("1", "0");
    const QString path = home.windowsDir() + QStringLiteral("/Wallpaper.bmp");
    writeBitmap(path, "shown");
    RecordingRunner runner;
    ScriptedPrompter prompter;
    DesktopWallpaper desktop(runner, prompter, QStringLiteral("GNOME"), QByteArray());
    // A first, accepted apply, which leaves Wallpaper-1.bmp holding "shown".
    ASSERT_TRUE(desktop.set(path));
    // Replaces the recorded value so the test can tell whether a refused apply records the path.
    PrivateHome::setUserString(DesktopKey, "Wallpaper", QStringLiteral("/old.bmp"));

    // The picture-uri command for the second copy. The path has no apostrophe, so plain single
    // quoting matches what is sent.
    const QString refused =
        QStringLiteral("gsettings set org.gnome.desktop.background picture-uri '") +
        QUrl::fromLocalFile(home.windowsDir() + QStringLiteral("/Wallpaper-2.bmp")).toString() +
        QLatin1Char('\'');
    // RecordingRunner answers this exact line with exit code 1.
    runner.failing << refused;
    // Two refused applies, each expecting the same single command. The refused Wallpaper-2.bmp
    // name is offered again, and nothing after picture-uri is sent.
    for (int i = 0; i < 2; ++i) {
        // Cleared each round, so the check sees only that round's commands.
        runner.commands.clear();
        writeBitmap(path, "refused");
        EXPECT_FALSE(desktop.set(path));
        EXPECT_EQ(runner.commands, QStringList{refused});
    }
    // The refused copy is removed, and the accepted Wallpaper-1.bmp stays with its bytes.
    EXPECT_EQ(folder(path),
              (QStringList{QStringLiteral("Wallpaper-1.bmp"), QStringLiteral("Wallpaper.bmp")}));
    EXPECT_EQ(PrivateHome::read(home.windowsDir() + QStringLiteral("/Wallpaper-1.bmp")),
              QByteArray("shown"));
    EXPECT_EQ(PrivateHome::userValue(DesktopKey, "Wallpaper"), QStringLiteral("/old.bmp"));
    // One message for the two refusals, naming GNOME, with the program's title and a warning icon.
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.at(0).text, QStringLiteral("无法更换 GNOME 的桌面壁纸。"));
    EXPECT_EQ(prompter.shown.at(0).title, QStringLiteral("Velisto"));
    EXPECT_EQ(prompter.shown.at(0).icon, Prompter::Icon::Warning);
}

// Without a known desktop, or with LXQt and LXDE, the desktop program whose window covers the
// root window decides: pcmanfm-qt and pcmanfm take the picture with their own modes, xfdesktop
// and caja their desktops' way, an unknown one would hide a root picture, so the user is told
// instead; with none (or only the Active Desktop's host) the root window gets it.
TEST(DesktopWallpaperTest, TheDesktopProgramOverTheRootDecides)
{
    // A small private display; its name goes to the windows, to the root checks and to
    // DesktopWallpaper.
    XvfbDisplay x(QSize(64, 48));
    ASSERT_FALSE(x.name().isEmpty()) << "Xvfb did not start";
    // With desktop "" or LXQt/LXDE, the window decides. Tile "1" gives tile, and style 0, 2, 6 and
    // 10 give center, stretch, fit and zoom for pcmanfm-qt, but crop for pcmanfm. velisto-desktop,
    // or no window at all, sends the picture to the root. Spacefm gets only a message.
    const struct {
        const char *desktop;
        const char *window; // its WM_CLASS, or nothing
        const char *tile;
        const char *style;
        const char *command; // "@" stands for the name handed out; empty: none
        bool root;           // the picture went onto the root window
        const char *message; // empty: none
    } cases[] = {
        {"LXQt", "pcmanfm-qt", "0", "0", "pcmanfm-qt --set-wallpaper=@ --wallpaper-mode=center",
         false, ""},
        {"LXQt", "pcmanfm-qt", "1", "0", "pcmanfm-qt --set-wallpaper=@ --wallpaper-mode=tile",
         false, ""},
        {"LXQt", "pcmanfm-qt", "0", "2", "pcmanfm-qt --set-wallpaper=@ --wallpaper-mode=stretch",
         false, ""},
        {"LXQt", "pcmanfm-qt", "0", "10", "pcmanfm-qt --set-wallpaper=@ --wallpaper-mode=zoom",
         false, ""},
        {"LXDE", "Pcmanfm", "0", "0", "pcmanfm --set-wallpaper=@ --wallpaper-mode=center", false,
         ""},
        {"LXDE", "Pcmanfm", "1", "0", "pcmanfm --set-wallpaper=@ --wallpaper-mode=tile", false, ""},
        {"LXDE", "Pcmanfm", "0", "6", "pcmanfm --set-wallpaper=@ --wallpaper-mode=fit", false, ""},
        {"", "Pcmanfm", "0", "10", "pcmanfm --set-wallpaper=@ --wallpaper-mode=crop", false, ""},
        {"LXQt", "", "0", "2", "", true, ""},
        {"", "velisto-desktop", "0", "2", "", true, ""},
        {"", "Xfdesktop", "0", "2", "xfconf-query -c xfce4-desktop -l", false, ""},
        {"", "Caja", "0", "2", "gsettings set org.mate.background picture-filename '@'", false, ""},
        {"", "Spacefm", "0", "2", "", false, "无法更换 Spacefm 的桌面壁纸。"},
    };
    for (const auto &c : cases) {
        // A label of desktop, window class and style, attached to every check in the case.
        const QString what = QString::fromLatin1(c.desktop) + QLatin1Char('/') +
                             QString::fromLatin1(c.window) + QLatin1Char('/') +
                             QString::fromLatin1(c.style);
        PrivateHome home;
        setStyle(c.tile, c.style);
        const QString path = home.windowsDir() + QStringLiteral("/Wallpaper.bmp");
        writeBitmap(path, "BM picture");
        // Declared inside the loop, so each case's window is destroyed before the next case maps
        // its own.
        std::unique_ptr<DesktopTypeWindow> window;
        // An empty class means no window, as in the LXQt case with nothing over the root.
        if (*c.window) {
            window = std::make_unique<DesktopTypeWindow>(x.name(), QString::fromLatin1(c.window));
            ASSERT_TRUE(window->isShown()) << qPrintable(what);
        }
        // The root pixmap id before the apply; a different id afterwards means the picture went
        // onto the root window.
        const quint32 rootBefore = RootWindow::rootPixmap(x.name());
        RecordingRunner runner;
        ScriptedPrompter prompter;
        DesktopWallpaper desktop(runner, prompter, QString::fromLatin1(c.desktop), x.name());
        // This call also passes an 8x8 image. set must return false exactly in the cases that
        // expect a message.
        EXPECT_EQ(desktop.set(path, QImage(QSize(8, 8), QImage::Format_RGB32)), !*c.message)
            << qPrintable(what);

        QStringList expected;
        // A case with an empty command expects no command at all. Otherwise the placeholder
        // becomes the first copy's path.
        if (*c.command)
            expected << QString::fromUtf8(c.command).replace(
                QLatin1Char('@'), home.windowsDir() + QStringLiteral("/Wallpaper-1.bmp"));
        // The first command tells which desktop's way was taken.
        EXPECT_EQ(runner.commands.mid(0, 1), expected) << qPrintable(what);
        // Compared as booleans: the id must change in the root cases and stay the same in all
        // others.
        EXPECT_EQ(RootWindow::rootPixmap(x.name()) != rootBefore, c.root) << qPrintable(what);
        EXPECT_EQ(prompter.messages(),
                  *c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList())
            << qPrintable(what);
        // The path is recorded on success and left unset when the desktop program could not take
        // the picture.
        EXPECT_EQ(PrivateHome::userValue(DesktopKey, "Wallpaper"), *c.message ? QString() : path)
            << qPrintable(what);
        // Only a desktop that is told a file name keeps a name of its own.
        EXPECT_EQ(QFileInfo::exists(home.windowsDir() + QStringLiteral("/Wallpaper-1.bmp")),
                  bool(*c.command))
            << qPrintable(what);
    }
}

// The real gsettings with its key-file back end and each desktop's installed schema: picture A,
// another program's picture, picture B. The desktop's key names B under a name it has not held
// before, so a desktop that keeps pictures by name loads B.
TEST(DesktopWallpaperTest, ThroughRealGsettingsEveryApplyIsANewPicture)
{
    // The real binary is required; the test fails rather than skips when it cannot be found.
    const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    ASSERT_FALSE(gsettings.isEmpty()) << "gsettings is part of the test machine's setup";
    // Each desktop's schema and key, whether the key holds a URI or a plain path, the style pair,
    // and the picture-options value gsettings should print for that pair.
    const struct {
        const char *desktop;
        const char *schema;
        const char *key;
        bool uri;
        const char *tile;
        const char *style;
        const char *options;
    } cases[] = {
        {"ubuntu:GNOME", "org.gnome.desktop.background", "picture-uri", true, "0", "0",
         "'centered'"},
        {"X-Cinnamon", "org.cinnamon.desktop.background", "picture-uri", true, "1", "0",
         "'wallpaper'"},
        {"MATE", "org.mate.background", "picture-filename", false, "0", "2", "'stretched'"},
    };
    for (const auto &c : cases) {
        PrivateHome home;
        setStyle(c.tile, c.style);
        const QString schema = QString::fromLatin1(c.schema);
        // Runs gsettings get and returns its printed value with the trailing newline trimmed.
        const auto get = [&](const char *key) {
            QProcess p;
            p.start(gsettings, {QStringLiteral("get"), schema, QString::fromLatin1(key)});
            p.waitForFinished(30000);
            return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        };
        // Builds a value the way gsettings prints it: the URI or the path in single quotes.
        const auto quoted = [&](const QString &file) {
            return QLatin1Char('\'') + (c.uri ? QUrl::fromLocalFile(file).toString() : file) +
                   QLatin1Char('\'');
        };
        // An empty answer means the schema or the key could not be read.
        ASSERT_FALSE(get(c.key).isEmpty()) << c.schema << " is installed by the setup";

        // ProcessCommandRunner really runs the commands, so the settings change in the back end.
        ProcessCommandRunner runner;
        ScriptedPrompter prompter;
        DesktopWallpaper desktop(runner, prompter, QString::fromLatin1(c.desktop), QByteArray());
        const QString path = home.windowsDir() + QStringLiteral("/Wallpaper.bmp");
        writeBitmap(path, "A");
        ASSERT_TRUE(desktop.set(path)) << c.desktop;
        const QString other = home.path() + QStringLiteral("/other.jpg");
        // Another program sets the key to a picture of its own between the two applies.
        QProcess::execute(
            gsettings, {QStringLiteral("set"), schema, QString::fromLatin1(c.key), quoted(other)});
        // Confirms the other program's write took effect before the second apply.
        ASSERT_EQ(get(c.key), quoted(other)) << c.desktop;
        writeBitmap(path, "B");
        ASSERT_TRUE(desktop.set(path)) << c.desktop;

        // The second copy's name. The first apply used Wallpaper-1.bmp, so the key now names a
        // file it has not held before.
        const QString shown = home.windowsDir() + QStringLiteral("/Wallpaper-2.bmp");
        EXPECT_EQ(get(c.key), quoted(shown)) << c.desktop;
        // Only the GNOME schema is expected to carry the dark variant.
        if (c.uri && schema == QLatin1String("org.gnome.desktop.background")) {
            EXPECT_EQ(get("picture-uri-dark"), quoted(shown)) << c.desktop;
        }
        EXPECT_EQ(get("picture-options"), QString::fromLatin1(c.options)) << c.desktop;
        EXPECT_EQ(PrivateHome::read(shown), QByteArray("B")) << c.desktop;
        EXPECT_EQ(PrivateHome::userValue(DesktopKey, "Wallpaper"), path) << c.desktop;
        EXPECT_TRUE(prompter.shown.isEmpty()) << c.desktop;
    }
}

} // namespace
