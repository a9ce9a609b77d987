#include "desktopwallpaper.h"

#include "commandrunner.h"
#ifndef _WIN32
#include "rootwindowwallpaper.h"
#endif

#include "core/registry/registry.h"

#include <QImageReader>
#include <QUrl>

#ifdef _WIN32
#include <windows.h>
#endif

namespace
{

const char *const DesktopKey = "Control Panel\\desktop";

// gsettings reads its value as GVariant text; quoting it keeps a path from being read as
// anything but one string.
QString gvariantString(const QString &text)
{
    QString out = QStringLiteral("'");
    for (const QChar ch : text) {
        if (ch == QLatin1Char('\\') || ch == QLatin1Char('\''))
            out += QLatin1Char('\\');
        out += ch;
    }
    return out + QLatin1Char('\'');
}

QString gnomeOption(WallpaperStyle style)
{
    switch (style) {
    case WallpaperStyle::Tile:
        return QStringLiteral("wallpaper");
    case WallpaperStyle::Stretch:
        return QStringLiteral("stretched");
    case WallpaperStyle::Fit:
        return QStringLiteral("scaled");
    case WallpaperStyle::Fill:
        return QStringLiteral("zoom");
    case WallpaperStyle::Centre:
        break;
    }
    return QStringLiteral("centered");
}

// xfdesktop's image-style numbers.
int xfceStyle(WallpaperStyle style)
{
    switch (style) {
    case WallpaperStyle::Centre:
        return 1;
    case WallpaperStyle::Tile:
        return 2;
    case WallpaperStyle::Stretch:
        return 3;
    case WallpaperStyle::Fit:
        return 4;
    case WallpaperStyle::Fill:
        return 5;
    }
    return 1;
}

// Plasma's image wallpaper takes Qt Quick's fill modes.
int kdeFillMode(WallpaperStyle style)
{
    switch (style) {
    case WallpaperStyle::Stretch:
        return 0;
    case WallpaperStyle::Fit:
        return 1;
    case WallpaperStyle::Fill:
        return 2;
    case WallpaperStyle::Tile:
        return 3;
    case WallpaperStyle::Centre:
        break;
    }
    return 6;
}

QString scriptString(const QString &text)
{
    QString out = QStringLiteral("\"");
    for (const QChar ch : text) {
        if (ch == QLatin1Char('\\') || ch == QLatin1Char('"'))
            out += QLatin1Char('\\');
        out += ch;
    }
    return out + QLatin1Char('"');
}

QString fileUri(const QString &path)
{
    return QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded(QUrl::FullyEncoded));
}

QString userString(const char *name)
{
    using namespace velisto::registry;
    Key key = Key::open(Root::CurrentUser, DesktopKey);
    const ReadResult read = ReadRegistryValue(key, name);
    key.close();
    if (const auto *text = std::get_if<std::string>(&read.value))
        return QString::fromStdString(*text);
    if (const auto *number = std::get_if<std::int32_t>(&read.value))
        return QString::number(*number);
    return QString();
}

void recordWallpaper(const QString &path)
{
    using namespace velisto::registry;
    Key key = Key::create(Root::CurrentUser, DesktopKey);
    WriteRegistryValue(key, "Wallpaper", RegSz, path.toStdString());
    key.close();
}

} // namespace

DesktopWallpaper::DesktopWallpaper(CommandRunner &runner)
    : DesktopWallpaper(runner, qEnvironmentVariable("XDG_CURRENT_DESKTOP"), qgetenv("DISPLAY"))
{
}

DesktopWallpaper::DesktopWallpaper(CommandRunner &runner, const QString &currentDesktop,
                                   const QByteArray &x11Display)
    : m_runner(runner), m_currentDesktop(currentDesktop), m_display(x11Display)
{
}

DesktopWallpaper::Desktop DesktopWallpaper::desktopOf(const QString &currentDesktop)
{
    for (const QString &raw : currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QString name = raw.trimmed().toUpper();
        if (name == QLatin1String("KDE"))
            return Desktop::Kde;
        if (name == QLatin1String("XFCE"))
            return Desktop::Xfce;
        if (name == QLatin1String("X-CINNAMON") || name == QLatin1String("CINNAMON"))
            return Desktop::Cinnamon;
        if (name == QLatin1String("MATE"))
            return Desktop::Mate;
        if (name == QLatin1String("GNOME") || name == QLatin1String("GNOME-CLASSIC") ||
            name == QLatin1String("GNOME-FLASHBACK") || name == QLatin1String("UNITY") ||
            name == QLatin1String("BUDGIE") || name == QLatin1String("PANTHEON"))
            return Desktop::Gnome;
    }
    return Desktop::X11;
}

WallpaperStyle DesktopWallpaper::styleFromRegistry()
{
    return wallpaperStyleFrom(userString("TileWallpaper"), userString("WallpaperStyle"));
}

bool DesktopWallpaper::set(const QString &path, const QImage &picture)
{
#ifdef _WIN32
    // The system keeps the style and the setting itself.
    Q_UNUSED(picture);
    QByteArray ansi = path.toLocal8Bit();
    return SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, ansi.data(),
                                 SPIF_UPDATEINIFILE | SPIF_SENDCHANGE) != 0;
#endif
    const WallpaperStyle style = styleFromRegistry();
    bool done = false;
    switch (desktopOf(m_currentDesktop)) {
    case Desktop::Gnome:
        done = setGsettings(QStringLiteral("org.gnome.desktop.background"),
                            QStringLiteral("picture-uri"), fileUri(path), style);
        break;
    case Desktop::Cinnamon:
        done = setGsettings(QStringLiteral("org.cinnamon.desktop.background"),
                            QStringLiteral("picture-uri"), fileUri(path), style);
        break;
    case Desktop::Mate:
        done = setGsettings(QStringLiteral("org.mate.background"),
                            QStringLiteral("picture-filename"), path, style);
        break;
    case Desktop::Xfce:
        done = setXfce(path, style);
        break;
    case Desktop::Kde:
        done = setKde(path, style);
        break;
    case Desktop::X11:
        done = setRoot(path, picture, style);
        break;
    }
    if (done)
        recordWallpaper(path);
    return done;
}

bool DesktopWallpaper::setGsettings(const QString &schema, const QString &key, const QString &value,
                                    WallpaperStyle style)
{
    const QString gsettings = QStringLiteral("gsettings");
    const QString set = QStringLiteral("set");
    // The picture first: when that is refused nothing has changed yet.
    if (!m_runner.run(gsettings, {set, schema, key, gvariantString(value)}).ok())
        return false;
    // Newer GNOME shows a second picture in dark mode; it gets the same one when it exists.
    const QString dark = key + QStringLiteral("-dark");
    if (key == QLatin1String("picture-uri")) {
        const CommandRunner::Result writable =
            m_runner.run(gsettings, {QStringLiteral("writable"), schema, dark});
        if (writable.ok() && writable.output.trimmed() == "true")
            m_runner.run(gsettings, {set, schema, dark, gvariantString(value)});
    }
    m_runner.run(gsettings, {set, schema, QStringLiteral("picture-options"),
                             gvariantString(gnomeOption(style))});
    return true;
}

bool DesktopWallpaper::setXfce(const QString &path, WallpaperStyle style)
{
    const QString query = QStringLiteral("xfconf-query");
    const QString channel = QStringLiteral("xfce4-desktop");
    const CommandRunner::Result list =
        m_runner.run(query, {QStringLiteral("-c"), channel, QStringLiteral("-l")});
    if (!list.ok())
        return false;
    // One picture per monitor and workspace; each that xfdesktop already keeps gets ours.
    QStringList images;
    for (const QByteArray &line : list.output.split('\n')) {
        const QString property = QString::fromUtf8(line.trimmed());
        if (property.startsWith(QLatin1String("/backdrop/")) &&
            property.endsWith(QLatin1String("/last-image")))
            images << property;
    }
    if (images.isEmpty())
        images << QStringLiteral("/backdrop/screen0/monitor0/workspace0/last-image");

    bool any = false;
    for (const QString &image : images)
        any |= m_runner
                   .run(query, {QStringLiteral("-c"), channel, QStringLiteral("-p"), image,
                                QStringLiteral("-n"), QStringLiteral("-t"),
                                QStringLiteral("string"), QStringLiteral("-s"), path})
                   .ok();
    if (!any)
        return false;
    const QString styleText = QString::number(xfceStyle(style));
    for (const QString &image : images) {
        const QString property =
            image.left(image.size() - int(qstrlen("last-image"))) + QStringLiteral("image-style");
        m_runner.run(query, {QStringLiteral("-c"), channel, QStringLiteral("-p"), property,
                             QStringLiteral("-n"), QStringLiteral("-t"), QStringLiteral("int"),
                             QStringLiteral("-s"), styleText});
    }
    return true;
}

bool DesktopWallpaper::setKde(const QString &path, WallpaperStyle style)
{
    const QString script =
        QStringLiteral("var ds = desktops();"
                       "for (var i = 0; i < ds.length; i++) {"
                       "var d = ds[i];"
                       "d.wallpaperPlugin = \"org.kde.image\";"
                       "d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];"
                       "d.writeConfig(\"Image\", %1);"
                       "d.writeConfig(\"FillMode\", %2);"
                       "}")
            // One pass: a %2 inside the encoded path must stay as it is.
            .arg(scriptString(fileUri(path)), QString::number(kdeFillMode(style)));
    return m_runner
        .run(QStringLiteral("dbus-send"),
             {QStringLiteral("--session"), QStringLiteral("--print-reply"),
              QStringLiteral("--dest=org.kde.plasmashell"), QStringLiteral("--type=method_call"),
              QStringLiteral("/PlasmaShell"), QStringLiteral("org.kde.PlasmaShell.evaluateScript"),
              QStringLiteral("string:") + script})
        .ok();
}

bool DesktopWallpaper::setRoot(const QString &path, const QImage &picture, WallpaperStyle style)
{
#ifdef _WIN32
    Q_UNUSED(path);
    Q_UNUSED(picture);
    Q_UNUSED(style);
    return false;
#else
    if (!picture.isNull())
        return RootWindowWallpaper::set(m_display, picture, style);
    QImageReader reader(path);
    const QImage read = reader.read();
    if (read.isNull())
        return false;
    return RootWindowWallpaper::set(m_display, read, style);
#endif
}
