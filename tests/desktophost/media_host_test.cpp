// The real velisto-desktop with the real pages the main program writes (their golden copies, the
// paths put in), on a private X server with openbox: movies, music and Flash on screen.
#include "hostsession.h"
#include "mediatestfiles.h"

#include "tests/support/loopbacklistener.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QThread>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdio>

namespace
{

const QColor Green(0, 255, 0);
const QColor Blue(0, 0, 255);
const QColor Red(255, 0, 0);
const QColor Face(0xc0, 0xc0, 0xc0); // the controls' strip

QByteArray golden(const char *name)
{
    QFile f(QStringLiteral(VELISTO_GOLDEN) + QLatin1Char('/') + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A share of the pixels of `area` near `colour`.
double shareOf(const QImage &shot, const QRect &area, QColor colour)
{
    int hits = 0;
    int all = 0;
    for (int y = area.top(); y <= area.bottom(); y += 4)
        for (int x = area.left(); x <= area.right(); x += 4) {
            ++all;
            hits += HostSession::near(shot.pixelColor(x, y), colour, 24) ? 1 : 0;
        }
    return all ? double(hits) / all : 0;
}

// A Flash movie of one frame whose script asks for `url` (getURL into level 1: a movie loaded).
QByteArray flashAsking(const QByteArray &url)
{
    // The stage, 400 x 300 pixels in twips: a RECT of four 14-bit fields, 61 bits in 8 bytes.
    QByteArray rect;
    quint64 bits = 14;
    for (const quint64 v : {0, 8000, 0, 6000})
        bits = bits << 14 | v;
    bits <<= 64 - 61;
    for (int i = 7; i >= 0; --i)
        rect += char((bits >> (i * 8)) & 0xff);
    const QByteArray target = "_level1";
    QByteArray action;
    action += char(0x83); // ActionGetURL
    const int length = int(url.size() + target.size() + 2);
    action += char(length & 0xff);
    action += char(length >> 8);
    action += url + '\0' + target + '\0';
    action += char(0); // end of actions
    QByteArray body = rect;
    body += QByteArray("\x00\x0c\x01\x00", 4);         // 12 frames a second, one frame
    const int doAction = 12 << 6 | int(action.size()); // a short tag
    body += char(doAction & 0xff);
    body += char(doAction >> 8);
    body += action;
    body += QByteArray("\x40\x00\x00\x00", 4); // ShowFrame, End
    QByteArray swf = "FWS";
    swf += char(6);
    const quint32 size = quint32(body.size() + 8);
    for (int i = 0; i < 4; ++i)
        swf += char((size >> (i * 8)) & 0xff);
    return swf + body;
}

class MediaHostTest : public testing::Test
{
protected:
    MediaHostTest() : m_s(QSize(1024, 768)) {}

    void SetUp() override
    {
        ASSERT_TRUE(m_s.ready()) << "Xvfb or openbox did not start";
        m_media = m_s.root() + QStringLiteral("/media");
        QDir().mkpath(m_media);
        // The slideshow package as the main program copies it next to the page.
        QFile files(HostSession::appDir() + QStringLiteral("Files.js"));
        ASSERT_TRUE(files.open(QIODevice::ReadOnly));
        m_s.writeSystemFile(QStringLiteral("Files.js"), files.readAll());
    }

    void TearDown() override
    {
        // Screenshots to look at: VELISTO_MEDIA_SHOTS=<folder>.
        const QString shots = qEnvironmentVariable("VELISTO_MEDIA_SHOTS");
        if (!shots.isEmpty())
            m_s.screenshot().save(
                shots + QLatin1Char('/') +
                QLatin1String(testing::UnitTest::GetInstance()->current_test_info()->name()) +
                QStringLiteral(".png"));
        if (HasFailure()) {
            for (const QString &line : m_s.consoleLines())
                std::fprintf(stderr, "console: %s\n", qPrintable(line));
            m_s.screenshot().save(QStringLiteral("/tmp/media_host_test_failure.png"));
        }
    }

    QString mediaFile(const QString &name)
    {
        const QString path = MediaTestFiles::make(m_media, name);
        EXPECT_FALSE(path.isEmpty()) << qPrintable(name);
        return path;
    }

    // A golden page with its paths replaced; shown through ActiveDeskTop as the program does.
    QString showPage(const char *name, const QList<QPair<QByteArray, QString>> &paths,
                     const QByteArray &lumset = {})
    {
        QByteArray page = golden(name);
        EXPECT_FALSE(page.isEmpty()) << name;
        for (const auto &p : paths)
            page.replace(p.first, QFile::encodeName(p.second));
        if (!lumset.isEmpty())
            m_s.writeSystemFile(QStringLiteral("lumset.js"), lumset);
        const QString path = m_s.writeSystemFile(QStringLiteral("wallpaper2.htm"), page);
        m_s.activeDeskTop(path);
        return path;
    }

    // A picture of one colour for the slideshow.
    QString redPicture()
    {
        QImage red(64, 48, QImage::Format_RGB32);
        red.fill(Red);
        const QString picture = m_media + QStringLiteral("/red.png");
        EXPECT_TRUE(red.save(picture));
        return picture;
    }

    // The golden settings of scheme 0 (its area in the region, 1024x768) with one picture.
    static QByteArray slideshowSettings(const QString &picture)
    {
        QByteArray lumset = golden("scheme0_music.js");
        lumset.truncate(lumset.indexOf("paperfile=new Array("));
        lumset += "paperfile=new Array(\r\n\"" + QFile::encodeName(picture) + "\"\r\n);\r\n";
        lumset.replace("delaytime=10000;", "delaytime=60000;");
        return lumset;
    }

    QString writeMedia(const QString &name, const QByteArray &bytes)
    {
        return m_s.writeFile(QStringLiteral("media/") + name, bytes);
    }

    HostSession m_s;
    QString m_media;
};

} // namespace

// Scheme 4: a movie on the whole screen. The screen shows it, and it moves.
TEST_F(MediaHostTest, WholeScreenMovieChangesTheScreenOverTime)
{
    const QString ball = MediaTestFiles::makeWith(
        m_media, QStringLiteral("ball.webm"),
        QStringLiteral("videotestsrc num-buffers=75 pattern=ball ! "
                       "video/x-raw,width=320,height=240,framerate=25/1 ! "
                       "vp8enc deadline=1 ! webmmux ! filesink location=FILE"));
    ASSERT_FALSE(ball.isEmpty());
    // The golden scheme 4 page holds a Flash movie; scheme 0's whole-screen movie object with
    // its slideshow area is the same object, so take the movie lines of scheme 0 without music.
    QByteArray page = golden("scheme0_music.htm");
    page.truncate(page.indexOf("<body"));
    page += "</BODY>\r\n</HTML>\r\n";
    page.replace("C:/Movies/b.avi", QFile::encodeName(ball));
    const QString path = m_s.writeSystemFile(QStringLiteral("wallpaper2.htm"), page);
    m_s.activeDeskTop(path);

    ASSERT_TRUE(m_s.waitForConsole(QStringLiteral("media 0 playing")));
    // 320x240 is 4:3 like the screen: the movie fills it.
    ASSERT_TRUE(m_s.waitForScreen([](const QImage &shot) {
        return shareOf(shot, QRect(0, 0, 1024, 768), Qt::black) > 0.5; // the ball's background
    }));
    const QImage first = m_s.screenshot();
    QThread::msleep(700);
    const QImage later = m_s.screenshot();
    EXPECT_NE(first, later);
    EXPECT_TRUE(m_s.consoleErrors().isEmpty());
}

// A movie in the active region (scheme 2): inside the region's rectangle, the back colour around
// the picture, the tracker and buttons in the strip below it; the page everywhere else.
TEST_F(MediaHostTest, RegionMovieFillsTheRegionsRectangleWithItsControls)
{
    const QString solid = mediaFile(QStringLiteral("solid.mp4"));
    // The region: left 290.84, top 323.2, 345.37 x 199.95; the strip takes its last 28 pixels.
    QByteArray page = golden("scheme2_unsafe_movie.htm");
    page.replace("/m/&quot;onload=&quot;x()&quot; a&amp;b&lt;c&gt;.avi", QFile::encodeName(solid));
    page.replace("<body background=\"C:/My Pictures/a.jpg\"></body>",
                 "<body bgColor=\"255\" leftMargin=\"0\" topMargin=\"0\"></body>"); // red page
    const QString path = m_s.writeSystemFile(QStringLiteral("wallpaper2.htm"), page);
    m_s.activeDeskTop(path);

    ASSERT_TRUE(m_s.waitForConsole(QStringLiteral("media 0 playing")));
    const QRect picture(291, 324, 344, 170);
    ASSERT_TRUE(m_s.waitForScreen([&](const QImage &shot) {
        return shareOf(shot, picture.adjusted(70, 4, -70, -4), Green) > 0.95;
    }));
    const QImage shot = m_s.screenshot();
    // 4:3 in 345x172: blue bars at the sides.
    EXPECT_GT(shareOf(shot, QRect(295, 330, 30, 150), Blue), 0.95);
    EXPECT_GT(shareOf(shot, QRect(605, 330, 25, 150), Blue), 0.95);
    // The strip below the picture.
    EXPECT_GT(shareOf(shot, QRect(291, 497, 344, 25), Face), 0.3);
    // The page around the region.
    EXPECT_GT(shareOf(shot, QRect(0, 0, 1024, 300), Red), 0.99);
    EXPECT_GT(shareOf(shot, QRect(660, 300, 364, 468), Red), 0.99);
    EXPECT_TRUE(m_s.consoleErrors().isEmpty());
}

// Scheme 0: the movie fills the screen and the slideshow's area lies above it in the page; the
// slideshow shows through the movie there.
TEST_F(MediaHostTest, SlideshowAreaShowsThroughTheWholeScreenMovie)
{
    const QString solid = mediaFile(QStringLiteral("solid.mp4"));
    const QByteArray lumset = slideshowSettings(redPicture());
    showPage("scheme0_music.htm",
             {{"C:/Movies/b.avi", solid}, {"C:/Music/bg.mp3", mediaFile("music.wav")}}, lumset);

    ASSERT_TRUE(m_s.waitForConsole(QStringLiteral("media 0 playing")));
    // The area: left 290.84, top 242.4, 345.37 x 199.98. The movie (4:3 above its controls, as
    // the page asks for them) around it.
    const QRect area(291, 243, 344, 198);
    EXPECT_TRUE(m_s.waitForScreen([&](const QImage &shot) {
        return shareOf(shot, area.adjusted(3, 3, -3, -3), Red) > 0.98 &&
               shareOf(shot, QRect(30, 0, 960, 230), Green) > 0.98 &&
               shareOf(shot, QRect(30, 460, 960, 270), Green) > 0.98;
    })) << "the slideshow's area does not show through the movie";
    EXPECT_GT(shareOf(m_s.screenshot(), QRect(0, 741, 1024, 27), Face), 0.3);
    // The music plays on this, the only, monitor.
    EXPECT_TRUE(m_s.waitForConsole(QStringLiteral("media 1 playing")));
    EXPECT_TRUE(m_s.consoleErrors().isEmpty());
}

// The page's music object alone (no scheme chosen): it plays, looping.
TEST_F(MediaHostTest, MusicObjectPlays)
{
    const QString music = mediaFile(QStringLiteral("music.mp3"));
    showPage("no_scheme_music.htm", {{"C:/Music/bg.mp3", music}});
    EXPECT_TRUE(m_s.waitForConsole(QStringLiteral("media 0 playing ") + music));
    QThread::msleep(2500); // past its end: still playing
    int ended = 0;
    for (const QString &line : m_s.consoleLines())
        ended += line.contains(QLatin1String("media 0 ended")) ? 1 : 0;
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(m_s.consoleErrors().isEmpty());
}

// The project's own Flash movie on the whole screen (scheme 4), through Ruffle in the page.
TEST_F(MediaHostTest, FlashMovieDraws)
{
    QFile swf(HostSession::appDir() + QStringLiteral("1.swf"));
    ASSERT_TRUE(swf.open(QIODevice::ReadOnly));
    const QString movie = writeMedia(QStringLiteral("1.swf"), swf.readAll());
    showPage("scheme4_flash.htm", {{"C:/Movies/a.SWF", movie}});

    EXPECT_TRUE(m_s.waitForConsole(QStringLiteral("flash 0 playing 550x400"), 30000));
    // Drawn: the screen is no longer one colour, and it moves.
    ASSERT_TRUE(m_s.waitForScreen(
        [](const QImage &shot) {
            const QColor corner = shot.pixelColor(2, 2);
            return shareOf(shot, QRect(0, 0, 1024, 768), corner) < 0.9;
        },
        30000));
    const QImage first = m_s.screenshot();
    EXPECT_TRUE(m_s.waitForScreen([&](const QImage &shot) { return shot != first; }, 10000));
    EXPECT_TRUE(m_s.consoleErrors().isEmpty());
}

// A machine where the Flash player could not be fetched: where the movie would be, the page
// says how to get the player, and nothing else of the page suffers.
TEST_F(MediaHostTest, FlashWithoutThePlayerSaysHowToGetIt)
{
    // What the movie's box says, read back through the console once it says something.
    const QString reader =
        m_s.writeFile(QStringLiteral("reader.js"),
                      "var velistoRead = setInterval(function() {\n"
                      "  var box = document.querySelector('.velisto-flash');\n"
                      "  var text = box ? box.innerText.trim() : '';\n"
                      "  if (!text) return;\n"
                      "  clearInterval(velistoRead);\n"
                      "  console.log('the box says: ' + text.replace(/\\s+/g, ' '));\n"
                      "}, 200);\n");
    m_s.setHostEnvironment(QStringLiteral("VELISTO_DESKTOP_INJECT"), reader);
    ASSERT_TRUE(m_s.startHost(m_s.programFolderWithout(QStringLiteral("desktop/ruffle"))));

    QFile swf(HostSession::appDir() + QStringLiteral("1.swf"));
    ASSERT_TRUE(swf.open(QIODevice::ReadOnly));
    const QString movie = writeMedia(QStringLiteral("1.swf"), swf.readAll());
    QByteArray page = golden("scheme4_flash.htm");
    page.replace("C:/Movies/a.SWF", QFile::encodeName(movie));
    // A box of its own on a coloured page.
    page.replace("MARGIN-TOP: 0px; MARGIN-LEFT: 0px; WIDTH: 1024px; HEIGHT: 768px",
                 "MARGIN-TOP: 100px; MARGIN-LEFT: 200px; WIDTH: 480px; HEIGHT: 300px");
    page.replace("</head>", "</head>\r\n<body bgColor=\"255\">");
    m_s.activeDeskTop(m_s.writeSystemFile(QStringLiteral("wallpaper2.htm"), page));

    EXPECT_TRUE(
        m_s.waitForConsole(QStringLiteral("flash failed: the Flash player is not installed")));
    ASSERT_TRUE(m_s.waitForConsole(QStringLiteral("the box says: ")));
    QString said;
    for (const QString &line : m_s.consoleLines())
        if (line.contains(QLatin1String("the box says: ")))
            said = line.section(QStringLiteral("the box says: "), 1);
    EXPECT_TRUE(said.contains(QStringLiteral("未安装 Flash 播放器"))) << qPrintable(said);
    EXPECT_TRUE(said.contains(QStringLiteral("scripts/fetch-ruffle"))) << qPrintable(said);

    // On screen: the box no longer shows the page's colour but light text on dark.
    const QRect box(200, 100, 480, 300);
    EXPECT_TRUE(m_s.waitForScreen([&](const QImage &shot) {
        const QColor page = shot.pixelColor(2, 2);
        return shareOf(shot, box, page) < 0.02 &&
               shareOf(shot, box, QColor(0x3a, 0x3a, 0x3a)) > 0.5 &&
               shareOf(shot, box, Qt::white) > 0.005;
    })) << "see VELISTO_MEDIA_SHOTS";
    EXPECT_TRUE(m_s.consoleErrors().isEmpty());
}

// Bad input: a movie that is not a movie, a missing movie, a missing Flash file. Nothing
// crashes or hangs; the movies' places show their colour (with the words why), the page stays.
TEST_F(MediaHostTest, WhatCannotPlayLeavesTheBackColourAndNoScriptError)
{
    const QString words = writeMedia(QStringLiteral("words.avi"), "not a movie\r\n");
    QByteArray page = golden("scheme2_no_slides.htm"); // region movie, ShowTracker 0
    page.replace("C:/Movies/b.avi", QFile::encodeName(words));
    page.replace("<body background=\"C:/My Pictures/a.jpg\"></body>",
                 "<body bgColor=\"255\"></body>");
    // And a Flash object whose file is missing.
    QByteArray flash = golden("scheme4_flash.htm");
    flash = flash.mid(flash.indexOf("<OBJECT"));
    flash.truncate(flash.indexOf("</OBJECT>") + 11);
    flash.replace("C:/Movies/a.SWF", QFile::encodeName(m_media + QStringLiteral("/1.swf")));
    flash.replace("WIDTH: 1024px; HEIGHT: 768px", "WIDTH: 200px; HEIGHT: 100px");
    page.replace("</BODY>", flash + "</BODY>");
    const QString path = m_s.writeSystemFile(QStringLiteral("wallpaper2.htm"), page);
    m_s.activeDeskTop(path);

    EXPECT_TRUE(m_s.waitForConsole(QStringLiteral("media 0 failed")));
    EXPECT_TRUE(m_s.waitForConsole(QStringLiteral("flash 0 failed")));
    EXPECT_TRUE(m_s.waitForScreen(
        [](const QImage &shot) { return shareOf(shot, QRect(295, 327, 336, 50), Blue) > 0.98; }));
    EXPECT_GT(m_s.hostPid(), 0);
    EXPECT_TRUE(m_s.consoleErrors().isEmpty());

    // A missing movie: the same.
    m_s.clearConsole();
    page.replace(QFile::encodeName(words),
                 QFile::encodeName(m_media + QStringLiteral("/gone.avi")));
    m_s.writeSystemFile(QStringLiteral("wallpaper2.htm"), page);
    m_s.activeDeskTop(path);
    EXPECT_TRUE(m_s.waitForConsole(QStringLiteral("media 0 failed")));
    EXPECT_GT(m_s.hostPid(), 0);
    EXPECT_TRUE(m_s.consoleErrors().isEmpty());
}

// A text file named as a movie, the only movie of the whole-screen scheme ("全屏：动画；无区域"
// writes the same object): where it would play, the page says which file and why, on the box's
// colour; its tracker shows it stopped and takes no clicks.
TEST_F(MediaHostTest, UnplayableMovieSaysSoWhereItWouldPlay)
{
    const QString broken = writeMedia(QStringLiteral("broken.avi"), "not a movie at all\r\n");
    m_s.setHostEnvironment(
        QStringLiteral("VELISTO_DESKTOP_INJECT"),
        m_s.writeFile(QStringLiteral("reader.js"),
                      "var reading = setInterval(function () {\n"
                      "  var n = document.querySelector('.velisto-movie-notice');\n"
                      "  var b = document.querySelector('.velisto-controls button');\n"
                      "  var t = document.querySelector('.velisto-controls input');\n"
                      "  if (!n || !b || !n.textContent) return;\n"
                      "  clearInterval(reading);\n"
                      "  console.info('notice ' + n.firstChild.textContent + ' / ' +\n"
                      "      n.lastChild.textContent + ' / button ' + b.textContent + ' ' +\n"
                      "      b.disabled + ' ' + t.disabled);\n"
                      "}, 100);\n"));
    QByteArray page = golden("scheme0_music.htm");
    page.truncate(page.indexOf("<body"));
    page += "</BODY>\r\n</HTML>\r\n";
    page.replace("C:/Movies/b.avi", QFile::encodeName(broken));
    m_s.activeDeskTop(m_s.writeSystemFile(QStringLiteral("wallpaper2.htm"), page));

    ASSERT_TRUE(m_s.waitForConsole(QStringLiteral("media 0 failed")));
    EXPECT_TRUE(
        m_s.waitForConsole(QStringLiteral("notice 无法播放 broken.avi / 不是能播放的影片文件 / "
                                          "button \u25b6 true true")));
    // The box's colour (blue) around the words, the words in the middle.
    EXPECT_TRUE(m_s.waitForScreen([](const QImage &shot) {
        return shareOf(shot, QRect(0, 0, 1024, 300), Blue) > 0.98 &&
               shareOf(shot, QRect(312, 334, 400, 60), Blue) < 0.97;
    }));
    EXPECT_GT(m_s.hostPid(), 0);
    EXPECT_TRUE(m_s.consoleErrors().isEmpty());
}

// A window over the whole monitor pauses its movies and music; they play on once it goes.
TEST_F(MediaHostTest, CoveredMonitorPausesItsMovies)
{
    const QString solid = mediaFile(QStringLiteral("solid.mp4"));
    const QString music = mediaFile(QStringLiteral("music.wav"));
    showPage("scheme0_music.htm", {{"C:/Movies/b.avi", solid}, {"C:/Music/bg.mp3", music}},
             slideshowSettings(redPicture()));
    ASSERT_TRUE(m_s.waitForConsole(QStringLiteral("media 0 playing")));
    ASSERT_TRUE(m_s.waitForConsole(QStringLiteral("media 1 playing")));

    // An override-redirect window over everything, as the lock program's.
    xcb_connection_t *c = m_s.x();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_window_t cover = xcb_generate_id(c);
    const uint32_t values[] = {0x808080, 1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, cover, root, 0, 0, 1024, 768, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(c, cover);
    xcb_flush(c);
    ASSERT_TRUE(m_s.waitForColour(QPoint(512, 384), QColor(0x80, 0x80, 0x80)));
    EXPECT_TRUE(m_s.waitForConsole(QStringLiteral("media 0 paused")));
    EXPECT_TRUE(m_s.waitForConsole(QStringLiteral("media 1 paused")));
    const int before = int(m_s.consoleLines().size());
    xcb_destroy_window(c, cover);
    xcb_flush(c);
    // Playing again once the window goes.
    const auto playingAfter = [&](const QString &text) {
        return HostSession::waitUntil([&] {
            const QStringList lines = m_s.consoleLines();
            for (qsizetype i = before; i < lines.size(); ++i)
                if (lines.at(i).contains(text))
                    return true;
            return false;
        });
    };
    EXPECT_TRUE(playingAfter(QStringLiteral("media 0 playing")));
    EXPECT_TRUE(playingAfter(QStringLiteral("media 1 playing")));
    EXPECT_TRUE(m_s.waitForColour(QPoint(100, 100), Green));
    EXPECT_TRUE(m_s.consoleErrors().isEmpty());
}

// Two monitors: each shows the movie; only the primary one plays the music.
TEST_F(MediaHostTest, MusicOnlyOnThePrimaryMonitor)
{
    ASSERT_TRUE(m_s.setMonitors({QRect(0, 0, 512, 768), QRect(512, 0, 512, 768)}));
    const QString solid = mediaFile(QStringLiteral("solid.mp4"));
    const QString music = mediaFile(QStringLiteral("music.wav"));
    showPage("scheme0_music.htm", {{"C:/Movies/b.avi", solid}, {"C:/Music/bg.mp3", music}},
             slideshowSettings(redPicture()));
    const auto line = [this](const QString &screen, const QString &text) {
        return HostSession::waitUntil([&] {
            for (const QString &l : m_s.consoleLines())
                if (l.startsWith(screen + QLatin1Char('\t')) && l.contains(text))
                    return true;
            return false;
        });
    };
    EXPECT_TRUE(line(QStringLiteral("0"), QStringLiteral("media 0 playing")));
    EXPECT_TRUE(line(QStringLiteral("1"), QStringLiteral("media 0 playing")));
    EXPECT_TRUE(line(QStringLiteral("0"), QStringLiteral("media 1 playing")));
    EXPECT_TRUE(line(QStringLiteral("1"), QStringLiteral("media 1 off")));
    // The page, written for 1024x768, is scaled to each half: the movie in the middle of each
    // (4:3 in 512x740), the slideshow's area showing through it.
    EXPECT_TRUE(m_s.waitForColour(QPoint(256, 200), Green));
    EXPECT_TRUE(m_s.waitForColour(QPoint(768, 200), Green));
    EXPECT_TRUE(m_s.waitForColour(QPoint(232, 340), Red));
    EXPECT_TRUE(m_s.waitForColour(QPoint(512 + 232, 340), Red));
    EXPECT_TRUE(m_s.consoleErrors().isEmpty());
}

// A page edited into garbage with forty Flash objects: sixteen are tried, the rest left alone.
TEST_F(MediaHostTest, ManyObjectsAreCapped)
{
    QByteArray flash = golden("scheme4_flash.htm");
    const QByteArray head = flash.left(flash.indexOf("<OBJECT"));
    flash = flash.mid(flash.indexOf("<OBJECT"));
    flash.truncate(flash.indexOf("</OBJECT>") + 11);
    flash.replace("C:/Movies/a.SWF", QFile::encodeName(m_media + QStringLiteral("/gone.swf")));
    flash.replace("WIDTH: 1024px; HEIGHT: 768px", "WIDTH: 20px; HEIGHT: 20px");
    QByteArray page = head;
    for (int i = 0; i < 40; ++i)
        page += flash;
    page += "</BODY>\r\n</HTML>\r\n";
    const QString path = m_s.writeSystemFile(QStringLiteral("wallpaper2.htm"), page);
    m_s.activeDeskTop(path);
    ASSERT_TRUE(m_s.waitForConsole(QStringLiteral("flash 15 failed"), 30000));
    QThread::msleep(1500);
    EXPECT_FALSE(m_s.waitForConsole(QStringLiteral("flash 16 failed"), 100));
    EXPECT_GT(m_s.hostPid(), 0);
    EXPECT_TRUE(m_s.consoleErrors().isEmpty());
}

// With a server on 127.0.0.1 named by every file and script of a page, nothing of the host
// reaches it: a movie and the music whose files are playlists, a Flash movie loading from it, and
// the page's own requests, WebRTC's among them.
TEST_F(MediaHostTest, NothingOfThePageReachesTheNetwork)
{
    LoopbackListener server;
    ASSERT_TRUE(server.ready());
    const QByteArray playlist = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n"
                                "#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:2.0,\n" +
                                server.url("seg0.ts") + "\n#EXT-X-ENDLIST\n";
    const QString movie = writeMedia(QStringLiteral("live.avi"), playlist);
    const QString music = writeMedia(QStringLiteral("live.mp3"), playlist);
    const QString flashFile =
        writeMedia(QStringLiteral("asks.swf"), flashAsking(server.url("level1.swf")));

    QByteArray page = golden("scheme2_no_slides.htm"); // a region movie
    page.replace("C:/Movies/b.avi", QFile::encodeName(movie));
    page.replace("<body background=\"C:/My Pictures/a.jpg\"></body>",
                 "<body bgColor=\"255\"></body>");
    QByteArray sound = golden("no_scheme_music.htm");
    sound = sound.mid(sound.indexOf("<OBJECT"));
    sound.truncate(sound.indexOf("</OBJECT>") + 9);
    sound.replace("C:/Music/bg.mp3", QFile::encodeName(music));
    QByteArray flash = golden("scheme4_flash.htm");
    flash = flash.mid(flash.indexOf("<OBJECT"));
    flash.truncate(flash.indexOf("</OBJECT>") + 9);
    flash.replace("C:/Movies/a.SWF", QFile::encodeName(flashFile));
    flash.replace("WIDTH: 1024px; HEIGHT: 768px", "WIDTH: 200px; HEIGHT: 100px");
    const QByteArray stun = "stun:127.0.0.1:" + QByteArray::number(server.port());
    const QByteArray web = server.url("page");
    const QByteArray ws = "ws://127.0.0.1:" + QByteArray::number(server.port()) + "/socket";
    // WebRTC from the page and from a frame it makes, and the page's plain requests.
    const QByteArray script =
        "<script>\n"
        "function offer(w, name) {\n"
        "  try {\n"
        "    var pc = new w.RTCPeerConnection({iceServers: [{urls: '" +
        stun +
        "'}]});\n"
        "    pc.createDataChannel('d');\n"
        "    pc.createOffer().then(function (o) { return pc.setLocalDescription(o); });\n"
        "    console.log(name + ' webrtc made');\n"
        "  } catch (e) { console.log(name + ' webrtc refused'); }\n"
        "}\n"
        "offer(window, 'page');\n"
        "var f = document.createElement('iframe');\n"
        "document.documentElement.appendChild(f);\n"
        "offer(f.contentWindow, 'frame');\n"
        "try { fetch('" +
        web +
        "').catch(function () {}); } catch (e) {}\n"
        "new Image().src = '" +
        web +
        "/img';\n"
        "try { new WebSocket('" +
        ws +
        "'); } catch (e) {}\n"
        "</script>\n";
    page.replace("</BODY>", sound + flash + script + "</BODY>");
    const QString path = m_s.writeSystemFile(QStringLiteral("wallpaper2.htm"), page);
    m_s.activeDeskTop(path);

    EXPECT_TRUE(m_s.waitForConsole(QStringLiteral("media 0 failed")));
    EXPECT_TRUE(m_s.waitForConsole(QStringLiteral("media 1 failed")));
    EXPECT_TRUE(m_s.waitForConsole(QStringLiteral("page webrtc")));
    // Long enough for a playlist's fetch, the movie's load and ICE's first STUN requests.
    QThread::msleep(4000);
    const QStringList arrived = server.arrivals();
    EXPECT_TRUE(arrived.isEmpty()) << arrived.join(QLatin1Char(';')).toStdString();
    EXPECT_GT(m_s.hostPid(), 0);
}
