#include "pagefixture.h"
#include "platform/desktopwallpaper.h"
#include "platform/processcommandrunner.h"
#include "rootwindow.h"
#include "testpictures.h"
#include "tests/support/privatehome.h"
#include "tests/support/scriptedprompter.h"
#include "tests/support/xvfbdisplay.h"
#include "wallpaper/quillonlibrary.h"
#include "wallpaper/wallpaperapplier.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace
{

const char *const DesktopKey = "Control Panel\\desktop";
const char *const ActiveDesktopKey = "Software\\Microsoft\\Internet Explorer\\Desktop\\General";

// The real desktop layer on a private X server with no desktop named: the root window path.
// It counts its calls so a test can tell the desktop was never asked.
class CountingDesktop : public DesktopWallpaper
{
public:
    CountingDesktop(CommandRunner &runner, Prompter &prompter, const QByteArray &display)
        : DesktopWallpaper(runner, prompter, QString(), display)
    {
    }
    bool set(const QString &path, const QImage &picture) override
    {
        ++calls;
        return DesktopWallpaper::set(path, picture);
    }
    int calls = 0;
};

class WallpaperApplierTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_x.name().isEmpty()) << "Xvfb did not start";
        m_page.state.windowsDir = m_home.windowsDir();
        // The program folder holds the real library, as the build lays it out.
        QFile::copy(QStringLiteral(VELISTO_APPDIR "libQuillon.so"),
                    m_page.state.appDir + QStringLiteral("libQuillon.so"));
        PrivateHome::setUserString(DesktopKey, "TileWallpaper", QStringLiteral("0"));
        PrivateHome::setUserString(DesktopKey, "WallpaperStyle", QStringLiteral("2"));
        m_desktop = std::make_unique<CountingDesktop>(m_runner, m_prompter, m_x.name());
        m_quillon = std::make_unique<QuillonLibrary>(m_page.state.appDir);
        m_applier =
            std::make_unique<WallpaperApplier>(m_page.state, m_prompter, *m_desktop, *m_quillon);
        QObject::connect(m_applier.get(), &WallpaperApplier::aboutToApply, [this] { ++m_purges; });
    }

    QString picture(const char *name, QColor left, QColor right, const char *format = "JPG")
    {
        return TestPictures::save(TestPictures::halves(QSize(160, 120), left, right),
                                  m_page.root.filePath(QString::fromUtf8(name)), format);
    }

    QRgb rootAt(int x, int y) { return RootWindow::grab(m_x.name()).pixel(x, y) & 0xFFFFFF; }

    static bool near(QRgb a, QRgb b)
    {
        return qAbs(qRed(a) - qRed(b)) <= 8 && qAbs(qGreen(a) - qGreen(b)) <= 8 &&
               qAbs(qBlue(a) - qBlue(b)) <= 8;
    }

    XvfbDisplay m_x{QSize(320, 240)};
    PrivateHome m_home;
    PageFixture m_page;
    ScriptedPrompter m_prompter;
    ProcessCommandRunner m_runner;
    std::unique_ptr<CountingDesktop> m_desktop;
    std::unique_ptr<QuillonLibrary> m_quillon;
    std::unique_ptr<WallpaperApplier> m_applier;
    int m_purges = 0;
};

// In order, the static list goes row after row onto the root window, and round again.
TEST_F(WallpaperApplierTest, StaticListInOrderReachesTheRootWindow)
{
    AppState &s = m_page.state;
    s.staticList = {picture("red.jpg", Qt::red, Qt::white),
                    picture("绿.png", Qt::green, Qt::white, "PNG"),
                    picture("blue.jpg", Qt::blue, Qt::white)};
    s.lastStaticIndex = -1;
    const QRgb expected[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFF0000};
    for (int i = 0; i < 4; ++i) {
        s.appliedMode = ListKind::Slideshow;
        m_applier->applyWallpaper(ListKind::Static, true, m_page.settings);
        EXPECT_EQ(s.appliedMode, ListKind::Static);
        EXPECT_EQ(s.lastStaticIndex, i % 3);
        // Stretched: the left half of the screen shows the picture's own colour.
        EXPECT_TRUE(near(rootAt(60, 120), expected[i])) << i << ": " << std::hex << rootAt(60, 120);
        EXPECT_TRUE(near(rootAt(260, 120), 0xFFFFFF)) << i;
    }
    EXPECT_TRUE(m_prompter.messages().isEmpty());
    EXPECT_EQ(m_purges, 4);
    const QString bmp = s.windowsDir + QStringLiteral("/Wallpaper.bmp");
    EXPECT_EQ(PrivateHome::userValue(DesktopKey, "Wallpaper"), bmp);
    EXPECT_LE(TestPictures::maxDifference(QImage(bmp), QImage(s.staticList.at(0))), 8);
}

// A row that cannot be read shows the message at its turn only; the next apply goes on with the
// next row, and the round comes back to the start.
TEST_F(WallpaperApplierTest, InOrderMovesPastARowThatCannotBeRead)
{
    AppState &s = m_page.state;
    const QString gone = picture("gone.jpg", Qt::white, Qt::white);
    QFile::remove(gone);
    s.staticList = {picture("red.jpg", Qt::red, Qt::red), gone,
                    picture("blue.jpg", Qt::blue, Qt::blue)};
    s.lastStaticIndex = -1;
    const struct {
        int messages;
        QRgb root;
    } turns[] = {{0, 0xFF0000}, {1, 0xFF0000}, {1, 0x0000FF}, {1, 0xFF0000}};
    for (const auto &t : turns) {
        m_applier->applyWallpaper(ListKind::Static, true, m_page.settings);
        EXPECT_EQ(m_prompter.messages().size(), t.messages);
        EXPECT_TRUE(near(rootAt(160, 120), t.root)) << std::hex << rootAt(160, 120);
    }
    EXPECT_EQ(s.lastStaticIndex, 0);
}

TEST_F(WallpaperApplierTest, RandomWithOneRowTakesItAndKeepsTheIndex)
{
    AppState &s = m_page.state;
    s.staticList = {picture("only.jpg", Qt::blue, Qt::blue)};
    s.lastStaticIndex = 5;
    FixedDraw last(0.99999994f);
    m_applier->setRandom(last);
    m_applier->applyWallpaper(ListKind::Static, false, m_page.settings);
    EXPECT_TRUE(m_prompter.messages().isEmpty());
    EXPECT_EQ(s.lastStaticIndex, 5);
    EXPECT_TRUE(near(rootAt(160, 120), 0x0000FF));
}

// Bad rows, bad indexes and an unwritable Windows folder: the one message, and the desktop and
// the bitmap stay as they were. The list is not changed. The index stays too, except that a row
// that cannot be read counts as taken, so the rotation in order moves past it.
TEST_F(WallpaperApplierTest, StaticFailuresChangeNothing)
{
    AppState &s = m_page.state;
    const QString good = picture("good.jpg", Qt::green, Qt::green);
    const QString deleted = picture("deleted.jpg", Qt::red, Qt::red);
    QFile::remove(deleted);
    const QString cut = TestPictures::truncated(picture("whole.jpg", Qt::red, Qt::red),
                                                m_page.root.filePath(QStringLiteral("cut.jpg")));
    const struct {
        const char *what;
        QStringList list;
        qint16 last;
        qint16 after;
        std::function<void()> spoil;
    } cases[] = {
        {"empty list", {}, 0, 0, {}},
        {"movie row", {QStringLiteral(VELISTO_APPDIR "1.swf")}, -1, 0, {}},
        {"deleted file", {deleted}, -1, 0, {}},
        {"damaged picture", {good, cut}, 0, 1, {}},
        {"index below -1", {good, good}, -2, -2, {}},
        {"unwritable Windows folder",
         {good},
         -1,
         -1,
         [&] {
             QFile::remove(s.windowsDir + "/Wallpaper.bmp");
             QDir().mkpath(s.windowsDir + "/Wallpaper.bmp/blocked");
         }},
    };
    // A first picture that the failures must leave in place.
    s.staticList = {picture("first.jpg", Qt::blue, Qt::blue)};
    s.lastStaticIndex = -1;
    m_applier->applyWallpaper(ListKind::Static, true, m_page.settings);
    ASSERT_TRUE(m_prompter.messages().isEmpty());
    const QImage rootBefore = RootWindow::grab(m_x.name());

    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.spoil)
            c.spoil();
        const QByteArray bmpBefore = PageFixture::read(s.windowsDir + "/Wallpaper.bmp");
        s.staticList = c.list;
        s.lastStaticIndex = c.last;
        s.appliedMode = ListKind::Movie;
        m_prompter.shown.clear();
        const int callsBefore = m_desktop->calls;
        m_applier->applyWallpaper(ListKind::Static, true, m_page.settings);
        EXPECT_EQ(m_prompter.messages(), QStringList{WallpaperApplier::openErrorMessage()});
        EXPECT_EQ(m_prompter.shown.front().title, QStringLiteral("Velisto"));
        EXPECT_EQ(s.appliedMode, ListKind::Static);
        EXPECT_EQ(s.lastStaticIndex, c.after);
        EXPECT_EQ(s.staticList, c.list);
        EXPECT_EQ(m_desktop->calls, callsBefore);
        EXPECT_EQ(PageFixture::read(s.windowsDir + "/Wallpaper.bmp"), bmpBefore);
        EXPECT_EQ(TestPictures::maxDifference(RootWindow::grab(m_x.name()), rootBefore), 0);
    }
}

QString activeDesktopValue(const char *name)
{
    return PrivateHome::userValue(ActiveDesktopKey, name);
}

// The slideshow list becomes the page and its script, and the page becomes the Active
// Desktop's wallpaper through the library; stopping clears it and keeps the Active Desktop on.
TEST_F(WallpaperApplierTest, SlideshowBecomesTheActiveDesktopPage)
{
    m_page.settings.scheme = Scheme::Slideshow;
    m_page.state.appliedMode = ListKind::Static;
    m_applier->applyWallpaper(ListKind::Slideshow, false, m_page.settings);
    EXPECT_TRUE(m_prompter.messages().isEmpty());
    EXPECT_EQ(m_page.state.appliedMode, ListKind::Slideshow);
    const QString page = m_page.state.windowsDir + QStringLiteral("/System/wallpaper2.htm");
    EXPECT_TRUE(PageFixture::read(page).contains("start_change();"));
    EXPECT_TRUE(PageFixture::read(m_page.state.windowsDir + QStringLiteral("/System/lumset.js"))
                    .contains("paperfile=new Array("));
    EXPECT_EQ(activeDesktopValue("Wallpaper"), page);
    EXPECT_EQ(activeDesktopValue("ActiveDesktop"), QStringLiteral("1"));
    EXPECT_EQ(m_desktop->calls, 0);

    m_applier->stopActiveWallpaper();
    EXPECT_EQ(activeDesktopValue("Wallpaper"), QString());
    EXPECT_EQ(activeDesktopValue("ActiveDesktop"), QStringLiteral("1"));
    EXPECT_EQ(m_page.state.appliedMode, ListKind::Slideshow);
}

// No page, no call: an empty list or a missing markup file leaves the Active Desktop as it was.
TEST_F(WallpaperApplierTest, PageNotWrittenMeansNoActiveDesktopCall)
{
    const QString earlier = QStringLiteral("/earlier/page.htm");
    PrivateHome::setUserString(ActiveDesktopKey, "Wallpaper", earlier);
    const struct {
        const char *what;
        std::function<void(PageFixture &)> change;
        QString message;
    } cases[] = {
        {"empty movie list", [](PageFixture &f) { f.state.movieList.clear(); },
         QStringLiteral("动画文件文件总数为零！")},
        {"markup file missing",
         [](PageFixture &f) {
             f.state.movieList.clear();
             f.settings.scheme = Scheme::Slideshow;
             QFile::remove(f.state.appDir + "ActiveDesktop.txt");
         },
         QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        m_page.settings.scheme = Scheme::Movie;
        c.change(m_page);
        m_prompter.shown.clear();
        m_applier->applyWallpaper(ListKind::Movie, false, m_page.settings);
        ASSERT_EQ(m_prompter.messages().size(), 1);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(m_prompter.messages().front(), c.message);
        }
        EXPECT_EQ(m_page.state.appliedMode, ListKind::Movie);
        EXPECT_EQ(activeDesktopValue("Wallpaper"), earlier);
    }
}

// Each apply draws its movie anew, so the timer's re-apply can change the movie.
TEST_F(WallpaperApplierTest, EveryApplyDrawsTheMovieAgain)
{
    m_page.settings.scheme = Scheme::Movie;
    // A generator that keeps its own state, as the clock-seeded one does.
    struct Alternating : RandomDraw {
        int n = 0;
        float draw() override { return n++ % 2 ? 0.9f : 0.0f; }
    } alternating;
    m_applier->setRandom(alternating);
    const QString page = m_page.state.windowsDir + QStringLiteral("/System/wallpaper2.htm");
    for (const char *movie : {"C:/Movies/a.SWF", "C:/Movies/b.avi", "C:/Movies/a.SWF"}) {
        m_applier->applyWallpaper(ListKind::Movie, false, m_page.settings);
        EXPECT_TRUE(PageFixture::read(page).contains(movie)) << movie;
    }
}

// Without the library the page is still written and nothing is said.
TEST_F(WallpaperApplierTest, MissingLibraryIsIgnored)
{
    QFile::remove(m_page.state.appDir + QStringLiteral("libQuillon.so"));
    m_page.settings.scheme = Scheme::Movie;
    m_applier->applyWallpaper(ListKind::Movie, false, m_page.settings);
    EXPECT_TRUE(m_prompter.messages().isEmpty());
    EXPECT_TRUE(QFile::exists(m_page.state.windowsDir + QStringLiteral("/System/wallpaper2.htm")));
    EXPECT_EQ(activeDesktopValue("Wallpaper"), QString());
    m_applier->stopActiveWallpaper();
}

} // namespace
