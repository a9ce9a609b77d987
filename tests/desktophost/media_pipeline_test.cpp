/*
 * Drives MediaPipeline directly against generated files. It checks that each listed format plays
 * and advances, that non-media fails without hanging, play counts and the host's hold, the gain
 * limit, frames scaled to an asked size, and that playlists fetch nothing from a server. SetUp
 * builds a VideoBox over a 320x240 window, and its videoWindow is the native window that picture
 * output draws into. Sound-only opens pass 0 instead, and openFrames hands frames back to the
 * test. Most checks poll with waitUntil until the pipeline reaches Playing, Failed or Ended, then
 * test which of these it reached.
 */
#include "mediatestfiles.h"

#include "tests/support/loopbacklistener.h"

#include "desktophost/media/videobox.h"
#include "media/mediapipeline.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using velisto::desktophost::VideoBox;
using velisto::media::MediaPipeline;

namespace
{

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

// True once the pipeline is Playing, Failed or Ended, the outcomes the tests then tell apart;
// Paused does not count.
bool settled(const MediaPipeline &p)
{
    return p.state() == MediaPipeline::State::Playing ||
           p.state() == MediaPipeline::State::Failed || p.state() == MediaPipeline::State::Ended;
}

class MediaPipelineTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { s_folder = new QTemporaryDir; }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }
    // Makes a named test file and records a non-fatal failure when it cannot. Callers get an empty
    // path and decide whether to stop.
    static QString file(const char *name)
    {
        const QString path = MediaTestFiles::make(s_folder->path(), QString::fromLatin1(name));
        if (path.isEmpty())
            ADD_FAILURE() << "could not make " << name;
        return path;
    }
    // Writes raw bytes for files that only pose as media. If the open fails no file is made, and
    // the pipeline then sees a missing file.
    static QString writeFile(const char *name, const QByteArray &bytes)
    {
        const QString path = s_folder->filePath(QString::fromLatin1(name));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return path;
    }

    void SetUp() override
    {
        // Stops each test at once when the media framework is unavailable, instead of letting
        // every check fail.
        ASSERT_TRUE(MediaPipeline::available());
        m_window.setGeometry(0, 0, 320, 240);
        m_window.show();
        m_box = std::make_unique<VideoBox>(&m_window, Qt::blue);
        ASSERT_TRUE(m_box->isValid());
        m_box->setGeometry(QRect(0, 0, 320, 240));
        m_box->setVideoRect(QRect(0, 0, 320, 240));
    }

    static QTemporaryDir *s_folder;
    QWidget m_window;
    std::unique_ptr<VideoBox> m_box;
};

QTemporaryDir *MediaPipelineTest::s_folder = nullptr;

} // namespace

TEST_F(MediaPipelineTest, EveryFormatOfTheListsPlays)
{
    for (const MediaTestFiles::Format &format : MediaTestFiles::formats()) {
        SCOPED_TRACE(format.name);
        const QString path = file(format.name);
        ASSERT_FALSE(path.isEmpty()) << "could not make the test file";
        MediaPipeline p;
        // Only formats with pictures get the box's window; 0 opens the file for sound only.
        p.open(path, format.pictures ? m_box->videoWindow() : 0);
        p.play();
        ASSERT_TRUE(waitUntil([&] { return settled(p); }));
        EXPECT_EQ(p.state(), MediaPipeline::State::Playing) << p.errorText().toStdString();
        if (format.pictures) {
            EXPECT_EQ(p.videoSize(), MediaTestFiles::movieSize());
            EXPECT_FALSE(p.videoSinkName().isEmpty());
        }
        // It moves on: the position advances.
        EXPECT_TRUE(waitUntil([&] { return p.position() > 100; }, 5000));
    }
}

TEST_F(MediaPipelineTest, WhatIsNotMediaFailsWithoutHanging)
{
    // Text with a movie's name, an empty file, 70000 identical bytes, and a path never written
    // (write is false).
    const struct {
        const char *name;
        QByteArray bytes;
        bool write;
    } cases[] = {
        {"text.avi", "this is not a movie at all, only some words\n", true},
        {"empty.mp4", "", true},
        {"garbage.wmv", QByteArray(70000, '\x5a'), true},
        {"missing.mpg", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path =
            c.write ? writeFile(c.name, c.bytes) : s_folder->filePath(QString::fromLatin1(c.name));
        // Each file is tried both with a window and for sound only, since the two outputs open
        // differently.
        for (const bool pictures : {true, false}) {
            MediaPipeline p;
            p.open(path, pictures ? m_box->videoWindow() : 0);
            p.play();
            ASSERT_TRUE(waitUntil([&] { return settled(p); }, 10000));
            EXPECT_EQ(p.state(), MediaPipeline::State::Failed);
            EXPECT_FALSE(p.errorText().isEmpty());
            // Once failed, pause, seek and play leave the state at Failed.
            p.pause(); // asking more of a failed player does nothing
            p.seek(0);
            p.play();
            EXPECT_EQ(p.state(), MediaPipeline::State::Failed);
        }
    }
}

TEST_F(MediaPipelineTest, LoopsForEverOrPlaysItsCount)
{
    const QString path = file("movie.webm"); // one second
    MediaPipeline forever;
    forever.open(path, m_box->videoWindow());
    // A play count of 0 loops without end; 1 plays the file once.
    forever.setPlayCount(0, true);
    forever.play();
    MediaPipeline once;
    once.open(file("music.wav"), 0); // one second as well
    once.setPlayCount(1, true);
    once.play();
    ASSERT_TRUE(waitUntil([&] { return settled(forever) && settled(once); }));

    // Over three seconds the endless one starts again at least twice; the other ends.
    qint64 last = 0;
    int restarts = 0;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 3200) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const qint64 at = forever.position();
        // A restart shows as the position dropping more than 300 ms below the sample taken 20 ms
        // before. A one-second file over 3.2 s should restart at least twice.
        if (at + 300 < last)
            ++restarts;
        last = at;
        QThread::msleep(20);
    }
    EXPECT_GE(restarts, 2);
    EXPECT_EQ(forever.state(), MediaPipeline::State::Playing);
    EXPECT_EQ(once.state(), MediaPipeline::State::Ended);
    // Rewound to the start after its last time.
    EXPECT_LT(once.position(), 300);
    // Asked to play again, it does.
    once.play();
    EXPECT_TRUE(waitUntil([&] { return once.state() == MediaPipeline::State::Playing; }));
}

TEST_F(MediaPipelineTest, TheHostsHoldPausesAndResumes)
{
    MediaPipeline p;
    p.open(file("movie.webm"), m_box->videoWindow());
    p.play();
    ASSERT_TRUE(waitUntil([&] { return p.state() == MediaPipeline::State::Playing; }));
    // setHeld is the host's own hold, separate from the page's play and pause.
    p.setHeld(true);
    ASSERT_TRUE(waitUntil([&] { return p.state() == MediaPipeline::State::Paused; }));
    const qint64 at = p.position();
    waitUntil([] { return false; }, 400);
    // Over 400 ms the position may move at most 40 ms.
    EXPECT_NEAR(double(p.position()), double(at), 40.0); // stands still
    p.play(); // the page's own play does not end the hold
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(p.state(), MediaPipeline::State::Paused);
    p.setHeld(false);
    EXPECT_TRUE(waitUntil([&] { return p.state() == MediaPipeline::State::Playing; }));
}

TEST_F(MediaPipelineTest, StartsPausedWhenNotToldToPlay)
{
    MediaPipeline p;
    p.open(file("movie.avi"), m_box->videoWindow());
    // Without play, opening stops at Paused with the first picture decoded, so the size is known
    // and the position is 0.
    ASSERT_TRUE(waitUntil([&] { return p.state() == MediaPipeline::State::Paused; }));
    EXPECT_EQ(p.videoSize(), MediaTestFiles::movieSize()); // its first picture is ready
    EXPECT_EQ(p.position(), 0);
}

TEST_F(MediaPipelineTest, SoundAtItsGain)
{
    MediaPipeline p;
    p.open(file("music.mp3"), 0);
    p.setGain(0.5);
    EXPECT_DOUBLE_EQ(p.gain(), 0.5);
    // 3.0 is clamped to 1.0.
    p.setGain(3.0); // never louder than the file
    EXPECT_DOUBLE_EQ(p.gain(), 1.0);
}

TEST_F(MediaPipelineTest, PicturesComeBackFittedIntoTheBoxAsked)
{
    MediaPipeline p;
    int frames = 0;
    QObject::connect(&p, &MediaPipeline::frameChanged, [&frames] { ++frames; });
    p.setOutputSize(QSize(80, 80));
    p.openFrames(file("movie.webm"));
    p.play();
    ASSERT_TRUE(waitUntil([&] { return settled(p) && frames > 5; }));
    EXPECT_EQ(p.state(), MediaPipeline::State::Playing) << p.errorText().toStdString();
    EXPECT_TRUE(p.hasVideo());
    EXPECT_EQ(p.videoSinkName(), QStringLiteral("appsink"));
    // The movie's shape, no larger than the box.
    const QSize fitted = MediaTestFiles::movieSize().scaled(QSize(80, 80), Qt::KeepAspectRatio);
    EXPECT_TRUE(waitUntil([&] { return p.frame().size() == fitted; }, 3000))
        << p.frame().width() << "x" << p.frame().height();
}

// A playlist names what to fetch; no local file needs a server. Whatever the name of the file,
// as a movie or as music, nothing reaches the server the playlist names.
TEST_F(MediaPipelineTest, APlaylistReachesNoServer)
{
    // The listener records each request that reaches it, so any fetch from the playlists shows in
    // arrivals.
    LoopbackListener server;
    ASSERT_TRUE(server.ready());
    // An HLS playlist whose two segments are on the listener, a master playlist pointing at a
    // variant there, and a DASH manifest whose BaseURL is there.
    const QByteArray hls = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n"
                           "#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:2.0,\n" +
                           server.url("seg0.ts") + "\n#EXTINF:2.0,\n" + server.url("seg1.ts") +
                           "\n#EXT-X-ENDLIST\n";
    const QByteArray master =
        "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=100000\n" + server.url("low.m3u8") + "\n";
    const QByteArray dash =
        "<?xml version=\"1.0\"?>\n<MPD xmlns=\"urn:mpeg:dash:schema:mpd:2011\" type=\"static\" "
        "mediaPresentationDuration=\"PT4S\" minBufferTime=\"PT1S\" "
        "profiles=\"urn:mpeg:dash:profile:isoff-on-demand:2011\"><Period><AdaptationSet "
        "mimeType=\"video/mp4\"><Representation id=\"1\" bandwidth=\"100000\"><BaseURL>" +
        server.url("video.mp4") + "</BaseURL></Representation></AdaptationSet></Period></MPD>\n";
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"live.avi", hls},
        {"live.mp3", hls},
        {"master.wmv", master},
        {"manifest.mpg", dash},
    };
    for (const auto &c : cases) {
        const QString path = writeFile(c.name, c.bytes);
        // Output 0 draws into the box's window, 1 is sound only, and 2 hands frames to the test.
        for (const int output : {0, 1, 2}) {
            SCOPED_TRACE(std::string(c.name) + " output " + std::to_string(output));
            MediaPipeline p;
            if (output == 0)
                p.open(path, m_box->videoWindow());
            else if (output == 1)
                p.open(path, 0);
            else
                p.openFrames(path);
            p.play();
            // A fetch waiting for the server's answer keeps a pipeline from settling.
            EXPECT_TRUE(waitUntil([&] { return settled(p); }, 10000));
            EXPECT_EQ(p.state(), MediaPipeline::State::Failed);
            // A fetch started on the way would arrive within this.
            waitUntil([] { return false; }, 500);
            const QStringList arrived = server.arrivals();
            EXPECT_TRUE(arrived.isEmpty()) << arrived.join(QLatin1Char(';')).toStdString();
        }
    }
}
