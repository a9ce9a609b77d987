/*
 * Puts a picture on the desktop by the running desktop's own means. On Windows one system call
 * does it. Elsewhere set() picks the desktop from XDG_CURRENT_DESKTOP, or for LXQt, LXDE and plain
 * X from the program whose window covers the root window, gives it a freshly named file through
 * DesktopPictureFile, and runs gsettings, xfconf-query, dbus-send or pcmanfm through the
 * CommandRunner; without a desktop program the picture is drawn on the root window. The style
 * comes from registry values, a successful path is written back there, and each refusal is shown
 * once per desktop name.
 */
#include "desktopwallpaper.h"

#include "commandrunner.h"
#include "desktoppicturefile.h"
#ifndef _WIN32
#include "desktopwindows.h"
#include "rootwindowwallpaper.h"
#endif

#include "core/base/prompter.h"
#include "core/registry/registry.h"

#include <QFile>
#include <QImageReader>
#include <QUrl>
#include <optional>

#ifdef _WIN32
#include <windows.h>
#endif

namespace
{

// Key under the current user holding the TileWallpaper, WallpaperStyle and Wallpaper values read
// and written below.
const char *const DesktopKey = "Control Panel\\desktop";

// gsettings reads its value as GVariant text; quoting it keeps a path from being read as
// anything but one string.
QString gvariantString(const QString &text)
{
    // Backslashes and single quotes get a backslash, everything else passes as is:
    // "/home/a/It's.png" becomes '/home/a/It\'s.png'.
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
    // Centre and any value outside the enum fall through to GNOME's "centered".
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
    // A value outside the enum is shown centred, as Centre.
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
    // Centre and unknown values become 6, Qt Quick's Image.Pad, which keeps the picture at its own
    // size.
    return 6;
}

// The desktop whose way a desktop program (its window's class) takes a picture.
std::optional<DesktopWallpaper::Desktop> desktopOfProgram(const QString &windowClass)
{
    using D = DesktopWallpaper::Desktop;
    static const struct {
        const char *windowClass;
        D desktop;
    } programs[] = {
        {"pcmanfm-qt", D::Lxqt}, {"pcmanfm", D::Lxde},    {"xfdesktop", D::Xfce},
        {"caja", D::Mate},       {"plasmashell", D::Kde}, {"nemo-desktop", D::Cinnamon},
    };
    // Compared case-insensitively; a class not in the table yields nullopt, which set() treats as
    // an unknown covering program.
    for (const auto &p : programs)
        if (windowClass.compare(QLatin1String(p.windowClass), Qt::CaseInsensitive) == 0)
            return p.desktop;
    return std::nullopt;
}

// pcmanfm-qt's --wallpaper-mode words.
QString pcmanfmQtMode(WallpaperStyle style)
{
    switch (style) {
    case WallpaperStyle::Tile:
        return QStringLiteral("tile");
    case WallpaperStyle::Stretch:
        return QStringLiteral("stretch");
    case WallpaperStyle::Fit:
        return QStringLiteral("fit");
    case WallpaperStyle::Fill:
        return QStringLiteral("zoom");
    case WallpaperStyle::Centre:
        break;
    }
    return QStringLiteral("center");
}

// pcmanfm's words are the same but for filling, which it calls cropping.
QString pcmanfmMode(WallpaperStyle style)
{
    return style == WallpaperStyle::Fill ? QStringLiteral("crop") : pcmanfmQtMode(style);
}

QString scriptString(const QString &text)
{
    // Makes a double-quoted literal for Plasma's script: only backslashes and double quotes are
    // escaped.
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
    // The key is closed before the value is looked at; a string comes back as is, a 32-bit number
    // as decimal text, and anything else, a missing value included, as empty text.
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
    // The program's own path is recorded, not the numbered name the desktop was given.
    WriteRegistryValue(key, "Wallpaper", RegSz, path.toStdString());
    key.close();
}

} // namespace

// Reads the desktop list and the X display from the environment; the other constructor takes them
// as arguments.
DesktopWallpaper::DesktopWallpaper(CommandRunner &runner, Prompter &prompter)
    : DesktopWallpaper(runner, prompter, qEnvironmentVariable("XDG_CURRENT_DESKTOP"),
                       qgetenv("DISPLAY"))
{
}

DesktopWallpaper::DesktopWallpaper(CommandRunner &runner, Prompter &prompter,
                                   const QString &currentDesktop, const QByteArray &x11Display)
    : m_runner(runner), m_prompter(prompter), m_currentDesktop(currentDesktop),
      m_display(x11Display)
{
}

QString DesktopWallpaper::refusedMessage(const QString &desktop)
{
    return QStringLiteral("无法更换 %1 的桌面壁纸。").arg(desktop);
}

DesktopWallpaper::Desktop DesktopWallpaper::desktopOf(const QString &currentDesktop)
{
    // The variable may hold several colon-separated names; the first known one wins, case and
    // spaces ignored. "ubuntu:GNOME" skips "UBUNTU" and returns Gnome; empty or unknown text
    // returns X11.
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
        if (name == QLatin1String("LXQT"))
            return Desktop::Lxqt;
        if (name == QLatin1String("LXDE"))
            return Desktop::Lxde;
        if (name == QLatin1String("GNOME") || name == QLatin1String("GNOME-CLASSIC") ||
            name == QLatin1String("GNOME-FLASHBACK") || name == QLatin1String("UNITY") ||
            name == QLatin1String("BUDGIE") || name == QLatin1String("PANTHEON"))
            return Desktop::Gnome;
    }
    return Desktop::X11;
}

WallpaperStyle DesktopWallpaper::styleFromRegistry()
{
    // Both values are passed as text, empty when unset; wallpaperStyleFrom() decides what they
    // mean.
    return wallpaperStyleFrom(userString("TileWallpaper"), userString("WallpaperStyle"));
}

bool DesktopWallpaper::set(const QString &path, const QImage &picture)
{
#ifdef _WIN32
    // The system keeps the style and the setting itself.
    Q_UNUSED(picture);
    // The ANSI call needs the path in the local 8-bit code page; its result alone is the answer.
    QByteArray ansi = path.toLocal8Bit();
    return SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, ansi.data(),
                                 SPIF_UPDATEINIFILE | SPIF_SENDCHANGE) != 0;
#else
    const WallpaperStyle style = styleFromRegistry();
    Desktop desktop = desktopOf(m_currentDesktop);
    QString name = desktopName(desktop);
    // For these three the session name does not settle how a picture is taken, so the windows over
    // the root window decide.
    if (desktop == Desktop::Lxqt || desktop == Desktop::Lxde || desktop == Desktop::X11) {
        // Whatever desktop program covers the root window decides where the picture goes; the
        // Active Desktop's own host is meant to cover it.
        QStringList covering = DesktopWindows::classes(m_display);
        // Removed first, so a root window covered only by the program's own host still gets the
        // picture directly.
        covering.removeAll(QStringLiteral("velisto-desktop"));
        desktop = Desktop::X11;
        // The first covering class found in the table wins: ["conky", "pcmanfm-qt"] gives Lxqt.
        // With no covering window at all, X11 stays and the root window is used.
        for (const QString &program : covering)
            if (const std::optional<Desktop> its = desktopOfProgram(program)) {
                desktop = *its;
                break;
            }
        if (desktop == Desktop::X11 && !covering.isEmpty()) {
            // A picture on the root window would lie behind it, unseen.
            tell(covering.first());
            return false;
        }
        // When the root window is used, name stays the one from the session.
        if (desktop != Desktop::X11)
            name = desktopName(desktop);
    }

    bool done = false;
    if (desktop == Desktop::X11) {
        done = setRoot(path, picture, style);
    } else {
        // The desktop is told a name it has never seen; the program's own file stays the one the
        // setting records. Without a name of its own the file itself is better than nothing.
        QString shown = DesktopPictureFile::handOut(path);
        // An empty result means no numbered name could be made.
        const bool handedOut = !shown.isEmpty();
        if (!handedOut)
            shown = path;
        done = setOnDesktop(desktop, shown, style);
        // On success older numbered names go; when path itself was shown, removeOthers() keeps
        // none. On failure the unused name is removed, so the next attempt gets the same number.
        if (done)
            DesktopPictureFile::removeOthers(path, shown);
        else if (handedOut)
            QFile::remove(shown);
    }
    if (!done) {
        tell(name);
        return false;
    }
    recordWallpaper(path);
    return true;
#endif
}

bool DesktopWallpaper::setOnDesktop(Desktop desktop, const QString &path, WallpaperStyle style)
{
    // GNOME and Cinnamon take a file URI, MATE a plain path; X11 returns false here, as setRoot()
    // draws on the root window instead.
    switch (desktop) {
    case Desktop::Gnome:
        return setGsettings(QStringLiteral("org.gnome.desktop.background"),
                            QStringLiteral("picture-uri"), fileUri(path), style);
    case Desktop::Cinnamon:
        return setGsettings(QStringLiteral("org.cinnamon.desktop.background"),
                            QStringLiteral("picture-uri"), fileUri(path), style);
    case Desktop::Mate:
        return setGsettings(QStringLiteral("org.mate.background"),
                            QStringLiteral("picture-filename"), path, style);
    case Desktop::Xfce:
        return setXfce(path, style);
    case Desktop::Kde:
        return setKde(path, style);
    case Desktop::Lxqt:
        return setPcmanfm(QStringLiteral("pcmanfm-qt"), pcmanfmQtMode(style), path);
    case Desktop::Lxde:
        return setPcmanfm(QStringLiteral("pcmanfm"), pcmanfmMode(style), path);
    case Desktop::X11:
        break;
    }
    return false;
}

QString DesktopWallpaper::desktopName(Desktop desktop) const
{
    switch (desktop) {
    case Desktop::Gnome:
        return QStringLiteral("GNOME");
    case Desktop::Cinnamon:
        return QStringLiteral("Cinnamon");
    case Desktop::Mate:
        return QStringLiteral("MATE");
    case Desktop::Xfce:
        return QStringLiteral("Xfce");
    case Desktop::Kde:
        return QStringLiteral("KDE Plasma");
    case Desktop::Lxqt:
        return QStringLiteral("LXQt");
    case Desktop::Lxde:
        return QStringLiteral("LXDE");
    case Desktop::X11:
        break;
    }
    // The session's own name for a desktop we have no command for.
    const QString session =
        m_currentDesktop.section(QLatin1Char(':'), 0, 0, QString::SectionSkipEmpty).trimmed();
    // "i3:foo" gives "i3"; an empty or all-colon variable gives "X11".
    return session.isEmpty() ? QStringLiteral("X11") : session;
}

void DesktopWallpaper::tell(const QString &desktop)
{
    // Once a session: a timer that applies every few minutes must not bring it up each time.
    if (m_told.contains(desktop))
        return;
    // Keyed by the name shown, so each different desktop or covering program is still told once.
    m_told.insert(desktop);
    m_prompter.message(refusedMessage(desktop), Prompter::Buttons::Ok, Prompter::Icon::Warning);
}

// The running desktop program takes the picture from another instance of itself; without one
// the command would start one that never ends, so it is only used where its window is seen.
bool DesktopWallpaper::setPcmanfm(const QString &program, const QString &mode, const QString &path)
{
    // Only the exit code matters; the mode word comes from pcmanfmQtMode() or pcmanfmMode().
    return m_runner
        .run(program, {QStringLiteral("--set-wallpaper=") + path,
                       QStringLiteral("--wallpaper-mode=") + mode})
        .ok();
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
    if (schema == QLatin1String("org.gnome.desktop.background")) {
        // gsettings writable fails for a key the schema lacks and prints false for a locked one;
        // the dark picture is set only on "true", and its own result is ignored.
        const CommandRunner::Result writable =
            m_runner.run(gsettings, {QStringLiteral("writable"), schema, dark});
        if (writable.ok() && writable.output.trimmed() == "true")
            m_runner.run(gsettings, {set, schema, dark, gvariantString(value)});
    }
    // Written for all three schemas, but its result does not change the answer: once the picture
    // is taken the call succeeds.
    m_runner.run(gsettings, {set, schema, QStringLiteral("picture-options"),
                             gvariantString(gnomeOption(style))});
    return true;
}

bool DesktopWallpaper::setXfce(const QString &path, WallpaperStyle style)
{
    const QString query = QStringLiteral("xfconf-query");
    const QString channel = QStringLiteral("xfce4-desktop");
    // -l lists every property of the channel, one per line.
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
    // With no backdrop property listed, the first monitor and workspace of screen 0 is written.
    if (images.isEmpty())
        images << QStringLiteral("/backdrop/screen0/monitor0/workspace0/last-image");

    bool any = false;
    // -n creates a missing property and -t gives its type; the picture counts as set when any one
    // property took it.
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
        // Swaps the trailing "last-image" for "image-style":
        // "/backdrop/screen0/monitor0/workspace0/last-image" gives
        // "/backdrop/screen0/monitor0/workspace0/image-style". Written for every listed property,
        // results ignored.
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
    // Gives every Plasma desktop the image wallpaper plugin and writes the picture's URI and fill
    // mode into its General group.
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
    // With --print-reply dbus-send waits for Plasma's answer, so its exit code tells whether the
    // call went through.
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
    // A picture the caller already decoded is drawn as given; otherwise the file is read, and an
    // unreadable one fails.
    if (!picture.isNull())
        return RootWindowWallpaper::set(m_display, picture, style);
    QImageReader reader(path);
    const QImage read = reader.read();
    if (read.isNull())
        return false;
    return RootWindowWallpaper::set(m_display, read, style);
#endif
}
