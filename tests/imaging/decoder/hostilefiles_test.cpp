// Files that once took the program down, read by every part that reads pictures: each ends
// within a few seconds, and neither the program nor its decoder grows by more than a reduced
// picture needs (or, where the picture is held at its own size, than the largest picture
// needs), whatever the file claims or holds.
#include "hostilefiles.h"
#include "hugepictures.h"

#include "desktophost/pictureresponse.h"
#include "imaging/batch/picturedecoder.h"
#include "imaging/decoderclient.h"
#include "imaging/picturelimit.h"
#include "imaging/pictureloader.h"
#include "search/sizefilter.h"
#include "wallpaper/wallpaperpicture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace
{

constexpr qint64 BudgetMegabytes = 300;
constexpr int BudgetSeconds = 10;

struct Hostile {
    const char *name;
    std::function<QString(const QString &folder)> write;
};

QString written(const QString &folder, const char *name, const QByteArray &bytes)
{
    return HugePictures::write(folder, QString::fromLatin1(name), bytes);
}

const Hostile hostileFiles[] = {
    {"limit.gem",
     [](const QString &f) {
         return written(f, "limit.gem", HostileFiles::gemClaiming(QSize(10000, 12000)));
     }},
    {"limit.dib",
     [](const QString &f) {
         return written(f, "limit.dib", HostileFiles::dibClaiming(QSize(10000, 12000)));
     }},
    {"limit.iff",
     [](const QString &f) {
         return written(f, "limit.iff", HostileFiles::ilbmClaiming(QSize(10000, 12000)));
     }},
    {"gigabyte.jpg",
     [](const QString &f) { return HostileFiles::sparse(f, "gigabyte.jpg", 1000); }},
    {"gigabyte.tga",
     [](const QString &f) { return HostileFiles::sparse(f, "gigabyte.tga", 1000); }},
    {"ellipses.wmf",
     [](const QString &f) {
         return written(f, "ellipses.wmf", HostileFiles::wmfEllipses(200000));
     }},
    {"pipe.jpg", [](const QString &f) { return HostileFiles::fifo(f, "pipe.jpg"); }},
    {"pipe.gem", [](const QString &f) { return HostileFiles::fifo(f, "pipe.gem"); }},
    {"slow.gif", [](const QString &f) { return written(f, "slow.gif", HugePictures::slowGif()); }},
};

void PrintTo(const Hostile &hostile, std::ostream *out)
{
    *out << hostile.name;
}

// The parts that read pictures, each as it reads them: first those that ask for a reduced
// picture, then those that hold it at its own size (as large as the picture limit allows).
struct Reader {
    const char *name;
    std::function<void(const QString &)> read;
    bool whole = false;
};

const Reader readers[] = {
    {"preview", [](const QString &p) { PictureLoader::load(p, QSize(1280, 1024)); }},
    {"thumbnail",
     [](const QString &p) {
         DecoderClient::decode(p, QSize(256, 256), DecoderClient::Mode::Thumbnail);
     }},
    {"desktop host",
     [](const QString &p) { velisto::desktophost::PictureResponse::make(p, QSize(1280, 1024)); }},
    {"size filter", [](const QString &p) { SizeFilter::measure(p); }},
    {"viewer", [](const QString &p) { PictureLoader::load(p); }, true},
    {"static apply", [](const QString &p) { WallpaperPicture::load(p); }, true},
    {"batch",
     [](const QString &p) { PictureDecoder::decode(p, [](QSize) { return QSize(800, 600); }); },
     true},
};

// What holding a picture of the largest size at four bytes a pixel takes.
constexpr qint64 WholePictureMegabytes = (PictureLimit::MaxPixels * 4) >> 20;

qint64 peakMegabytes(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss / 1024;
}

// The largest peak of the decoders still running (those ended count among the children).
qint64 decoderPeakMegabytes()
{
    qint64 peak = peakMegabytes(RUSAGE_CHILDREN);
    for (const qint64 pid : DecoderClient::processes()) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                peak = qMax(peak, line.mid(6).trimmed().split(' ').value(0).toLongLong() / 1024);
    }
    return peak;
}

class HostileFilesTest : public ::testing::TestWithParam<Hostile>
{
protected:
    // The program's own setting for every reader, as Brenvik makes it.
    void SetUp() override
    {
        QImageReader::setAllocationLimit(PictureLimit::readerAllocationLimit());
    }
};

TEST_P(HostileFilesTest, EveryReaderEndsSoonWithinTheMemoryBudget)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = GetParam().write(dir.path());
    ASSERT_FALSE(path.isEmpty());
    for (const Reader &reader : readers) {
        const qint64 before = peakMegabytes(RUSAGE_SELF);
        QElapsedTimer clock;
        clock.start();
        // A reader that hangs is left behind rather than waited for.
        auto *done = new std::future<void>(
            std::async(std::launch::async, [&reader, path] { reader.read(path); }));
        const bool ended =
            done->wait_for(std::chrono::seconds(BudgetSeconds)) == std::future_status::ready;
        const qint64 took = clock.elapsed();
        if (ended)
            delete done;
        else
            HostileFiles::release(path);
        EXPECT_TRUE(ended) << reader.name << " still reading after " << BudgetSeconds << " s";
        EXPECT_LT(took, BudgetSeconds * 1000) << reader.name;
        const qint64 budget = BudgetMegabytes + (reader.whole ? WholePictureMegabytes : 0);
        EXPECT_LT(peakMegabytes(RUSAGE_SELF) - before, budget) << reader.name;
        EXPECT_LT(decoderPeakMegabytes(), budget) << reader.name;
        if (!ended)
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, HostileFilesTest, ::testing::ValuesIn(hostileFiles));

// The program's own formats decode straight at the size asked: a picture as large as the limit
// allows shows in the preview and as a thumbnail, well within the budget.
TEST(ReducedDecodingTest, AtLimitPicturesOfTheOwnFormatsShowReduced)
{
    QImageReader::setAllocationLimit(PictureLimit::readerAllocationLimit());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QSize claimed(10000, 12000);
    for (const Hostile &file : hostileFiles) {
        if (!QByteArray(file.name).startsWith("limit."))
            continue;
        const QString path = file.write(dir.path());
        const qint64 before = peakMegabytes(RUSAGE_SELF);
        const PictureLoader::Result preview = PictureLoader::load(path, QSize(1280, 1024));
        ASSERT_EQ(preview.status, PictureLoader::Status::Ok) << file.name;
        EXPECT_EQ(preview.pictureSize, claimed) << file.name;
        EXPECT_EQ(preview.image.size(), claimed.scaled(1280, 1024, Qt::KeepAspectRatio))
            << file.name;
        const DecoderClient::Result thumbnail =
            DecoderClient::decode(path, QSize(256, 256), DecoderClient::Mode::Thumbnail);
        ASSERT_EQ(thumbnail.status, DecoderClient::Status::Ok) << file.name;
        EXPECT_EQ(thumbnail.image.size(), claimed.scaled(256, 256, Qt::KeepAspectRatio))
            << file.name;
        EXPECT_EQ(thumbnail.pictureSize, claimed) << file.name;
        EXPECT_LT(peakMegabytes(RUSAGE_SELF) - before, BudgetMegabytes) << file.name;
        EXPECT_LT(decoderPeakMegabytes(), BudgetMegabytes) << file.name;
    }
}

} // namespace
