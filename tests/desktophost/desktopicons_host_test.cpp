#include "hostsession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

// The real velisto-desktop under openbox with a desktop program's window from another client:
// the host draws the desktop folder's icons over its page, and they work as desktop icons do.
namespace
{

const QColor Green(0, 255, 0);
const QColor Blue(0, 0, 255);

// The first cell of the icon grid: the icon's square (8 px margin, 96 x 100 cells, 48 px icons).
const QRect FirstIcon(32, 12, 48, 48);
const QRect SecondIcon(32, 112, 48, 48);
const QPoint FirstIconCentre = FirstIcon.center();

QByteArray greenPage()
{
    return "<html><head>"
           "<script language=\"JScript.Encode\" src=\"Files.js\"></script></head>\r\n"
           "<body onload=\"start_change();\" bgColor=\"65280\"></body></html>\r\n";
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
}

// A desktop program's desktop window: desktop type, its class, the whole screen in one colour.
xcb_window_t makeDesktopWindow(xcb_connection_t *c, QSize size, const QByteArray &wmClass)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_window_t w = xcb_generate_id(c);
    const std::uint32_t values[] = {0x0000FF};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, root, 0, 0, uint16_t(size.width()),
                      uint16_t(size.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, values);
    const xcb_atom_t desktop = atom(c, "_NET_WM_WINDOW_TYPE_DESKTOP");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM,
                        32, 1, &desktop);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        uint32_t(wmClass.size()), wmClass.constData());
    xcb_map_window(c, w);
    xcb_flush(c);
    return w;
}

// Pixels of area that are not the page's colour: an icon drawn there.
int drawnPixels(const QImage &shot, QRect area, QColor page)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (!HostSession::near(shot.pixelColor(x, y), page, 40))
                ++count;
    return count;
}

// A settings daemon publishing the desktop's font over XSETTINGS (little endian, one string).
void publishFont(xcb_connection_t *c, const QByteArray &font)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_window_t w = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, root, -10, -10, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    QByteArray blob("\0\0\0\0", 4);
    const auto u32 = [&](quint32 v) { blob.append(reinterpret_cast<const char *>(&v), 4); };
    const QByteArray name = "Gtk/FontName";
    u32(1); // serial
    u32(1); // one setting
    blob.append('\1');
    blob.append('\0');
    const quint16 nameLength = quint16(name.size());
    blob.append(reinterpret_cast<const char *>(&nameLength), 2);
    blob.append(name);
    u32(0); // last change
    u32(quint32(font.size()));
    blob.append(font);
    while (blob.size() % 4)
        blob.append('\0');
    const xcb_atom_t settings = atom(c, "_XSETTINGS_SETTINGS");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, settings, settings, 8, uint32_t(blob.size()),
                        blob.constData());
    xcb_set_selection_owner(c, w, atom(c, "_XSETTINGS_S0"), XCB_CURRENT_TIME);
    xcb_flush(c);
}

bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

class DesktopIconsHostTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_s.ready()) << "Xvfb or openbox did not start";
        m_desk = m_s.root() + QStringLiteral("/Desktop");
        QDir().mkpath(m_desk);
        // xdg-user-dir DESKTOP, in the private configuration folder.
        m_s.writeFile(QStringLiteral("config/user-dirs.dirs"),
                      "XDG_DESKTOP_DIR=\"" + QFile::encodeName(m_desk) + "\"\n");
        m_s.writeFile(QStringLiteral("Desktop/a-note.txt"), "hello\n");
        m_s.writeSystemFile(QStringLiteral("Files.js"), "function start_change(){}\r\n");
        // The desktop's opener is the real xdg-open; the default program for text files is a
        // handler that writes down what it was given.
        m_opened = m_s.root() + QStringLiteral("/opened.txt");
        const QString handler =
            m_s.writeFile(QStringLiteral("record.sh"), "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" +
                                                           QFile::encodeName(m_opened) + "'\n");
        QFile::setPermissions(handler, QFile::permissions(handler) | QFileDevice::ExeOwner);
        m_s.writeFile(QStringLiteral("data/applications/recorder.desktop"),
                      "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" +
                          QFile::encodeName(handler) + " %f\nMimeType=text/plain;\n");
        m_s.writeFile(QStringLiteral("config/mimeapps.list"),
                      "[Default Applications]\ntext/plain=recorder.desktop\n");
        m_s.setHostEnvironment(QStringLiteral("XDG_CURRENT_DESKTOP"), QString());
    }

    void TearDown() override
    {
        if (HasFailure()) {
            m_s.screenshot().save(
                QStringLiteral("/tmp/icons-failed-%1.png")
                    .arg(QString::fromUtf8(
                        testing::UnitTest::GetInstance()->current_test_info()->name())));
            for (const QString &line : m_s.consoleLines())
                std::fprintf(stderr, "console: %s\n", qPrintable(line));
        }
    }

    void showPage()
    {
        m_page = m_s.writeSystemFile(QStringLiteral("wallpaper2.htm"), greenPage());
        m_s.activeDeskTop(m_page);
    }

    bool waitForIcon(QRect area, bool drawn, int ms = 20000)
    {
        // Over the page: the page shows beside the icons in the same picture.
        return m_s.waitForScreen(
            [&](const QImage &shot) {
                return HostSession::near(shot.pixelColor(600, 400), Green) &&
                       (drawnPixels(shot, area, Green) > 200) == drawn;
            },
            ms);
    }

    // The page is up (green away from the icons).
    bool waitForPage() { return m_s.waitForColour(QPoint(600, 400), Green); }

    void clickIcon(QPoint at, int clicks = 1)
    {
        ASSERT_TRUE(
            xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                     QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(clicks),
                     QStringLiteral("--delay"), QStringLiteral("120"), QStringLiteral("1")}));
    }

    HostSession m_s;
    QString m_desk;
    QString m_opened;
    QString m_page;
};

// On a plain window manager the host shows the page alone, as before; once a desktop program's
// window is there (before the host or after it), the desktop folder's icons are drawn over the
// page. Turning the page off shows the program's own window again.
TEST_F(DesktopIconsHostTest, IconsShowOverThePageOnlyWhereADesktopProgramDrawsThem)
{
    showPage();
    ASSERT_TRUE(m_s.waitForHost(true));
    ASSERT_TRUE(waitForPage());
    EXPECT_TRUE(waitForIcon(FirstIcon, false, 3000));
    EXPECT_TRUE(m_s.waitForScreen(
        [](const QImage &shot) { return drawnPixels(shot, FirstIcon, Green) == 0; }, 3000))
        << "an icon without a desktop program";

    // The program's window comes after the host's: the host goes back over it.
    makeDesktopWindow(m_s.x(), m_s.screenSize(), QByteArray("pcmanfm\0Pcmanfm\0", 16));
    EXPECT_TRUE(waitForIcon(FirstIcon, true)) << "no icon over the page";
    EXPECT_TRUE(waitForPage()) << "the program's window hides the page";

    EXPECT_EQ(m_s.activeDeskTopEx(m_page, 0), 1);
    EXPECT_TRUE(m_s.waitForColour(QPoint(600, 400), Blue)) << "the program's window stays hidden";
    EXPECT_TRUE(m_s.waitForColour(FirstIconCentre, Blue));
}

TEST_F(DesktopIconsHostTest, ProgramStartedBeforeTheHostGetsItsIconsOverThePage)
{
    makeDesktopWindow(m_s.x(), m_s.screenSize(), QByteArray("xfdesktop\0Xfdesktop\0", 20));
    showPage();
    ASSERT_TRUE(waitForPage());
    EXPECT_TRUE(waitForIcon(FirstIcon, true));
}

// A double click opens the file with the desktop's opener, whose default program for the file's
// type gets the file; Enter does the same for the selected icon.
TEST_F(DesktopIconsHostTest, DoubleClickOrEnterOpensTheFileWithItsProgram)
{
    makeDesktopWindow(m_s.x(), m_s.screenSize(), QByteArray("pcmanfm\0Pcmanfm\0", 16));
    showPage();
    ASSERT_TRUE(waitForIcon(FirstIcon, true));
    clickIcon(FirstIconCentre, 2);
    const QByteArray expected = QFile::encodeName(m_desk + QStringLiteral("/a-note.txt")) + '\n';
    EXPECT_TRUE(HostSession::waitUntil([&] { return PrivateHome::read(m_opened) == expected; }))
        << PrivateHome::read(m_opened).constData();

    QFile::remove(m_opened);
    clickIcon(QPoint(400, 300)); // an empty spot: nothing selected
    clickIcon(FirstIconCentre);
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    EXPECT_TRUE(HostSession::waitUntil([&] { return PrivateHome::read(m_opened) == expected; }))
        << "Enter did not open the selected icon";
}

// Arrows move among the icons; Ctrl adds to the selection, a drawn rectangle selects what it
// covers (here not the current icon); Enter opens everything selected.
TEST_F(DesktopIconsHostTest, KeysCtrlAndARectangleSelect)
{
    m_s.writeFile(QStringLiteral("Desktop/b-two.txt"), "2\n");
    m_s.writeFile(QStringLiteral("Desktop/c-three.txt"), "3\n");
    makeDesktopWindow(m_s.x(), m_s.screenSize(), QByteArray("pcmanfm\0Pcmanfm\0", 16));
    showPage();
    ASSERT_TRUE(waitForIcon(SecondIcon.translated(0, 100), true));
    const auto file = [&](const char *name) {
        return QFile::encodeName(m_desk + QLatin1Char('/') + QLatin1String(name));
    };
    const auto openedSet = [&] {
        QList<QByteArray> lines = PrivateHome::read(m_opened).split('\n');
        lines.removeAll(QByteArray());
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    const auto press = [&](const char *keys) {
        ASSERT_TRUE(xdotool({QStringLiteral("key"), QString::fromLatin1(keys)}));
    };

    clickIcon(FirstIconCentre);
    press("Down");
    press("Return");
    EXPECT_TRUE(HostSession::waitUntil([&] { return openedSet() == QList{file("b-two.txt")}; }))
        << PrivateHome::read(m_opened).constData();

    QFile::remove(m_opened);
    clickIcon(QPoint(400, 300));
    clickIcon(FirstIconCentre);
    ASSERT_TRUE(xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl")}));
    clickIcon(SecondIcon.center() + QPoint(0, 100));
    ASSERT_TRUE(xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl")}));
    press("Return");
    EXPECT_TRUE(HostSession::waitUntil([&] {
        return openedSet() == QList{file("a-note.txt"), file("c-three.txt")};
    })) << PrivateHome::read(m_opened).constData();

    QFile::remove(m_opened);
    clickIcon(QPoint(400, 300));
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("20"),
                         QStringLiteral("mousedown"), QStringLiteral("1")}));
    for (int step = 1; step <= 8; ++step)
        xdotool({QStringLiteral("mousemove"), QString::number(300 - step * 35),
                 QString::number(20 + step * 21), QStringLiteral("sleep"), QStringLiteral("0.05")});
    ASSERT_TRUE(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    press("Return");
    EXPECT_TRUE(HostSession::waitUntil([&] {
        return openedSet() == QList{file("a-note.txt"), file("b-two.txt")};
    })) << PrivateHome::read(m_opened).constData();
}

// A file put into the folder shows within a second; F2 renames; Delete moves it to the trash.
TEST_F(DesktopIconsHostTest, NewFilesShowAndIconsRenameAndGoToTheTrash)
{
    makeDesktopWindow(m_s.x(), m_s.screenSize(), QByteArray("pcmanfm\0Pcmanfm\0", 16));
    showPage();
    ASSERT_TRUE(waitForIcon(FirstIcon, true));
    ASSERT_TRUE(waitForIcon(SecondIcon, false, 1000));

    m_s.writeFile(QStringLiteral("Desktop/b-new.txt"), "new\n");
    EXPECT_TRUE(waitForIcon(SecondIcon, true, 1500)) << "the new file did not show within a second";

    clickIcon(SecondIcon.center());
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("F2")}));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")}));
    ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("renamed.txt")}));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    EXPECT_TRUE(HostSession::waitUntil(
        [&] { return QFileInfo::exists(m_desk + QStringLiteral("/renamed.txt")); }, 5000))
        << "F2 did not rename";
    EXPECT_FALSE(QFileInfo::exists(m_desk + QStringLiteral("/b-new.txt")));
    // The renamed icon keeps its place.
    EXPECT_TRUE(waitForIcon(SecondIcon, true, 3000));

    clickIcon(SecondIcon.center());
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Delete")}));
    const QString trash = m_s.dataHome() + QStringLiteral("/Trash");
    EXPECT_TRUE(HostSession::waitUntil(
        [&] { return QFileInfo::exists(trash + QStringLiteral("/files/renamed.txt")); }, 5000))
        << "Delete did not move the file to the trash";
    EXPECT_TRUE(QFileInfo::exists(trash + QStringLiteral("/info/renamed.txt.trashinfo")));
    EXPECT_FALSE(QFileInfo::exists(m_desk + QStringLiteral("/renamed.txt")));
    EXPECT_TRUE(waitForIcon(SecondIcon, false, 3000));
    EXPECT_TRUE(waitForIcon(FirstIcon, true, 1000));
}

// A launcher runs its own command; one the user has not made executable only after asking.
TEST_F(DesktopIconsHostTest, LaunchersRunOnlyWhenTrusted)
{
    const QString handler = m_s.root() + QStringLiteral("/record.sh");
    const QByteArray launcher = "[Desktop Entry]\nType=Application\nName=Recorder\n"
                                "Name[zh_CN]=记录器\nExec=" +
                                QFile::encodeName(handler) + " %c\n";
    const QString path = m_s.writeFile(QStringLiteral("Desktop/b-run.desktop"), launcher);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    makeDesktopWindow(m_s.x(), m_s.screenSize(), QByteArray("caja\0Caja\0", 10));
    m_s.setHostEnvironment(QStringLiteral("LANGUAGE"), QString());
    m_s.setHostEnvironment(QStringLiteral("LC_ALL"), QStringLiteral("zh_CN.UTF-8"));
    showPage();
    ASSERT_TRUE(waitForIcon(SecondIcon, true));

    clickIcon(SecondIcon.center(), 2);
    // The question comes up instead (a dialog amid the screen); nothing runs.
    const QPoint middle(m_s.screenSize().width() / 2, m_s.screenSize().height() / 2);
    EXPECT_TRUE(m_s.waitForScreen([&](const QImage &shot) {
        return !HostSession::near(shot.pixelColor(middle), Green);
    })) << "no question for the untrusted launcher";
    HostSession::waitUntil([] { return false; }, 1000);
    EXPECT_FALSE(QFileInfo::exists(m_opened)) << "an untrusted launcher ran";
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    EXPECT_TRUE(m_s.waitForColour(middle, Green)) << "the question stayed";

    // Made executable by the user, it runs at once, with its name in the user's language.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    clickIcon(SecondIcon.center(), 2);
    EXPECT_TRUE(HostSession::waitUntil([&] {
        return PrivateHome::read(m_opened) == QStringLiteral("记录器\n").toUtf8();
    })) << PrivateHome::read(m_opened).constData();
}

// The menu of an empty spot makes a new folder, named at once.
TEST_F(DesktopIconsHostTest, EmptySpotMenuMakesANewFolder)
{
    makeDesktopWindow(m_s.x(), m_s.screenSize(), QByteArray("pcmanfm\0Pcmanfm\0", 16));
    showPage();
    ASSERT_TRUE(waitForIcon(FirstIcon, true));
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("400"), QStringLiteral("300"),
                         QStringLiteral("click"), QStringLiteral("3")}));
    HostSession::waitUntil([] { return false; }, 800);
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Down")}));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    const QString made = m_desk + QStringLiteral("/新建文件夹");
    EXPECT_TRUE(HostSession::waitUntil([&] { return QFileInfo(made).isDir(); }, 5000));
    EXPECT_TRUE(waitForIcon(SecondIcon, true, 3000)) << "the new folder did not show";
    // Its name is being edited: what is typed names it.
    HostSession::waitUntil([] { return false; }, 500);
    ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("projects")}));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    EXPECT_TRUE(HostSession::waitUntil(
        [&] { return QFileInfo(m_desk + QStringLiteral("/projects")).isDir(); }, 5000));
}

// The names are written in the desktop's font, which its settings daemon publishes: a large one
// takes the name below its usual line.
TEST_F(DesktopIconsHostTest, NamesInTheDesktopsFont)
{
    const QRect belowOneLine(12, 86, 88, 18);
    const auto nameReaches = [&](bool reaches) {
        return m_s.waitForScreen(
            [&](const QImage &shot) {
                return HostSession::near(shot.pixelColor(600, 400), Green) &&
                       drawnPixels(shot, FirstIcon, Green) > 200 &&
                       (drawnPixels(shot, belowOneLine, Green) > 20) == reaches;
            },
            5000);
    };
    makeDesktopWindow(m_s.x(), m_s.screenSize(), QByteArray("pcmanfm\0Pcmanfm\0", 16));
    showPage();
    ASSERT_TRUE(waitForIcon(FirstIcon, true));
    EXPECT_TRUE(nameReaches(false)) << "the usual font";
    m_s.stopHost();

    publishFont(m_s.x(), "Sans Bold 26");
    ASSERT_TRUE(m_s.startHost());
    EXPECT_TRUE(nameReaches(true)) << "not the desktop's font";
}

// The real pcmanfm drawing its desktop: the host's page goes over its window with the icons.
TEST_F(DesktopIconsHostTest, RealPcmanfmDesktopGetsItsIconsOverThePage)
{
    const QString pcmanfm = QStandardPaths::findExecutable(QStringLiteral("pcmanfm"));
    if (pcmanfm.isEmpty())
        GTEST_SKIP() << "pcmanfm is not installed";
    QProcess desktop;
    desktop.setProgram(pcmanfm);
    desktop.setArguments({QStringLiteral("--desktop")});
    desktop.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    desktop.setStandardOutputFile(QProcess::nullDevice());
    desktop.setStandardErrorFile(QProcess::nullDevice());
    desktop.start();
    ASSERT_TRUE(desktop.waitForStarted());
    // pcmanfm is up once it draws its icons (its own trash icon at least) on the empty screen.
    const QColor empty = m_s.colourAt(QPoint(600, 400));
    EXPECT_TRUE(m_s.waitForScreen([&](const QImage &shot) {
        return drawnPixels(shot, QRect(0, 0, 120, 200), empty) > 300;
    })) << "pcmanfm's desktop did not show";
    showPage();
    EXPECT_TRUE(waitForIcon(FirstIcon, true));
    clickIcon(FirstIconCentre, 2);
    const QByteArray expected = QFile::encodeName(m_desk + QStringLiteral("/a-note.txt")) + '\n';
    EXPECT_TRUE(HostSession::waitUntil([&] { return PrivateHome::read(m_opened) == expected; }));
    // Off again: pcmanfm's window is there as it was.
    EXPECT_EQ(m_s.activeDeskTopEx(m_page, 0), 1);
    EXPECT_TRUE(m_s.waitForScreen(
        [&](const QImage &shot) { return !HostSession::near(shot.pixelColor(600, 400), Green); }));
    desktop.terminate();
    desktop.waitForFinished(5000);
}

// An icon dragged to another spot stays there, also for the next host.
TEST_F(DesktopIconsHostTest, DraggedIconKeepsItsPlace)
{
    makeDesktopWindow(m_s.x(), m_s.screenSize(), QByteArray("pcmanfm\0Pcmanfm\0", 16));
    showPage();
    ASSERT_TRUE(waitForIcon(FirstIcon, true));
    const QRect target = FirstIcon.translated(3 * 96, 2 * 100);
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(FirstIconCentre.x()),
                         QString::number(FirstIconCentre.y()), QStringLiteral("mousedown"),
                         QStringLiteral("1")}));
    for (int step = 1; step <= 10; ++step) {
        const QPoint at = FirstIconCentre + (target.center() - FirstIconCentre) * step / 10;
        xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                 QStringLiteral("sleep"), QStringLiteral("0.05")});
    }
    ASSERT_TRUE(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    EXPECT_TRUE(waitForIcon(target, true, 5000)) << "the icon did not move";
    EXPECT_TRUE(waitForIcon(FirstIcon, false, 3000));

    m_s.stopHost();
    m_s.startHost();
    EXPECT_TRUE(waitForIcon(target, true)) << "the next host put it back";
    EXPECT_TRUE(waitForIcon(FirstIcon, false, 3000));
}

} // namespace
