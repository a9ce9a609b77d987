// Files of a few bytes whose headers claim huge pictures: every reader refuses them by the
// header, and does so without the memory the picture would take.
#include "hugepictures.h"

#include "imaging/batch/pictureconversion.h"
#include "imaging/batch/picturedecoder.h"
#include "imaging/picturelimit.h"
#include "imaging/pictureloader.h"
#include "wallpaper/wallpaperpicture.h"

#include "tests/support/memoryceiling.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace
{

// The child's address space is capped well above the budget, so a reader that does reserve a
// huge picture shows in the peak instead of failing quietly.
bool holdsWithin(qint64 megabytes, const std::function<bool()> &check)
{
    return MemoryCeiling::holdsWithin(megabytes, check, 2048);
}

struct Huge {
    const char *name;
    std::function<QByteArray()> bytes;
    QSize claimed;
    // A preview decodes it straight at an eighth of its size, small enough to be read.
    bool previewScaled = false;
};

const Huge hugeFiles[] = {
    {"tiny.gif", HugePictures::tinyGif, HugePictures::tinyGifSize()},
    {"30000x20000.jpg", [] { return HugePictures::jpegClaiming(QSize(30000, 20000)); },
     QSize(30000, 20000), true},
    {"65000x65000.jpg", [] { return HugePictures::jpegClaiming(QSize(65000, 65000)); },
     QSize(65000, 65000)},
    {"16000x16000.png", [] { return HugePictures::blackPng(QSize(16000, 16000)); },
     QSize(16000, 16000)},
};

void PrintTo(const Huge &huge, std::ostream *out)
{
    *out << huge.name;
}

class PictureLimitTest : public ::testing::TestWithParam<Huge>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = HugePictures::write(dir.path(), QString::fromLatin1(GetParam().name),
                                   GetParam().bytes());
        ASSERT_FALSE(path.isEmpty());
        // The program's own setting for every reader, as Brenvik makes it.
        QImageReader::setAllocationLimit(PictureLimit::readerAllocationLimit());
    }

    QTemporaryDir dir;
    QString path;
};

// Far below what any of these pictures would take, far above what refusing it takes.
constexpr qint64 RefusalMegabytes = 150;

TEST_P(PictureLimitTest, PreviewRefusesByTheHeader)
{
    const QSize claimed = GetParam().claimed;
    const QString file = path;
    const bool scaled = GetParam().previewScaled;
    EXPECT_TRUE(holdsWithin(RefusalMegabytes, [&] {
        const PictureLoader::Result r = PictureLoader::load(file, QSize(1920, 1080));
        if (scaled) // read at a reduced size, never whole
            return r.status != PictureLoader::Status::TooLarge && r.image.width() <= 1920 &&
                   r.image.height() <= 1080;
        return r.status == PictureLoader::Status::TooLarge && r.pictureSize == claimed &&
               r.image.isNull();
    }));
}

TEST_P(PictureLimitTest, ViewerRefusesByTheHeader)
{
    const QSize claimed = GetParam().claimed;
    const QString file = path;
    EXPECT_TRUE(holdsWithin(RefusalMegabytes, [&] {
        const PictureLoader::Result r = PictureLoader::load(file);
        return r.status == PictureLoader::Status::TooLarge && r.pictureSize == claimed;
    }));
}

TEST_P(PictureLimitTest, BatchDecoderRefusesByTheHeader)
{
    const QSize claimed = GetParam().claimed;
    const QString file = path;
    EXPECT_TRUE(holdsWithin(RefusalMegabytes, [&] {
        const PictureDecoder::Result r = PictureDecoder::decode(file);
        return r.status == PictureDecoder::Status::TooLarge && r.pictureSize == claimed;
    }));
}

TEST_P(PictureLimitTest, ConversionFailsWithTheOpenErrorAndWritesNothing)
{
    const QString file = path;
    EXPECT_TRUE(holdsWithin(RefusalMegabytes, [&] {
        PictureConversion conversion;
        const PictureConversion::Outcome outcome =
            conversion.run({file}, QStringLiteral("_s"), JpegOptions(), std::nullopt);
        return outcome.failure == PictureConversion::Failure::Unreadable && outcome.written == 0 &&
               outcome.failedPath == file;
    }));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

TEST_P(PictureLimitTest, StaticWallpaperRefusesByTheHeader)
{
    const QString file = path;
    EXPECT_TRUE(
        holdsWithin(RefusalMegabytes, [&] { return WallpaperPicture::load(file).isNull(); }));
}

INSTANTIATE_TEST_SUITE_P(HugeHeaders, PictureLimitTest, ::testing::ValuesIn(hugeFiles),
                         [](const auto &info) {
                             std::string name = info.param.name;
                             for (char &c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// A photo just at the limit is still read, and its preview stays small: JPEG decodes at the size
// the preview shows.
TEST(PictureLimit, PhotoAtTheLimitIsPreviewedWithinTheBudget)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QSize size(12000, 10000);
    ASSERT_EQ(qint64(size.width()) * size.height(), PictureLimit::MaxPixels);
    const QString jpeg = HugePictures::write(dir.path(), QStringLiteral("limit.jpg"),
                                             HugePictures::jpegClaiming(size));
    ASSERT_FALSE(jpeg.isEmpty());
    QImageReader::setAllocationLimit(PictureLimit::readerAllocationLimit());
    EXPECT_TRUE(holdsWithin(400, [&] {
        const PictureLoader::Result r = PictureLoader::load(jpeg, QSize(1920, 1080));
        return r.status == PictureLoader::Status::Ok && r.pictureSize == size &&
               r.image.width() <= 1920 && r.image.height() <= 1080;
    }));
    const QSize over(12000, 10001);
    const QString larger = HugePictures::write(dir.path(), QStringLiteral("over.jpg"),
                                               HugePictures::jpegClaiming(over));
    EXPECT_EQ(PictureLoader::load(larger).status, PictureLoader::Status::TooLarge);
}

// A header that claims no pixels at all names no picture; it is not one too large to show.
TEST(PictureLimit, HeaderOfNoPixelsIsNoPicture)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A GIF whose screen is 24888 x 0 and whose one frame is 128 x 0.
    const QByteArray gif = QByteArray::fromHex("474946383961386100000300032cf000000080000000"
                                               "0021f90400000000002c000000000300030000020"
                                               "3d4847f3b");
    const QString file = dir.filePath(QStringLiteral("flat.gif"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(gif);
    f.close();
    for (const QSize limit : {QSize(1920, 1080), QSize()})
        EXPECT_EQ(PictureLoader::load(file, limit).status, PictureLoader::Status::NotAPicture);
}

} // namespace
