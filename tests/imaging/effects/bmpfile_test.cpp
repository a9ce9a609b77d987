/*
 * Tests velisto::BmpFile against Qt's image reader and writer: pictures it writes must read back
 * unchanged through both, files Qt writes must read through it the same as through Qt, and
 * non-pictures or missing files read as null. readWithQt converts Qt's result to RGB32 so every
 * comparison uses one format.
 */
#include "imaging/effects/bmpfile.h"
#include "testpictures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

using velisto::BmpFile;

namespace
{

QImage readWithQt(const QString &path)
{
    return QImageReader(path).read().convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(BmpFile, RoundTripsEveryRowPadding)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = QDir(dir.path()).filePath("Invert.bmp");
    // Widths 1 to 5 need 1, 2, 3, 0 and 1 bytes of padding a row.
    for (int width = 1; width <= 5; ++width)
        for (int height : {1, 2, 7}) {
            // The seed is made from the size, so each case gets its own pixels.
            const QImage picture =
                TestPictures::random(width, height, quint32(width * 10 + height));
            ASSERT_TRUE(BmpFile::write(picture, path));
            EXPECT_EQ(BmpFile::read(path), picture) << width << "x" << height;
            // Any other reader sees the same picture.
            EXPECT_EQ(readWithQt(path), picture) << width << "x" << height;
        }
}

TEST(BmpFile, ReadsBmpFilesWrittenElsewhere)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QImage picture = TestPictures::random(6, 5, 3);
    const struct {
        const char *what;
        QImage written;
    } cases[] = {
        {"24-bit", picture},
        {"32-bit", picture.convertToFormat(QImage::Format_ARGB32)},
        {"palette", picture.convertToFormat(QImage::Format_Indexed8)},
    };
    for (const auto &c : cases) {
        const QString path = QDir(dir.path()).filePath(QString("%1.bmp").arg(c.what));
        // BmpFile is compared with what Qt reads back, not with c.written, since the palette
        // conversion may change colours.
        ASSERT_TRUE(QImageWriter(path, "bmp").write(c.written)) << c.what;
        EXPECT_EQ(BmpFile::read(path), readWithQt(path)) << c.what;
    }
}

TEST(BmpFile, NotAPictureReadsAsNull)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = QDir(dir.path()).filePath("Invert.bmp");
    // A bare signature, plain text and a signature followed by 60 bytes of 0xff must all be
    // refused instead of read.
    for (const QByteArray &bytes : {QByteArray("BM"), QByteArray("not a picture at all"),
                                    QByteArray("BM") + QByteArray(60, '\xff')}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        EXPECT_TRUE(BmpFile::read(path).isNull());
    }
    // A file that does not exist reads as null too.
    EXPECT_TRUE(BmpFile::read(QDir(dir.path()).filePath("missing.bmp")).isNull());
}
