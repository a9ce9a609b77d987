// A page's media on a real window of the test's X server: the boxes, the holes cut for page
// content above a movie, the music, what a page may not play, pausing and clearing.
#include "mediatestfiles.h"

#include "desktophost/fileaccesspolicy.h"
#include "desktophost/media/mediabridge.h"
#include "desktophost/media/movieplayer.h"
#include "desktophost/media/pagemedia.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>

using velisto::desktophost::FileAccessPolicy;
using velisto::desktophost::MediaBridge;
using velisto::desktophost::MoviePlayer;
using velisto::desktophost::PageMedia;
using velisto::media::MediaPipeline;

namespace
{

// Polls the condition until it holds or ms milliseconds pass. Each round hands the event loop up
// to 20 ms, then sleeps 10 ms, so queued signals and repaints reach the test between checks. On
// timeout it returns false instead of failing, leaving each caller to choose between ASSERT,
// EXPECT or ignoring the result.
bool waitUntil(const std::function<bool()> &condition, int ms = 15000)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

// Runs the event loop for the full ms, since the condition never holds; used when asynchronous
// work must finish but there is no state to wait on.
void pump(int ms)
{
    waitUntil([] { return false; }, ms);
}

// Packs an area in the [x, y, w, h] order that the objects' "area" and "holes" entries use.
QVariantList rect(int x, int y, int w, int h)
{
    return {x, y, w, h};
}

// Rectangles of page content as a list of [x, y, w, h].
QVariantList holes(std::initializer_list<QVariantList> rects)
{
    QVariantList out;
    for (const QVariantList &r : rects)
        out << QVariant(r);
    return out;
}

// Allows up to 24 levels of difference per channel, so a grabbed pixel of (232, 10, 6) still
// counts as Qt::red. Decoded and scaled pictures are not expected to match exactly.
bool near(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) <= 24 && qAbs(a.green() - b.green()) <= 24 &&
           qAbs(a.blue() - b.blue()) <= 24;
}

// Each test gets a fresh 640x480 window at (0, 0) with a red background. Any spot that no media
// box covers, or that a hole uncovers, therefore reads as red. The media files are made once for
// the whole suite.
class PageMediaTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Heap-allocated so the folder and its files live across every test of the suite; they go
        // away only when TearDownTestSuite deletes it.
        s_folder = new QTemporaryDir;
        s_solid = MediaTestFiles::make(s_folder->path(), QStringLiteral("solid.mp4"));
        s_music = MediaTestFiles::make(s_folder->path(), QStringLiteral("music.wav"));
    }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }

    void SetUp() override
    {
        // MediaTestFiles::make gives an empty path when it could not produce a file, so each test
        // stops here instead of failing later with a misleading media error.
        ASSERT_FALSE(s_solid.isEmpty());
        ASSERT_FALSE(s_music.isEmpty());
        m_window.setGeometry(0, 0, 640, 480);
        QPalette red = m_window.palette();
        red.setColor(QPalette::Window, Qt::red);
        m_window.setPalette(red);
        // Without autoFillBackground the palette's red would not be painted, and the red checks
        // would read whatever lies under the window.
        m_window.setAutoFillBackground(true);
        m_window.show();
        ASSERT_TRUE(waitUntil([this] { return m_window.isVisible(); }));
        // Gives the window time to be mapped and painted before anything is grabbed from the
        // screen.
        pump(200);
    }

    // The movie object as objects.js reports it.
    static QVariantMap movie(int id, const QString &file, const QVariantList &area,
                             const QVariantList &covers = {}, const QString &volume = "-600")
    {
        // The back colour 16711680 is blue, as the MovieSettings tests show. A volume of -600
        // hundredths of a decibel gives a gain of about 0.501, which the first test checks.
        return {{"id", id},
                {"kind", "movie"},
                {"params", QVariantMap{{"Filename", file},
                                       {"DisplayBackColor", "16711680"},
                                       {"Volume", volume},
                                       {"PlayCount", "0"}}},
                {"area", area},
                {"holes", covers}};
    }
    static QVariantMap music(int id, const QString &file)
    {
        // Music draws nothing, so its area is empty; the music test expects its player to have no
        // box.
        return {{"id", id},
                {"kind", "music"},
                {"params", QVariantMap{{"Filename", file}, {"Volume", "-600"}}},
                {"area", rect(0, 0, 0, 0)}};
    }

    static MediaBridge *bridgeOf(PageMedia &media)
    {
        return static_cast<MediaBridge *>(media.bridge());
    }

    QColor screenAt(QPoint p) const
    {
        // Grabs a single pixel of the root window (id 0) in screen coordinates. Because the test
        // window is placed at (0, 0), the tests pass window positions here directly.
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, p.x(), p.y(), 1, 1)
            .toImage()
            .pixelColor(0, 0);
    }

    // X windows below the test window: the media's boxes.
    int childWindows() const
    {
        // Asks the X server for the test window's child windows; each movie box is expected to add
        // one, so the count tracks boxes made and destroyed. Returns -1 when no reply comes back.
        // The reply is malloc'd by xcb and is released with std::free.
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t *c = x11->connection();
        auto *tree =
            xcb_query_tree_reply(c, xcb_query_tree(c, xcb_window_t(m_window.winId())), nullptr);
        const int n = tree ? xcb_query_tree_children_length(tree) : -1;
        std::free(tree);
        return n;
    }

    static QTemporaryDir *s_folder;
    static QString s_solid;
    static QString s_music;
    QWidget m_window;
};

QTemporaryDir *PageMediaTest::s_folder = nullptr;
QString PageMediaTest::s_solid;
QString PageMediaTest::s_music;

} // namespace

TEST_F(PageMediaTest, MoviePlaysInItsBoxOnTheBackColour)
{
    // The third argument true lets this PageMedia play sound; the music test shows that false
    // leaves music off.
    PageMedia media(&m_window, nullptr, true);
    QStringList states;
    QObject::connect(bridgeOf(media), &MediaBridge::stateChanged,
                     [&](int id, const QString &state, const QString &) {
                         states << QString::number(id) + QLatin1Char(' ') + state;
                     });
    // A 4:3 movie in a 400x240 area at (40, 30): bars of the back colour left and right.
    bridgeOf(media)->setObjects({movie(0, s_solid, rect(40, 30, 400, 240))});
    ASSERT_TRUE(waitUntil([&] { return states.contains(QStringLiteral("0 playing")); }));
    const MoviePlayer *p = media.player(0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->box()->geometry(), QRect(40, 30, 400, 240));
    // videoRect is relative to the box. A 4:3 picture 240 rows tall is 320 wide, and centring it
    // in 400 leaves (400 - 320) / 2 = 40 on each side. On screen the picture then covers x 80 to
    // 360, and the bars cover 40 to 80 and 360 to 440.
    EXPECT_EQ(p->box()->videoRect(), QRect(40, 0, 320, 240));
    // The first picture may reach the window before the box has its bars; wait for the whole
    // layout, then check each part.
    waitUntil([&] {
        return near(screenAt({240, 150}), Qt::green) && near(screenAt({50, 150}), Qt::blue) &&
               near(screenAt({430, 150}), Qt::blue);
    });
    // The wait's result is not asserted, so these checks say which part is wrong and print the
    // colour grabbed.
    EXPECT_TRUE(near(screenAt({240, 150}), Qt::green))
        << screenAt({240, 150}).name().toStdString(); // the movie
    EXPECT_TRUE(near(screenAt({50, 150}), Qt::blue)) << screenAt({50, 150}).name().toStdString();
    EXPECT_TRUE(near(screenAt({430, 150}), Qt::blue));
    EXPECT_TRUE(near(screenAt({20, 150}), Qt::red)); // the window outside the box
    // -600 hundredths is -6 dB, and 10^(-6 / 20) ≈ 0.501.
    EXPECT_NEAR(p->pipeline().gain(), 0.501, 0.001);
}

TEST_F(PageMediaTest, PageContentAboveAWindowlessMovieShowsThrough)
{
    PageMedia media(&m_window, nullptr, true);
    // The movie first fills the whole window, so a hole added later has to show the window's red
    // beneath it.
    bridgeOf(media)->setObjects({movie(0, s_solid, rect(0, 0, 640, 480))});
    ASSERT_TRUE(
        waitUntil([&] { return media.player(0) && media.player(0)->pipeline().playing(); }));
    // Waits for the first picture to be on screen before any hole is added, so a later red reading
    // comes from the hole and not from a box still empty.
    ASSERT_TRUE(waitUntil([&] { return near(screenAt({300, 200}), Qt::green); }));

    // The slideshow's area lies above the movie: the page (red here) shows there.
    bridgeOf(media)->setObjects(
        {movie(0, s_solid, rect(0, 0, 640, 480), holes({rect(200, 100, 200, 150)}))});
    // The movie's window takes its new shape and then shows its next frame around the hole.
    waitUntil(
        [&] {
            return near(screenAt({300, 200}), Qt::red) && near(screenAt({100, 200}), Qt::green);
        },
        3000);
    // The shape is the area minus the hole, cut into bands: the full-width strip above (y 0 to
    // 100), the parts left (x 0 to 200) and right (x 400 to 640) of the hole across its 150 rows,
    // and the strip below from y 250, 230 rows tall.
    EXPECT_EQ(media.player(0)->box()->shape(),
              (QList<QRect>{
                  {0, 0, 640, 100}, {0, 100, 200, 150}, {400, 100, 240, 150}, {0, 250, 640, 230}}));
    EXPECT_TRUE(near(screenAt({300, 200}), Qt::red)) << screenAt({300, 200}).name().toStdString();
    EXPECT_TRUE(near(screenAt({100, 200}), Qt::green));
    // The area moves while the movie stands still (covered, or at its end): the hole follows and
    // what it uncovers shows the movie's picture, though no new frame comes.
    const MoviePlayer *before = media.player(0);
    // Pausing first means no new frame comes. Whatever appears where the old hole was must
    // therefore come from a picture kept from the last frame.
    media.setPaused(true);
    ASSERT_TRUE(waitUntil([&] { return media.player(0)->stateName() == QLatin1String("paused"); }));
    bridgeOf(media)->setObjects(
        {movie(0, s_solid, rect(0, 0, 640, 480), holes({rect(0, 0, 100, 100)}))});
    waitUntil(
        [&] {
            return near(screenAt({300, 200}), Qt::green) && near(screenAt({50, 50}), Qt::red);
        },
        3000);
    // Changing only the holes keeps the same player and does not make a new one.
    EXPECT_EQ(media.player(0), before);
    EXPECT_TRUE(near(screenAt({300, 200}), Qt::green)) << screenAt({300, 200}).name().toStdString();
    EXPECT_TRUE(near(screenAt({50, 50}), Qt::red));
    media.setPaused(false);
    // Gone: the whole movie again.
    bridgeOf(media)->setObjects({movie(0, s_solid, rect(0, 0, 640, 480))});
    pump(300);
    // With the hole gone, the shape is again one rectangle covering the whole area.
    EXPECT_EQ(media.player(0)->box()->shape(), QList<QRect>{QRect(0, 0, 640, 480)});
}

// What cannot play says why in words the page shows, and leaves its place to the page (the
// window's own red here) instead of an empty box.
TEST_F(PageMediaTest, WhatCannotPlaySaysWhyAndLeavesItsPlaceToThePage)
{
    // A file that exists and carries a movie's extension but holds only text, so it fails as media
    // and not as a missing or refused file.
    const QString text = s_folder->filePath(QStringLiteral("words.avi"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a movie\n");
    f.close();
    // The page names neither the other folder's movie nor anything else.
    QTemporaryDir pageFolder;
    QTemporaryDir otherFolder;
    const QString elsewhere = MediaTestFiles::make(otherFolder.path(), QStringLiteral("solid.mp4"));
    // The page names only the text file and s_solid in its Filename params. The policy built from
    // it is expected to refuse every other file, even one that exists.
    QFile page(pageFolder.filePath(QStringLiteral("wallpaper2.htm")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write(("<param name=\"Filename\" value=\"" + text +
                "\"><param name=\"Filename\" value=\"" + s_solid + "\">")
                   .toUtf8());
    page.close();
    const FileAccessPolicy policy = FileAccessPolicy::forPage(page.fileName(), QString());

    PageMedia media(&m_window, &policy, true);
    QMap<int, QString> details;
    QMap<int, QString> states;
    QObject::connect(bridgeOf(media), &MediaBridge::stateChanged,
                     [&](int id, const QString &state, const QString &detail) {
                         states[id] = state;
                         details[id] = detail;
                     });
    // Five cases: not media, missing from an allowed folder, present but not named by the page, a
    // drive-letter path, and a good file. The good file playing shows that the failures come from
    // the files and not from the player.
    bridgeOf(media)->setObjects(
        {movie(0, text, rect(0, 0, 200, 150)),
         movie(1, s_folder->filePath(QStringLiteral("gone.avi")), rect(210, 0, 200, 150)),
         movie(2, elsewhere, rect(420, 0, 200, 150)),
         movie(3, QStringLiteral("C:/Movies/b.avi"), rect(0, 160, 200, 150)),
         movie(4, s_solid, rect(210, 160, 200, 150))});
    // Only objects 0 and 4 are waited on. The other states are read right after, so their failures
    // are expected to have arrived by then.
    ASSERT_TRUE(waitUntil([&] {
        return states.value(0) == QLatin1String("failed") &&
               states.value(4) == QLatin1String("playing");
    }));
    EXPECT_EQ(details.value(0), QStringLiteral("不是能播放的影片文件"));
    EXPECT_EQ(states.value(1), QStringLiteral("failed"));
    EXPECT_EQ(details.value(1), QStringLiteral("文件不存在"));
    EXPECT_EQ(states.value(2), QStringLiteral("failed"));
    EXPECT_EQ(details.value(2), QStringLiteral("页面不能打开这个文件"));
    EXPECT_EQ(states.value(3), QStringLiteral("failed"));
    EXPECT_EQ(details.value(3), QStringLiteral("不是本机上的文件"));
    // Centres of the four failed areas; each must show the window's red, with no box or back
    // colour left in its place.
    for (const QPoint at : {QPoint(100, 75), QPoint(310, 75), QPoint(520, 75), QPoint(100, 235)})
        EXPECT_TRUE(waitUntil([&] { return near(screenAt(at), Qt::red); }))
            << at.x() << "," << at.y();
    // Centre of object 4's area (210, 160, 200, 150) is (310, 235), where its picture should show.
    EXPECT_TRUE(waitUntil([&] { return near(screenAt({310, 235}), Qt::green); }));
}

TEST_F(PageMediaTest, MusicPlaysOnlyWhereThePageGivesSound)
{
    PageMedia primary(&m_window, nullptr, true);
    // Two PageMedia share one window; only the one made with true may sound.
    PageMedia other(&m_window, nullptr, false);
    QString otherState;
    QObject::connect(bridgeOf(other), &MediaBridge::stateChanged,
                     [&](int, const QString &state, const QString &) { otherState = state; });
    primary.bridge();
    bridgeOf(primary)->setObjects({music(0, s_music)});
    bridgeOf(other)->setObjects({music(0, s_music)});
    ASSERT_TRUE(
        waitUntil([&] { return primary.player(0) && primary.player(0)->pipeline().playing(); }));
    // No box means the music adds no child window.
    EXPECT_EQ(primary.player(0)->box(), nullptr); // sound only
    EXPECT_NEAR(primary.player(0)->pipeline().gain(), 0.501, 0.001);
    EXPECT_EQ(other.player(0), nullptr);
    // The one without sound makes no player at all and reports "off".
    EXPECT_EQ(otherState, QStringLiteral("off"));
    EXPECT_TRUE(bridgeOf(primary)->playsSound());
    EXPECT_FALSE(bridgeOf(other)->playsSound());
}

TEST_F(PageMediaTest, PausedWhileCoveredAndResumedAfter)
{
    PageMedia media(&m_window, nullptr, true);
    QList<bool> told;
    // Collects each pausedChanged value; the last check expects exactly one true followed by one
    // false.
    QObject::connect(bridgeOf(media), &MediaBridge::pausedChanged, [&](bool p) { told << p; });
    bridgeOf(media)->setObjects({movie(0, s_solid, rect(0, 0, 320, 240)), music(1, s_music)});
    ASSERT_TRUE(waitUntil([&] {
        return media.player(0) && media.player(0)->pipeline().playing() && media.player(1) &&
               media.player(1)->pipeline().playing();
    }));
    // One call pauses both the movie and the music.
    media.setPaused(true);
    EXPECT_TRUE(waitUntil([&] {
        return media.player(0)->stateName() == QLatin1String("paused") &&
               media.player(1)->stateName() == QLatin1String("paused");
    }));
    // An object the page reports while paused starts paused.
    bridgeOf(media)->setObjects({movie(0, s_solid, rect(0, 0, 320, 240)), music(1, s_music),
                                 movie(2, s_solid, rect(320, 0, 320, 240))});
    EXPECT_TRUE(waitUntil([&] {
        return media.player(2) && media.player(2)->stateName() == QLatin1String("paused");
    }));
    media.setPaused(false);
    EXPECT_TRUE(waitUntil([&] {
        return media.player(0)->pipeline().playing() && media.player(1)->pipeline().playing() &&
               media.player(2)->pipeline().playing();
    }));
    // Adding object 2 while paused does not emit pausedChanged again.
    EXPECT_EQ(told, (QList<bool>{true, false}));
    EXPECT_FALSE(bridgeOf(media)->paused());
}

TEST_F(PageMediaTest, ClearingFreesEverythingEveryTime)
{
    PageMedia media(&m_window, nullptr, true);
    // Counts the children the window already has, so only the media boxes are measured.
    const int before = childWindows();
    // Fifteen rounds catch a box or player that clear leaves behind, since the count would then
    // grow each round.
    for (int i = 0; i < 15; ++i) {
        bridgeOf(media)->setObjects({movie(0, s_solid, rect(0, 0, 320, 240)), music(1, s_music)});
        ASSERT_TRUE(
            waitUntil([&] { return media.player(0) && media.player(0)->pipeline().playing(); }));
        // Exactly one more child, the movie's box; the music adds none.
        EXPECT_EQ(childWindows(), before + 1);
        media.clear();
        EXPECT_TRUE(media.objectIds().isEmpty());
        EXPECT_EQ(childWindows(), before);
    }
    // An object the page no longer holds goes as well.
    bridgeOf(media)->setObjects(
        {movie(0, s_solid, rect(0, 0, 320, 240)), movie(1, s_solid, rect(320, 0, 320, 240))});
    // Checked right after setObjects without waiting, so the boxes are expected to exist when the
    // call returns.
    EXPECT_EQ(childWindows(), before + 2);
    // Leaving object 0 out of the list removes its player and its box.
    bridgeOf(media)->setObjects({movie(1, s_solid, rect(320, 0, 320, 240))});
    EXPECT_EQ(media.objectIds(), QList<int>{1});
    EXPECT_EQ(childWindows(), before + 1);
}

TEST_F(PageMediaTest, ControlsSeekAndPause)
{
    PageMedia media(&m_window, nullptr, true);
    QList<double> positions;
    // Each progress report adds a position. Every report must give a duration of about 3000 ms,
    // the length expected of solid.mp4.
    QObject::connect(bridgeOf(media), &MediaBridge::progress,
                     [&](int, double position, double duration, bool) {
                         positions << position;
                         EXPECT_NEAR(duration, 3000, 100);
                     });
    bridgeOf(media)->setObjects({movie(0, s_solid, rect(0, 0, 320, 240))});
    ASSERT_TRUE(
        waitUntil([&] { return media.player(0) && media.player(0)->pipeline().playing(); }));
    // Reports start only after watchProgress is turned on for the object.
    bridgeOf(media)->watchProgress(0, true);
    ASSERT_TRUE(waitUntil([&] { return positions.size() >= 3; }, 5000));
    bridgeOf(media)->command(0, QStringLiteral("pause"), 0);
    ASSERT_TRUE(waitUntil([&] { return media.player(0)->stateName() == QLatin1String("paused"); }));
    // The seek is made while paused; the position must land within 300 ms of 2000.
    bridgeOf(media)->command(0, QStringLiteral("seek"), 2000);
    EXPECT_TRUE(
        waitUntil([&] { return qAbs(media.player(0)->pipeline().position() - 2000) < 300; }));
    bridgeOf(media)->command(0, QStringLiteral("play"), 0);
    EXPECT_TRUE(waitUntil([&] { return media.player(0)->pipeline().playing(); }));
    // Neither this call nor the seek to -5 is followed by a check; they only need to return
    // without crashing.
    bridgeOf(media)->command(7, QStringLiteral("play"), 0); // no such object: nothing happens
    bridgeOf(media)->command(0, QStringLiteral("seek"), -5);
}

TEST_F(PageMediaTest, PagesEditedIntoGarbageStayBounded)
{
    PageMedia media(&m_window, nullptr, true);
    // Forty objects: the first sixteen play.
    QVariantList many;
    // Forty music objects, of which only sixteen players are kept, counted from the front of the
    // list since id 0 is among them.
    for (int i = 0; i < 40; ++i)
        many << music(i, s_music);
    bridgeOf(media)->setObjects(many);
    EXPECT_EQ(media.objectIds().size(), 16);
    EXPECT_EQ(media.objectIds().first(), 0);
    media.clear();

    // A box far beyond the window is cut to the window; a region partly off it is not.
    bridgeOf(media)->setObjects({movie(0, s_solid, rect(-50000, -50000, 99999, 99999)),
                                 movie(1, s_solid, rect(-100, 300, 400, 300))});
    ASSERT_TRUE(media.player(0) && media.player(1));
    EXPECT_EQ(media.player(0)->box()->geometry(), QRect(0, 0, 640, 480));
    EXPECT_EQ(media.player(1)->box()->geometry(), QRect(-100, 300, 400, 300));
    EXPECT_TRUE(waitUntil([&] { return media.player(0)->pipeline().playing(); }));
    // Once cut, the picture is fitted to the 640x480 box and not to the huge area it was given.
    EXPECT_EQ(media.player(0)->box()->videoRect(), QRect(0, 0, 640, 480));
}
