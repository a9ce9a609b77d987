#include "platform/desktopwallpaper.h"
#include "platform/processcommandrunner.h"
#include "recordingrunner.h"
#include "tests/support/privatehome.h"

#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <gtest/gtest.h>

namespace
{

const char *const DesktopKey = "Control Panel\\desktop";

void setStyle(const char *tile, const char *style)
{
    PrivateHome::setUserString(DesktopKey, "TileWallpaper", QString::fromLatin1(tile));
    PrivateHome::setUserString(DesktopKey, "WallpaperStyle", QString::fromLatin1(style));
}

TEST(DesktopWallpaperTest, DesktopFromCurrentDesktopList)
{
    using D = DesktopWallpaper::Desktop;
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
        {"LXQt", D::X11},
        {"i3", D::X11},
        {"", D::X11},
        {"foo:XFCE", D::Xfce},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DesktopWallpaper::desktopOf(QString::fromLatin1(c.value)), c.desktop) << c.value;
}

TEST(DesktopWallpaperTest, StyleFromTheDesktopValues)
{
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
        PrivateHome home;
        setStyle(c.tile, c.style);
        EXPECT_EQ(DesktopWallpaper::styleFromRegistry(), c.expected) << c.tile << "/" << c.style;
    }
}

struct CommandCase {
    const char *desktop;
    const char *tile;
    const char *style;
    QStringList expected;
};

// The exact commands each desktop gets, for a path that needs quoting and encoding.
TEST(DesktopWallpaperTest, CommandsForEachDesktop)
{
    const QString path = QStringLiteral("/home/u/it's 壁纸/Wallpaper.bmp");
    const QString uri = QStringLiteral("file:///home/u/it's%20%E5%A3%81%E7%BA%B8/Wallpaper.bmp");
    const QString quotedUri = QStringLiteral("'file:///home/u/it\\'s%20%E5%A3%81%E7%BA%B8/"
                                             "Wallpaper.bmp'");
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
          QStringLiteral("gsettings writable org.cinnamon.desktop.background picture-uri-dark"),
          QStringLiteral("gsettings set org.cinnamon.desktop.background picture-options "
                         "'stretched'")}},
        {"MATE",
         "0",
         "0",
         {QStringLiteral("gsettings set org.mate.background picture-filename "
                         "'/home/u/it\\'s 壁纸/Wallpaper.bmp'"),
          QStringLiteral("gsettings set org.mate.background picture-options 'centered'")}},
        {"XFCE",
         "0",
         "2",
         {QStringLiteral("xfconf-query -c xfce4-desktop -l"),
          QStringLiteral("xfconf-query -c xfce4-desktop -p "
                         "/backdrop/screen0/monitorVirtual-1/workspace0/last-image -n -t string "
                         "-s ") +
              path,
          QStringLiteral("xfconf-query -c xfce4-desktop -p "
                         "/backdrop/screen0/monitorVirtual-1/workspace1/last-image -n -t string "
                         "-s ") +
              path,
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
        RecordingRunner runner;
        runner.outputs.insert(
            QStringLiteral("gsettings writable org.gnome.desktop.background picture-uri-dark"),
            "true\n");
        runner.outputs.insert(QStringLiteral("xfconf-query -c xfce4-desktop -l"),
                              "/backdrop/screen0/monitorVirtual-1/workspace0/color-style\n"
                              "/backdrop/screen0/monitorVirtual-1/workspace0/last-image\n"
                              "/backdrop/screen0/monitorVirtual-1/workspace1/last-image\n"
                              "/desktop-icons/style\n");
        DesktopWallpaper desktop(runner, QString::fromLatin1(c.desktop), ":99");
        EXPECT_TRUE(desktop.set(path)) << c.desktop;
        EXPECT_EQ(runner.commands, c.expected) << c.desktop;
        EXPECT_EQ(PrivateHome::userValue(DesktopKey, "Wallpaper"), path) << c.desktop;
    }
}

// A desktop that refuses the picture is left as it was: nothing after the refusal is sent and
// the wallpaper setting is not recorded.
TEST(DesktopWallpaperTest, RefusedPictureChangesNothingMore)
{
    PrivateHome home;
    setStyle("1", "0");
    PrivateHome::setUserString(DesktopKey, "Wallpaper", QStringLiteral("/old.bmp"));
    RecordingRunner runner;
    const QString first = QStringLiteral(
        "gsettings set org.gnome.desktop.background picture-uri 'file:///w/Wallpaper.bmp'");
    runner.failing << first;
    DesktopWallpaper desktop(runner, QStringLiteral("GNOME"), ":99");
    EXPECT_FALSE(desktop.set(QStringLiteral("/w/Wallpaper.bmp")));
    EXPECT_EQ(runner.commands, QStringList{first});
    EXPECT_EQ(PrivateHome::userValue(DesktopKey, "Wallpaper"), QStringLiteral("/old.bmp"));
}

// The real gsettings with its key-file back end and the GNOME schemas.
TEST(DesktopWallpaperTest, GnomeThroughRealGsettings)
{
    const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    ASSERT_FALSE(gsettings.isEmpty()) << "gsettings is part of the test machine's setup";
    PrivateHome home;
    setStyle("0", "0");
    ProcessCommandRunner runner;
    DesktopWallpaper desktop(runner, QStringLiteral("ubuntu:GNOME"), QByteArray());
    const QString path = home.windowsDir() + QStringLiteral("/Wallpaper.bmp");
    ASSERT_TRUE(desktop.set(path));

    const auto get = [&](const char *key) {
        QProcess p;
        p.start(gsettings, {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.background"),
                            QString::fromLatin1(key)});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    const QString uri =
        QLatin1Char('\'') + QUrl::fromLocalFile(path).toString() + QLatin1Char('\'');
    EXPECT_EQ(get("picture-uri"), uri);
    EXPECT_EQ(get("picture-uri-dark"), uri);
    EXPECT_EQ(get("picture-options"), QStringLiteral("'centered'"));
    EXPECT_EQ(PrivateHome::userValue(DesktopKey, "Wallpaper"), path);
}

} // namespace
