/*
 * Tests the desktop icon layer through its static helpers and small value types. IconProgram picks
 * the program that draws icons from desktop window classes and the session name, and DesktopEntry
 * reads launcher text and splits Exec lines into argument lists. IconPositions keeps positions in
 * a file, and DesktopFileActions makes folders, brings dropped files in and trashes files.
 * DesktopIconProvider gets picture thumbnails through ThumbnailCache, and XSettings decodes the
 * settings blob and font descriptions. Tests that use the trash or thumbnail cache run under
 * PrivateHome; the rest work in a QTemporaryDir.
 */
#include "desktophost/icons/desktopentry.h"
#include "desktophost/icons/desktopfileactions.h"
#include "desktophost/icons/desktopiconprovider.h"
#include "desktophost/icons/iconpositions.h"
#include "desktophost/icons/iconprogram.h"
#include "desktophost/icons/xsettings.h"
#include "tests/support/privatehome.h"

#include "browse/thumbnailcache.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

// The desktop icons' logic: which program draws icons, launchers read as the desktops read them,
// where icons stay, the trash and new folders.
namespace
{

using velisto::desktophost::DesktopEntry;
using velisto::desktophost::DesktopFileActions;
using velisto::desktophost::DesktopIconProvider;
using velisto::desktophost::IconPositions;
using velisto::desktophost::IconProgram;
using velisto::desktophost::XSettings;
using Kind = IconProgram::Kind;

// Each case pairs the class names seen on other clients' desktop windows with a session name; a
// known class decides the program even with no session, while an unknown or empty class falls back
// on the session.
TEST(IconProgram, DesktopWindowsOfOtherClientsTellTheProgram)
{
    struct Case {
        QStringList classes;
        QString session;
        Kind kind;
    };
    // A session value of "ubuntu:GNOME" still yields GnomeIcons, while "openbox" and an empty
    // session yield Kind::None.
    const QList<Case> cases = {
        {{}, QStringLiteral("XFCE"), Kind::None}, // the session alone: no desktop window, no icons
        {{QStringLiteral("xfdesktop"), QStringLiteral("Xfdesktop")}, {}, Kind::Xfdesktop},
        {{QStringLiteral("desktop_window"), QStringLiteral("Caja")}, {}, Kind::Caja},
        {{QStringLiteral("nemo-desktop"), QStringLiteral("Nemo-desktop")}, {}, Kind::Nemo},
        {{QStringLiteral("pcmanfm"), QStringLiteral("Pcmanfm")}, {}, Kind::Pcmanfm},
        {{QStringLiteral("pcmanfm-qt"), QStringLiteral("pcmanfm-qt")}, {}, Kind::PcmanfmQt},
        {{QStringLiteral("plasmashell"), QStringLiteral("plasmashell")}, {}, Kind::Plasma},
        {{QStringLiteral("desktop-icons")}, QStringLiteral("GNOME"), Kind::GnomeIcons},
        // An unknown desktop window belongs to the session's desktop.
        {{QStringLiteral("unknown")}, QStringLiteral("ubuntu:GNOME"), Kind::GnomeIcons},
        {{QString()}, QStringLiteral("X-Cinnamon"), Kind::Nemo},
        {{QStringLiteral("unknown")}, QStringLiteral("LXQt"), Kind::PcmanfmQt},
        {{QStringLiteral("unknown")}, QStringLiteral("openbox"), Kind::None},
        {{QStringLiteral("unknown")}, {}, Kind::None},
    };
    // The streamed classes and session label a failing case in the output.
    for (const Case &c : cases)
        EXPECT_EQ(IconProgram::identify(c.classes, c.session).kind(), c.kind)
            << c.classes.join(',').toStdString() << " / " << c.session.toStdString();
}

// Pcmanfm and PcmanfmQt open their preferences through a flag on the file manager itself, while
// the others run a separate settings program.
TEST(IconProgram, SettingsCommandsOfTheDesktops)
{
    EXPECT_EQ(IconProgram(Kind::Xfdesktop).settingsCommand(),
              QStringList{QStringLiteral("xfdesktop-settings")});
    EXPECT_EQ(IconProgram(Kind::Pcmanfm).settingsCommand(),
              (QStringList{QStringLiteral("pcmanfm"), QStringLiteral("--desktop-pref")}));
    EXPECT_EQ(IconProgram(Kind::PcmanfmQt).settingsCommand(),
              (QStringList{QStringLiteral("pcmanfm-qt"), QStringLiteral("--desktop-pref")}));
    EXPECT_EQ(IconProgram(Kind::Caja).settingsCommand(),
              QStringList{QStringLiteral("mate-appearance-properties")});
    // A default IconProgram gives an empty command list.
    EXPECT_TRUE(IconProgram().settingsCommand().isEmpty());
}

// Shared launcher text: Name keys localized by language, by language and country, and by language
// with an @modifier, an Exec carrying %U, and an action group whose Name and Exec must not be
// taken for the main entry's.
const QByteArray Launcher = "[Desktop Entry]\n"
                            "Type=Application\n"
                            "Name=Text Editor\n"
                            "Name[zh]=编辑器\n"
                            "Name[zh_CN]=文本编辑器\n"
                            "Name[sr@latin]=Uređivač\n"
                            "Icon=accessories-text-editor\n"
                            "Exec=editor --new-window %U\n"
                            "\n[Desktop Action New]\nName=Other\nExec=other\n";

TEST(DesktopEntry, NameInTheUsersLanguage)
{
    const QString path = QStringLiteral("/desk/editor.desktop");
    struct Case {
        const char *locale;
        const char *name;
    };
    // The encoding suffix is ignored; zh_CN matches Name[zh_CN], zh_TW has no key and falls back
    // to Name[zh], sr_RS@latin drops the country but keeps the modifier to reach Name[sr@latin],
    // and C or an unlisted language gets the plain Name.
    const QList<Case> cases = {
        {"zh_CN.UTF-8", "文本编辑器"}, {"zh_TW.UTF-8", "编辑器"},      {"sr_RS@latin", "Uređivač"},
        {"C", "Text Editor"},          {"de_DE.UTF-8", "Text Editor"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DesktopEntry::parse(Launcher, path, QString::fromLatin1(c.locale)).name(),
                  QString::fromUtf8(c.name))
            << c.locale;
    // Parsed again in the C locale to check the other fields; the expected command shows %U
    // leaving no argument behind.
    const DesktopEntry entry = DesktopEntry::parse(Launcher, path, QStringLiteral("C"));
    EXPECT_EQ(entry.type(), DesktopEntry::Type::Application);
    EXPECT_EQ(entry.icon(), QStringLiteral("accessories-text-editor"));
    // The main group's Exec, not an action's.
    EXPECT_EQ(entry.command(),
              (QStringList{QStringLiteral("editor"), QStringLiteral("--new-window")}));
}

// splitExec returns either the whole argument list or an empty one: a shell operator, backquote or
// bare variable outside double quotes, an unterminated quote or an unknown field code rejects the
// whole line instead of dropping the bad part.
TEST(DesktopEntry, ExecBecomesAnArgumentListWithoutAShell)
{
    const QString name = QStringLiteral("Ed");
    const QString icon = QStringLiteral("ed-icon");
    const QString path = QStringLiteral("/desk/ed.desktop");
    struct Case {
        const char *exec;
        QStringList args;
    };
    // Worked cases: a lone %f removes its word, but inside "--file=%f" only the code goes; double
    // quotes group "/opt/my ed/ed" and turn backslash-quote into a quote; %% gives one %; %i
    // becomes the two words "--icon" and the icon, %c the name and %k the path.
    const QList<Case> cases = {
        {"ed %f", {QStringLiteral("ed")}},
        {"ed --file=%f x", {QStringLiteral("ed"), QStringLiteral("--file="), QStringLiteral("x")}},
        {"\"/opt/my ed/ed\" \"a \\\"b\\\"\" 100%%",
         {QStringLiteral("/opt/my ed/ed"), QStringLiteral("a \"b\""), QStringLiteral("100%")}},
        {"ed %i %c %k", {QStringLiteral("ed"), QStringLiteral("--icon"), icon, name, path}},
        {"ed \"$(rm -rf ~)\" ';'", {}}, // quoted text stays text, but a bare quote is no argument
        {"ed \"$HOME\"", {QStringLiteral("ed"), QStringLiteral("$HOME")}},
        {"ed; rm -rf ~", {}},
        {"ed `id`", {}},
        {"ed $HOME", {}},
        {"ed | tee", {}},
        {"ed \"unterminated", {}},
        {"ed %z", {}},
        {"", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DesktopEntry::splitExec(QString::fromUtf8(c.exec), name, icon, path), c.args)
            << c.exec;
}

TEST(DesktopEntry, OnlyAnExecutableLauncherIsTrusted)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.desktop"));
    PrivateHome::write(path, Launcher);
    QFile file(path);
    // Exactly read and write for the owner, so no execute bit is left from creation.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_FALSE(DesktopEntry::trusted(path));
    // Adds the owner's execute bit to the current permissions, which is what turns the result to
    // true.
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    EXPECT_TRUE(DesktopEntry::trusted(path));
    // A path that does not exist gives false.
    EXPECT_FALSE(DesktopEntry::trusted(dir.filePath(QStringLiteral("missing.desktop"))));
}

TEST(DesktopEntry, LinkAndNonsense)
{
    // A Type=Link entry reports its URL key through url().
    const DesktopEntry link =
        DesktopEntry::parse("[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.org/\n",
                            QStringLiteral("/d/site.desktop"), QStringLiteral("C"));
    EXPECT_EQ(link.type(), DesktopEntry::Type::Link);
    EXPECT_EQ(link.url(), QStringLiteral("https://example.org/"));
    EXPECT_FALSE(
        DesktopEntry::parse("garbage\0\xff", QStringLiteral("/d/x.desktop"), QStringLiteral("C"))
            .isValid());
    // Keys outside a [Desktop Entry] group make no valid entry, even with Type and Exec present.
    EXPECT_FALSE(DesktopEntry::parse("[Other]\nType=Application\nExec=x\n",
                                     QStringLiteral("/d/x.desktop"), QStringLiteral("C"))
                     .isValid());
}

// Positions are keyed by file name; names with non-ASCII text, an equals sign, a space and quotes
// must survive save and load, and rename moves a position without keeping the old key.
TEST(IconPositions, KeptAcrossRuns)
{
    QTemporaryDir dir;
    // The velisto folder does not exist inside the temporary dir, so save has to create it for the
    // assertion to pass.
    const QString file = dir.filePath(QStringLiteral("velisto/desktop-icons"));
    IconPositions positions;
    positions.set(QStringLiteral("报告.txt"), QPoint(96, 200));
    positions.set(QStringLiteral("a=b \"c\""), QPoint(0, 0));
    ASSERT_TRUE(positions.save(file));
    EXPECT_EQ(IconPositions::load(file), positions);
    positions.rename(QStringLiteral("报告.txt"), QStringLiteral("总结.txt"));
    EXPECT_EQ(positions.at(QStringLiteral("总结.txt")), QPoint(96, 200));
    EXPECT_FALSE(positions.contains(QStringLiteral("报告.txt")));
    // A damaged file is an empty one.
    PrivateHome::write(file, "{\"icons\": {\"x\": [1]}} trailing");
    // The file both has trailing text and gives "x" a single number instead of a point; load
    // returns zero entries rather than a partial result.
    EXPECT_EQ(IconPositions::load(file).size(), 0);
}

TEST(DesktopFileActions, NewFoldersGetFreeNames)
{
    QTemporaryDir dir;
    // makeFolder creates the folder and returns its path; once the plain name is taken, the next
    // call appends " 2".
    EXPECT_EQ(DesktopFileActions::makeFolder(dir.path()),
              dir.filePath(QStringLiteral("新建文件夹")));
    EXPECT_EQ(DesktopFileActions::makeFolder(dir.path()),
              dir.filePath(QStringLiteral("新建文件夹 2")));
    // The second name is a real folder on disk, not only a returned path.
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("新建文件夹 2"))).isDir());
}

// Files and folders a file manager drops are moved or copied in; what is there already stays.
TEST(DesktopFileActions, DroppedFilesAndFoldersComeIn)
{
    // PrivateHome::write creates missing parent folders such as tree/inner; desk gets its own
    // taken.txt holding "old" before anything is dropped.
    QTemporaryDir dir;
    const QString desk = dir.filePath(QStringLiteral("Desktop"));
    const QString away = dir.filePath(QStringLiteral("away"));
    PrivateHome::write(away + QStringLiteral("/a.txt"), "a");
    PrivateHome::write(away + QStringLiteral("/tree/inner/b.txt"), "b");
    PrivateHome::write(away + QStringLiteral("/taken.txt"), "new");
    PrivateHome::write(desk + QStringLiteral("/taken.txt"), "old");

    // With false the sources are copied; the result lists only the names that came in, in the
    // order given, so the taken name and the missing source are left out without stopping the
    // others.
    const QStringList copied = DesktopFileActions::bringIn(
        {away + QStringLiteral("/a.txt"), away + QStringLiteral("/tree"),
         away + QStringLiteral("/taken.txt"), away + QStringLiteral("/missing")},
        desk, false);
    EXPECT_EQ(copied, (QStringList{QStringLiteral("a.txt"), QStringLiteral("tree")}));
    EXPECT_EQ(PrivateHome::read(desk + QStringLiteral("/tree/inner/b.txt")), QByteArray("b"));
    EXPECT_EQ(PrivateHome::read(desk + QStringLiteral("/taken.txt")), QByteArray("old"));
    // Copying leaves the source tree in place.
    EXPECT_TRUE(QFile::exists(away + QStringLiteral("/tree/inner/b.txt")));

    // The copied tree is removed so the moving call finds the name free.
    QDir(desk + QStringLiteral("/tree")).removeRecursively();
    // With true the tree arrives whole and is gone from away.
    EXPECT_EQ(DesktopFileActions::bringIn({away + QStringLiteral("/tree")}, desk, true),
              QStringList{QStringLiteral("tree")});
    EXPECT_EQ(PrivateHome::read(desk + QStringLiteral("/tree/inner/b.txt")), QByteArray("b"));
    EXPECT_FALSE(QFileInfo::exists(away + QStringLiteral("/tree")));
    // From another file system (shared memory): copied, then the original removed.
    QTemporaryDir other(QStringLiteral("/dev/shm/velisto-drop-XXXXXX"));
    // rename(2) fails across file systems, so a move from here has to copy and then remove the
    // source; the test stops if the directory could not be made.
    ASSERT_TRUE(other.isValid());
    PrivateHome::write(other.filePath(QStringLiteral("far/c.txt")), "c");
    EXPECT_EQ(DesktopFileActions::bringIn({other.filePath(QStringLiteral("far"))}, desk, true),
              QStringList{QStringLiteral("far")});
    EXPECT_EQ(PrivateHome::read(desk + QStringLiteral("/far/c.txt")), QByteArray("c"));
    EXPECT_FALSE(QFileInfo::exists(other.filePath(QStringLiteral("far"))));
    // A folder never goes into itself.
    EXPECT_TRUE(
        DesktopFileActions::bringIn({desk}, desk + QStringLiteral("/tree"), true).isEmpty());
    // Moving desk into its own tree subfolder gives an empty result, and desk is still there
    // afterwards.
    EXPECT_TRUE(QFileInfo(desk).isDir());
}

TEST(DesktopFileActions, TrashFollowsTheFreedesktopLayout)
{
    // PrivateHome's data folder holds Trash, with content under files/<name> and the record under
    // info/<name>.trashinfo.
    PrivateHome home;
    const QString desk = home.path() + QStringLiteral("/Desktop");
    PrivateHome::write(desk + QStringLiteral("/note.txt"), "x");
    // moveToTrash returns the paths it could not trash, so an empty list means every file went.
    EXPECT_TRUE(DesktopFileActions::moveToTrash({desk + QStringLiteral("/note.txt")}).isEmpty());
    EXPECT_FALSE(QFile::exists(desk + QStringLiteral("/note.txt")));
    const QString trash = home.dataHome() + QStringLiteral("/Trash");
    EXPECT_EQ(PrivateHome::read(trash + QStringLiteral("/files/note.txt")), QByteArray("x"));
    const QByteArray info = PrivateHome::read(trash + QStringLiteral("/info/note.txt.trashinfo"));
    // The record must begin with the [Trash Info] header followed by Path=; for DeletionDate only
    // the key is checked, since its value follows the clock.
    EXPECT_TRUE(info.startsWith("[Trash Info]\nPath=")) << info.constData();
    EXPECT_TRUE(info.contains("DeletionDate=")) << info.constData();
    const QString missing = desk + QStringLiteral("/gone.txt");
    // A missing file comes back as the one failure, with its path unchanged.
    EXPECT_EQ(DesktopFileActions::moveToTrash({missing}), QStringList{missing});
}

// A picture's icon is its thumbnail, taken from the desktop's shared cache and put there once.
TEST(DesktopIconProvider, PictureThumbnailsComeFromAndGoToTheSharedCache)
{
    PrivateHome home;
    const QString picture = home.path() + QStringLiteral("/Desktop/photo.png");
    QDir().mkpath(home.path() + QStringLiteral("/Desktop"));
    QImage image(640, 320, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));

    const QImage made = DesktopIconProvider::thumbnailOf(picture);
    ASSERT_FALSE(made.isNull());
    // The 640 by 320 picture gives 128 by 64: the longer side becomes 128 and the 2:1 shape is
    // kept.
    EXPECT_EQ(made.size(), QSize(128, 64));
    const ThumbnailCache cache;
    // The cache's root must lie inside PrivateHome's cache folder, so the lookup below sees what
    // thumbnailOf wrote.
    EXPECT_TRUE(cache.root().startsWith(home.cacheHome())) << qPrintable(cache.root());
    // Looked up by the picture's URI in the Normal flavor; its existence shows the first call
    // stored its result.
    const QString stored =
        cache.thumbnailPath(ThumbnailCache::uriOf(picture), ThumbnailCache::Flavor::Normal);
    ASSERT_TRUE(QFile::exists(stored));

    // Next time the cache answers: a thumbnail put there by another program is what shows.
    QImage other(128, 64, QImage::Format_RGB32);
    other.fill(Qt::blue);
    // Replaces the cached entry with blue, recorded against the same source and its 640 by 320
    // size; since the picture is still red, a blue pixel proves the cache answered.
    ASSERT_TRUE(cache.write(ThumbnailCache::source(picture), ThumbnailCache::Flavor::Normal, other,
                            QSize(640, 320)));
    EXPECT_EQ(DesktopIconProvider::thumbnailOf(picture).pixelColor(10, 10), QColor(Qt::blue));
    // A picture that does not exist gives a null image.
    EXPECT_TRUE(
        DesktopIconProvider::thumbnailOf(home.path() + QStringLiteral("/none.png")).isNull());
}

// The _XSETTINGS_SETTINGS bytes a settings daemon writes, in either byte order.
QByteArray xsettingsBlob(bool bigEndian)
{
    // Layout: a byte-order byte, three zero bytes, the serial, the count of settings, then each
    // setting as a head followed by its value.
    QByteArray out;
    // Writes a 16-bit value in the chosen byte order.
    const auto u16 = [&](quint16 v) {
        char b[2];
        bigEndian ? qToBigEndian(v, b) : qToLittleEndian(v, b);
        out.append(b, 2);
    };
    const auto u32 = [&](quint32 v) {
        char b[4];
        bigEndian ? qToBigEndian(v, b) : qToLittleEndian(v, b);
        out.append(b, 4);
    };
    // Zero-pads to the next multiple of four; the blob starts aligned, so each name and string
    // value ends on a four-byte boundary.
    const auto pad = [&] {
        while (out.size() % 4)
            out.append('\0');
    };
    // A head is the type byte (0 integer, 1 string, 2 colour, as used below), an unused byte, the
    // name length, the padded name and a last-change serial.
    const auto head = [&](char type, const QByteArray &name) {
        out.append(type);
        out.append('\0');
        u16(quint16(name.size()));
        out.append(name);
        pad();
        u32(7); // last change
    };
    // 1 marks big-endian, 0 little-endian.
    out.append(bigEndian ? '\1' : '\0');
    out.append(3, '\0');
    u32(42); // serial
    // Three settings follow: a string, an integer and a colour.
    u32(3);
    head(1, "Gtk/FontName");
    const QByteArray font = "Noto Sans CJK SC Bold 11";
    u32(quint32(font.size()));
    out.append(font);
    pad();
    head(0, "Net/DoubleClickTime");
    u32(400);
    head(2, "Gtk/Color");
    // In the written order 0xffff, 0, 0x8080, 0xffff read back as red 0xffff, green 0x8080, blue
    // 0, alpha 0xffff.
    for (quint16 v : {quint16(0xffff), quint16(0), quint16(0x8080), quint16(0xffff)})
        u16(v); // red, blue, green, alpha
    // 120 bytes in all: 12 of header, 20 and 28 for the font's head and value, 28 and 4 for the
    // time, 20 and 8 for the colour.
    return out;
}

TEST(XSettings, DaemonsSettingsInEitherByteOrder)
{
    // Both byte orders must give the same three values, the colour as a QColor from 16-bit
    // channels.
    for (bool big : {false, true}) {
        const QHash<QString, QVariant> settings = XSettings::parse(xsettingsBlob(big));
        EXPECT_EQ(settings.value(QStringLiteral("Gtk/FontName")).toString(),
                  QStringLiteral("Noto Sans CJK SC Bold 11"))
            << big;
        EXPECT_EQ(settings.value(QStringLiteral("Net/DoubleClickTime")).toInt(), 400) << big;
        EXPECT_EQ(settings.value(QStringLiteral("Gtk/Color")).value<QColor>(),
                  QColor::fromRgba64(0xffff, 0x8080, 0, 0xffff))
            << big;
    }
    // Cut anywhere, the bytes give nothing rather than half a setting.
    const QByteArray whole = xsettingsBlob(false);
    // Prefixes of 0 to 117 bytes in steps of three all parse empty; those cutting only into the
    // colour show that the complete settings before it are dropped too.
    for (qsizetype n = 0; n < whole.size(); n += 3)
        EXPECT_TRUE(XSettings::parse(whole.left(n)).isEmpty()) << n;
}

TEST(XSettings, PangoFontDescriptions)
{
    // The fallback supplies the family when the description is empty and the size when it names
    // none.
    QFont fallback(QStringLiteral("Fallback"), 9);
    struct Case {
        const char *description;
        QStringList families;
        double points;
        bool bold;
        bool italic;
    };
    // Families may be comma-separated; style words and a possibly fractional point size come last,
    // so "Noto Sans CJK SC Bold 11" keeps a four-word family.
    const QList<Case> cases = {
        {"Sans 10", {QStringLiteral("Sans")}, 10, false, false},
        {"Noto Sans CJK SC Bold 11", {QStringLiteral("Noto Sans CJK SC")}, 11, true, false},
        {"Cantarell Italic 10.5", {QStringLiteral("Cantarell")}, 10.5, false, true},
        {"DejaVu Sans, Sans 12",
         {QStringLiteral("DejaVu Sans"), QStringLiteral("Sans")},
         12,
         false,
         false},
        {"Monospace", {QStringLiteral("Monospace")}, 9, false, false},
        {"", {QStringLiteral("Fallback")}, 9, false, false},
    };
    for (const Case &c : cases) {
        const QFont font = XSettings::font(QString::fromUtf8(c.description), fallback);
        // When families() is empty the single family() is compared instead.
        EXPECT_EQ(font.families().isEmpty() ? QStringList{font.family()} : font.families(),
                  c.families)
            << c.description;
        EXPECT_DOUBLE_EQ(font.pointSizeF(), c.points) << c.description;
        EXPECT_EQ(font.bold(), c.bold) << c.description;
        EXPECT_EQ(font.italic(), c.italic) << c.description;
    }
}

} // namespace
