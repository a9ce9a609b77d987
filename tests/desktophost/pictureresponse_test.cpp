/*
 * Tests PictureResponse::make, which turns a picture file and a target box into a status, a
 * content type and a body. Each test makes its files in its own temporary folder: with Qt's
 * writers, as raw bytes, or with libjpeg for sizes too large to hold in memory. The body is
 * decoded back with Qt to check its size and colour. SetUp caps Qt's image allocation, so a huge
 * picture must be decoded at a reduced size or refused.
 */
#include "desktophost/pictureresponse.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <vector>

using velisto::desktophost::PictureResponse;

namespace
{

// A grey JPEG of any size, written a row at a time so the test never holds the picture.
bool writeGreyJpeg(const QString &path, int width, int height)
{
    FILE *out = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!out)
        return false;
    // Errors inside libjpeg go to its standard handler, not to this return value, which is false
    // only when the file cannot be opened.
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr error{};
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, out);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 1;
    cinfo.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 10, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // One row of value 200, fed again for every scanline, is all the memory the picture needs;
    // quality 10 keeps even a 20000 x 20000 file small.
    std::vector<JSAMPLE> row(std::size_t(width), 200);
    JSAMPROW rows[1] = {row.data()};
    while (cinfo.next_scanline < cinfo.image_height)
        jpeg_write_scanlines(&cinfo, rows, 1);
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(out);
    return true;
}

class PictureResponseTest : public testing::Test
{
protected:
    // The limit is in megabytes. A 20000 x 20000 picture at 4 bytes a pixel is 1.6 GB, far past
    // 256, while a 2500 x 2500 eighth-size decode is about 25 MB.
    void SetUp() override { QImageReader::setAllocationLimit(256); }

    QString save(const QString &name, QSize size, const char *format, QColor colour = Qt::red)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = m_dir.path() + QLatin1Char('/') + name;
        QImageWriter writer(path, format);
        // A failed write is reported, but the path is still returned, so the case goes on and
        // fails on its status.
        EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
        return path;
    }

    QString writeBytes(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.path() + QLatin1Char('/') + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    static QImage decode(const PictureResponse &r)
    {
        QImage image;
        image.loadFromData(r.body());
        return image;
    }

    QTemporaryDir m_dir;
};

// Larger pictures come back scaled down to fit the area, aspect kept; smaller ones keep their
// size (never scaled up). Formats Chromium cannot read come back as PNG.
TEST_F(PictureResponseTest, ScalesDownToTheAreaNeverUp)
{
    // Worked sizes: 1600 x 1200 in a 400 x 400 box scales by a quarter to 400 x 300, and 1000 x
    // 500 in 300 x 300 becomes 300 x 150. An empty box keeps the picture's size, and only the
    // small JPEG keeps its own type.
    const struct {
        const char *name;
        const char *format;
        QSize size;
        QSize box;
        QSize expected;
        const char *type;
    } cases[] = {
        {"big.jpg", "jpeg", QSize(1600, 1200), QSize(400, 400), QSize(400, 300), "image/png"},
        {"big.bmp", "bmp", QSize(1000, 500), QSize(300, 300), QSize(300, 150), "image/png"},
        {"small.bmp", "bmp", QSize(64, 32), QSize(640, 480), QSize(64, 32), "image/png"},
        {"small.tga", "tga", QSize(20, 10), QSize(640, 480), QSize(20, 10), "image/png"},
        {"small.png", "png", QSize(64, 48), QSize(640, 480), QSize(64, 48), "image/png"},
        {"small.jpg", "jpeg", QSize(64, 48), QSize(640, 480), QSize(64, 48), "image/jpeg"},
        {"nobox.bmp", "bmp", QSize(30, 20), QSize(), QSize(30, 20), "image/png"},
    };
    for (const auto &c : cases) {
        // Formats this Qt build cannot write are skipped without a failure.
        if (!QImageWriter::supportedImageFormats().contains(c.format))
            continue;
        const PictureResponse r =
            PictureResponse::make(save(QString::fromLatin1(c.name), c.size, c.format), c.box);
        ASSERT_EQ(r.status(), PictureResponse::Status::Ok) << c.name;
        EXPECT_EQ(r.contentType(), QByteArray(c.type)) << c.name;
        const QImage image = decode(r);
        EXPECT_EQ(image.size(), c.expected) << c.name;
        // The centre must stay red within 4 levels, which allows for JPEG compression.
        EXPECT_NEAR(image.pixelColor(image.width() / 2, image.height() / 2).red(), 255, 4)
            << c.name;
    }
}

TEST_F(PictureResponseTest, FailuresAreTold)
{
    EXPECT_EQ(
        PictureResponse::make(m_dir.path() + QStringLiteral("/none.jpg"), QSize(64, 64)).status(),
        PictureResponse::Status::Missing);
    // A folder's path counts as missing, just like a path that does not exist.
    EXPECT_EQ(PictureResponse::make(m_dir.path(), QSize(64, 64)).status(),
              PictureResponse::Status::Missing);
    EXPECT_EQ(
        PictureResponse::make(writeBytes(QStringLiteral("empty.jpg"), {}), QSize(64, 64)).status(),
        PictureResponse::Status::NotAPicture);
    EXPECT_EQ(PictureResponse::make(writeBytes(QStringLiteral("text.jpg"), "not a picture at all"),
                                    QSize(64, 64))
                  .status(),
              PictureResponse::Status::NotAPicture);
    // A JPEG header that promises more than the file holds.
    QByteArray broken;
    {
        QBuffer b(&broken);
        b.open(QIODevice::WriteOnly);
        QImage image(200, 200, QImage::Format_RGB32);
        image.fill(Qt::blue);
        image.save(&b, "jpeg");
    }
    broken.truncate(broken.size() / 3);
    const PictureResponse cut =
        PictureResponse::make(writeBytes(QStringLiteral("cut.jpg"), broken), QSize(64, 64));
    // A decoder may return the part it could read, so either status passes; any other status
    // fails.
    EXPECT_TRUE(cut.status() == PictureResponse::Status::Ok ||
                cut.status() == PictureResponse::Status::NotAPicture);
}

// A 20,000 x 20,000 picture: a format that decodes straight at a smaller size is shown scaled;
// one that would need all 1.6 GB of pixels first is refused.
TEST_F(PictureResponseTest, HugePicturesNeverDecodeWhole)
{
    // A BMP header for 20000 x 20000 at 24 bits, without its pixels.
    QByteArray bmp(54, '\0');
    // Writes v little-endian into the four bytes starting at offset at.
    const auto put32 = [&bmp](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            bmp[at + i] = char((v >> (8 * i)) & 0xff);
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    // 54 + 20000 x 20000 x 3 is 1,200,000,054, which fits in a quint32.
    put32(2, 54 + 20000u * 20000u * 3u);
    put32(10, 54);
    put32(14, 40);
    put32(18, 20000);
    put32(22, 20000);
    bmp[26] = 1;
    bmp[28] = 24;
    const PictureResponse r =
        PictureResponse::make(writeBytes(QStringLiteral("huge.bmp"), bmp), QSize(640, 480));
    // Any status but Ok passes, so a refusal and a not-a-picture answer both count.
    EXPECT_NE(r.status(), PictureResponse::Status::Ok);

    // A real 20000 x 20000 JPEG decodes at an eighth of its size, then to the area.
    const QString jpeg = m_dir.path() + QStringLiteral("/huge.jpg");
    ASSERT_TRUE(writeGreyJpeg(jpeg, 20000, 20000));
    const PictureResponse scaled = PictureResponse::make(jpeg, QSize(640, 480));
    ASSERT_EQ(scaled.status(), PictureResponse::Status::Ok);
    // The 2500 x 2500 eighth-size decode, fitted into 640 x 480 with its aspect kept, becomes 480
    // x 480.
    EXPECT_EQ(decode(scaled).size(), QSize(480, 480));
}

} // namespace
