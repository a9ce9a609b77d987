/*
 * Checks ThumbnailMaker::make on pictures written into a temporary folder: fitting to a square
 * bound, rejecting files that do not decode, and taking a JPEG's embedded EXIF preview when it is
 * large enough and shaped like the photo, turned by its orientation. Broken EXIF blocks go both to
 * ExifThumbnail::find directly and through make, which must fall back to decoding the photo. The
 * last test checks ThumbnailMaker::isPicture on paths alone.
 */
#include "browse/exifthumbnail.h"
#include "browse/thumbnailmaker.h"
#include "thumbnailfixtures.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ThumbnailFixtures;

namespace
{

class ThumbnailMakerTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;

    QString file(const char *name) const
    {
        return dir.path() + QLatin1Char('/') + QLatin1String(name);
    }

    static bool near(const QColor &a, const QColor &b)
    {
        // Each channel may differ by up to 11, absorbing the colour shift of JPEG encoding a flat
        // fill.
        return qAbs(a.red() - b.red()) < 12 && qAbs(a.green() - b.green()) < 12 &&
               qAbs(a.blue() - b.blue()) < 12;
    }

    static QColor middle(const QImage &image)
    {
        return image.pixelColor(image.width() / 2, image.height() / 2);
    }
};

} // namespace

TEST_F(ThumbnailMakerTest, PicturesAreScaledToFitAndSmallOnesKept)
{
    struct Case {
        const char *name;
        const char *format;
        QSize picture;
        int pixels;
        QSize thumbnail;
    };
    // The longer side is brought to pixels with the aspect kept: 1001x333 at 256 gives 256 * 333 /
    // 1001 = 85.2, delivered as 256x85. Pictures already inside the bound keep their size, so
    // nothing is enlarged.
    const Case cases[] = {
        {"wide.jpg", "jpg", QSize(1920, 1080), 128, QSize(128, 72)},
        {"wide-large.jpg", "jpg", QSize(1920, 1080), 256, QSize(256, 144)},
        {"tall.png", "png", QSize(300, 600), 128, QSize(64, 128)},
        {"odd.jpg", "jpg", QSize(1001, 333), 256, QSize(256, 85)},
        {"small.png", "png", QSize(100, 40), 128, QSize(100, 40)},
        {"small.jpg", "jpg", QSize(200, 150), 256, QSize(200, 150)},
    };
    for (const Case &c : cases) {
        const QString path = file(c.name);
        ASSERT_TRUE(writePicture(path, c.picture, QColor(200, 40, 90), c.format)) << c.name;
        const ThumbnailMaker::Result r = ThumbnailMaker::make(path, c.pixels);
        ASSERT_TRUE(r.ok) << c.name;
        EXPECT_EQ(r.image.size(), c.thumbnail) << c.name;
        EXPECT_EQ(r.pictureSize, c.picture) << c.name;
        EXPECT_TRUE(near(middle(r.image), QColor(200, 40, 90))) << c.name;
        // No EXIF block is written in these cases, so the result comes from decoding the picture
        // itself.
        EXPECT_FALSE(r.fromExif) << c.name;
    }
}

TEST_F(ThumbnailMakerTest, FilesThatAreNoPicturesMakeNone)
{
    ASSERT_TRUE(writeAll(file("text.jpg"), "hello"));
    ASSERT_TRUE(writeAll(file("empty.png"), ""));
    // A header that claims far more pixels than the program reads.
    QByteArray huge = encodeJpeg(QSize(16, 16), Qt::red);
    const qsizetype sof = huge.indexOf("\xff\xc0");
    ASSERT_GT(sof, 0);
    huge[sof + 5] = char(0xff), huge[sof + 6] = char(0xff), huge[sof + 7] = char(0xff),
               huge[sof + 8] = char(0xff);
    ASSERT_TRUE(writeAll(file("huge.jpg"), huge));
    // missing.jpg is never written, so a path with no file is covered too.
    for (const char *name : {"text.jpg", "empty.png", "missing.jpg", "huge.jpg"})
        EXPECT_FALSE(ThumbnailMaker::make(file(name), 128).ok) << name;
}

TEST_F(ThumbnailMakerTest, PhotosOwnPreviewServesWhenItIsLargeEnough)
{
    // The photo is red, its preview green: the colour tells which was used.
    const QByteArray photo = encodeJpeg(QSize(1600, 1200), Qt::red);
    struct Case {
        const char *what;
        QSize preview;
        int orientation;
        int pixels;
        bool fromPreview;
        QSize thumbnail;
    };
    // A preview serves only when its longer side reaches pixels and it has the photo's 4:3 shape:
    // 128x96 at 128 is just enough, 160x120 falls short at 256, and 160x90 is refused even at 64.
    const Case cases[] = {
        {"large enough", QSize(160, 120), 1, 128, true, QSize(128, 96)},
        {"just large enough", QSize(128, 96), 1, 128, true, QSize(128, 96)},
        {"too small for the size", QSize(160, 120), 1, 256, false, QSize(256, 192)},
        {"too small", QSize(120, 90), 1, 128, false, QSize(128, 96)},
        {"another aspect (bars)", QSize(160, 90), 1, 64, false, QSize(64, 48)},
        {"turned a quarter", QSize(160, 120), 6, 128, true, QSize(96, 128)},
        {"turned a quarter the other way", QSize(160, 120), 8, 128, true, QSize(96, 128)},
        {"upside down", QSize(160, 120), 3, 128, true, QSize(128, 96)},
    };
    for (const Case &c : cases) {
        ExifLayout layout;
        layout.orientation = c.orientation;
        const QString path = file("photo.jpg");
        ASSERT_TRUE(
            writeAll(path, withExif(photo, exifBlock(encodeJpeg(c.preview, Qt::green), layout))));
        const ThumbnailMaker::Result r = ThumbnailMaker::make(path, c.pixels);
        ASSERT_TRUE(r.ok) << c.what;
        EXPECT_EQ(r.fromExif, c.fromPreview) << c.what;
        EXPECT_EQ(r.image.size(), c.thumbnail) << c.what;
        EXPECT_TRUE(near(middle(r.image), c.fromPreview ? QColor(Qt::green) : QColor(Qt::red)))
            << c.what;
        // Orientation 5 and above swap width and height, so pictureSize reports the photo as it
        // stands upright.
        EXPECT_EQ(r.pictureSize, c.orientation >= 5 ? QSize(1200, 1600) : QSize(1600, 1200))
            << c.what;
    }
}

TEST_F(ThumbnailMakerTest, PreviewIsTurnedAsThePhoto)
{
    // A preview whose left half is black: turned a quarter clockwise the black lands on top.
    QImage preview(160, 120, QImage::Format_RGB32);
    preview.fill(Qt::white);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 80; ++x)
            preview.setPixel(x, y, qRgb(0, 0, 0));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // Quality 95 keeps the black and white halves distinct after compression.
    ASSERT_TRUE(preview.save(&buffer, "jpg", 95));
    ExifLayout layout;
    layout.orientation = 6;
    const QString path = file("turned.jpg");
    ASSERT_TRUE(
        writeAll(path, withExif(encodeJpeg(QSize(1600, 1200), Qt::red), exifBlock(jpeg, layout))));
    const ThumbnailMaker::Result r = ThumbnailMaker::make(path, 128);
    ASSERT_TRUE(r.fromExif);
    ASSERT_EQ(r.image.size(), QSize(96, 128));
    // With orientation 6 the result is 96x128 and its top rows are dark, its bottom rows light.
    EXPECT_LT(qGray(r.image.pixel(48, 10)), 60);
    EXPECT_GT(qGray(r.image.pixel(48, 118)), 200);
}

TEST_F(ThumbnailMakerTest, BrokenExifBlocksFallBackToThePhoto)
{
    const QByteArray photo = encodeJpeg(QSize(1600, 1200), Qt::red);
    const QByteArray preview = encodeJpeg(QSize(160, 120), Qt::green);
    struct Case {
        const char *what;
        QByteArray exif;
    };
    ExifLayout past;
    past.offsetShift = 100000;
    ExifLayout loop;
    loop.loop = true;
    ExifLayout wrap;
    wrap.offsetShift = qint64(0xffffffffu) - 68;
    QByteArray truncated = exifBlock(preview);
    truncated.truncate(40);
    // A preview of 200 bytes that are not JPEG data.
    QByteArray notJpeg = exifBlock(QByteArray(200, 'x'));
    const Case cases[] = {
        {"offset past the block", exifBlock(preview, past)},
        {"offset wraps around", exifBlock(preview, wrap)},
        {"second directory is the first", exifBlock(preview, loop)},
        {"cut short", truncated},
        {"preview is no JPEG", notJpeg},
        {"no TIFF header", QByteArray("Exif\0\0XX", 8)},
    };
    for (const Case &c : cases) {
        const QString path = file("broken-exif.jpg");
        ASSERT_TRUE(writeAll(path, withExif(photo, c.exif))) << c.what;
        // find must reject every block outright, and make still succeeds from the red photo.
        EXPECT_TRUE(ExifThumbnail::find(readAll(path)).isEmpty()) << c.what;
        const ThumbnailMaker::Result r = ThumbnailMaker::make(path, 128);
        ASSERT_TRUE(r.ok) << c.what;
        EXPECT_FALSE(r.fromExif) << c.what;
        EXPECT_TRUE(near(middle(r.image), Qt::red)) << c.what;
    }
    // Big-endian blocks are read as well.
    ExifLayout motorola;
    motorola.bigEndian = true;
    // A well-formed big-endian block yields the preview bytes unchanged.
    EXPECT_EQ(ExifThumbnail::find(withExif(photo, exifBlock(preview, motorola))), preview);
}

TEST(ThumbnailMakerKinds, PicturesAreTheProgramsPictureExtensionsInAnyCase)
{
    for (const char *path : {"/p/a.jpg", "/p/a.JPG", "/p/a.Jpg", "/p/a.png", "/p/a.gif", "/p/a.bmp",
                             "/p/a.pcx", "/p/a.tga", "/p/x.y.tif", "/p/a.ico"})
        EXPECT_TRUE(ThumbnailMaker::isPicture(QString::fromLatin1(path))) << path;
    for (const char *path : {"/p/a.htm", "/p/a.txt", "/p/a.avi", "/p/jpg", "/p/a.jpg.txt", "/p/a."})
        EXPECT_FALSE(ThumbnailMaker::isPicture(QString::fromLatin1(path))) << path;
}
