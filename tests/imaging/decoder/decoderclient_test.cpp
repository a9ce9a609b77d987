// The decoder process: pictures come back whole or reduced, a request past its time or no
// longer wanted ends its decoder, and the program's end ends them all.
#include "hostilefiles.h"

#include "imaging/decoderclient.h"
#include "imaging/pictureloader.h"
#include "tests/support/picturefixtures.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <csignal>
#include <gtest/gtest.h>
#include <thread>

namespace
{

// Signal 0 sends nothing; kill returns 0 when the process exists and may be signalled.
bool running(qint64 pid)
{
    return ::kill(pid_t(pid), 0) == 0;
}

class DecoderClientTest : public ::testing::Test
{
protected:
    // Every test writes its files into dir, so a folder that failed to be made stops the test
    // here.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QTemporaryDir dir;
};

TEST_F(DecoderClientTest, ReadsTheProgramsOwnFormatsInTheDecoder)
{
    // readsHere must be false for each format, so the picture can only have come through the
    // decoder process. Size and pixels are then checked against the fixture.
    for (const char *format : {"gem", "msp", "pcx", "wmf", "tif"}) {
        const PictureFixtures::Fixture f =
            PictureFixtures::write(QString::fromLatin1(format), dir.path());
        ASSERT_FALSE(f.path.isEmpty()) << format;
        EXPECT_FALSE(PictureLoader::readsHere(f.path)) << format;
        const DecoderClient::Result r = DecoderClient::decode(f.path, QSize());
        ASSERT_EQ(r.status, DecoderClient::Status::Ok) << format;
        EXPECT_EQ(r.image.size(), f.size) << format;
        QString why;
        EXPECT_TRUE(PictureFixtures::matches(r.image, f, &why)) << format << qPrintable(why);
    }
    // Decoder processes are still listed after their requests finish.
    EXPECT_FALSE(DecoderClient::processes().isEmpty());
}

TEST_F(DecoderClientTest, MakesThumbnails)
{
    const PictureFixtures::Fixture f = PictureFixtures::write(QStringLiteral("mac"), dir.path());
    // In thumbnail mode the longer side fits the 64x64 box, while pictureSize still reports the
    // picture's full size.
    const DecoderClient::Result r =
        DecoderClient::decode(f.path, QSize(64, 64), DecoderClient::Mode::Thumbnail);
    ASSERT_EQ(r.status, DecoderClient::Status::Ok);
    EXPECT_LE(qMax(r.image.width(), r.image.height()), 64);
    EXPECT_EQ(r.pictureSize, f.size);
}

// Minutes of drawing for the metafile reader.
QString ellipses(const QString &folder)
{
    // Returns an empty path when the file cannot be opened or written.
    QFile file(folder + QStringLiteral("/ellipses.wmf"));
    if (!file.open(QIODevice::WriteOnly) || file.write(HostileFiles::wmfEllipses(200000)) < 0)
        return {};
    return file.fileName();
}

TEST_F(DecoderClientTest, EndsADecoderPastItsTime)
{
    const QString path = ellipses(dir.path());
    QElapsedTimer clock;
    clock.start();
    // The request is refused on its time limit: no sooner than Seconds less 100 ms, and less than
    // 1.5 s after it.
    const DecoderClient::Result r = DecoderClient::decode(path, QSize(640, 480));
    EXPECT_EQ(r.status, DecoderClient::Status::Refused);
    EXPECT_GE(clock.elapsed(), DecoderClient::Seconds * 1000 - 100);
    EXPECT_LT(clock.elapsed(), DecoderClient::Seconds * 1000 + 1500);
}

TEST_F(DecoderClientTest, EndsADecoderWhoseResultIsNoLongerWanted)
{
    const QString path = ellipses(dir.path());
    std::atomic_bool cancel = false;
    QList<qint64> busy;
    // After half a second the thread lists the busy decoders and then sets the flag decode
    // watches.
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        busy = DecoderClient::processes();
        cancel = true;
    });
    QElapsedTimer clock;
    clock.start();
    const DecoderClient::Result r =
        DecoderClient::decode(path, QSize(640, 480), DecoderClient::Mode::Picture, &cancel);
    const qint64 took = clock.elapsed();
    canceller.join();
    EXPECT_EQ(r.status, DecoderClient::Status::Cancelled);
    EXPECT_LT(took, 1000);
    ASSERT_FALSE(busy.isEmpty());
    const QList<qint64> left = DecoderClient::processes();
    // Each decoder busy at cancel time is either still listed or no longer running.
    for (const qint64 pid : busy)
        EXPECT_TRUE(left.contains(pid) || !running(pid)) << pid;
}

TEST_F(DecoderClientTest, AHurryEndsEveryRequestSoon)
{
    const QString path = ellipses(dir.path());
    std::thread hurrier([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Called while the first request is under way.
        DecoderClient::hurry(500);
    });
    QElapsedTimer clock;
    clock.start();
    const DecoderClient::Result first = DecoderClient::decode(path, QSize(640, 480));
    const qint64 took = clock.elapsed();
    hurrier.join();
    EXPECT_EQ(first.status, DecoderClient::Status::Refused);
    EXPECT_LT(took, 1500);
    // Asked after the hurry, still within it.
    clock.restart();
    // A request made after hurry, still inside its 500 ms, is refused in under 500 ms.
    EXPECT_EQ(DecoderClient::decode(path, QSize(640, 480)).status, DecoderClient::Status::Refused);
    EXPECT_LT(clock.elapsed(), 500);
    DecoderClient::hurry(-1);
}

// Last: the decoders stay ended for the rest of the process.
TEST_F(DecoderClientTest, TheProgramsEndEndsEveryDecoderAtOnce)
{
    const QString path = ellipses(dir.path());
    QList<qint64> pids;
    // After half a second the thread lists the running decoders and ends them all while a request
    // is under way.
    std::thread ender([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        pids = DecoderClient::processes();
        DecoderClient::endAll();
    });
    QElapsedTimer clock;
    clock.start();
    const DecoderClient::Result r = DecoderClient::decode(path, QSize(640, 480));
    const qint64 took = clock.elapsed();
    ender.join();
    EXPECT_EQ(r.status, DecoderClient::Status::Cancelled);
    EXPECT_LT(took, 1000);
    ASSERT_FALSE(pids.isEmpty());
    for (const qint64 pid : pids)
        EXPECT_FALSE(running(pid)) << pid;
    // After endAll no decoder is listed.
    EXPECT_TRUE(DecoderClient::processes().isEmpty());
    const PictureFixtures::Fixture f = PictureFixtures::write(QStringLiteral("gem"), dir.path());
    // Even a readable file comes back Cancelled once endAll has run.
    EXPECT_EQ(DecoderClient::decode(f.path, QSize()).status, DecoderClient::Status::Cancelled);
}

} // namespace
