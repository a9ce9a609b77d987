/*
 * Checks WallpaperPicture::load and BitmapFile::write against pictures made by the TestPictures
 * helpers inside a temporary folder that each fixture gets for itself. Loading is compared with
 * Qt's own reader over several formats and file names, and every input that is no picture must
 * give a null image. The bitmap tests read the written bytes back, checking the header fields, row
 * order and padding. They also check that a write that fails leaves no file behind and does not
 * disturb what already stands at the path.
 */
#include "testpictures.h"
#include "wallpaper/bitmapfile.h"
#include "wallpaper/wallpaperpicture.h"

#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace
{

class WallpaperPictureTest : public testing::Test
{
protected:
    // Joins a name under the fixture's temporary folder, which is deleted with the fixture, so
    // each test starts from an empty folder.
    QString file(const char *name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    QTemporaryDir m_dir;
};

// Every format the program offers reads the same pixels as Qt's own reader gives.
TEST_F(WallpaperPictureTest, ReadsPictureFormats)
{
    const QImage source = TestPictures::halves(QSize(37, 21), QColor(200, 30, 10), Qt::cyan);
    const struct {
        const char *name;
        const char *format;
    } cases[] = {{"a.jpg", "JPG"},
                 {"b.png", "PNG"},
                 {"c.bmp", "BMP"},
                 {"秋天.jpeg", "JPG"},
                 {"jpeg-named.png", "JPG"}};
    // The cases include a non-ASCII name and a file named .png that holds JPEG data, so loading
    // has to go by the content rather than the extension.
    for (const auto &c : cases) {
        const QString path = TestPictures::save(source, file(c.name), c.format);
        const QImage loaded = WallpaperPicture::load(path);
        ASSERT_FALSE(loaded.isNull()) << c.name;
        EXPECT_EQ(loaded.format(), QImage::Format_BGR888);
        // A difference of 1 per channel is allowed for rounding between the two decoders.
        EXPECT_LE(TestPictures::maxDifference(loaded, QImageReader(path).read()), 1) << c.name;
    }
}

TEST_F(WallpaperPictureTest, RefusesWhatIsNoPicture)
{
    const QString jpeg = TestPictures::save(
        TestPictures::halves(QSize(300, 200), Qt::red, Qt::blue), file("whole.jpg"), "JPG");
    // A missing file, a cut JPEG, a JPEG start marker with nothing after it, random bytes, a movie
    // header, an empty file and a folder must all load as null.
    const QString cases[] = {
        file("missing.jpg"),
        TestPictures::truncated(jpeg, file("cut.jpg")),
        TestPictures::bytes(QByteArray("\xFF\xD8\xFF\xE0 no more", 12), file("header-only.jpg")),
        TestPictures::bytes(QByteArray(4000, 'x'), file("noise.jpg")),
        TestPictures::bytes("FWS\x06", file("movie.swf")),
        TestPictures::bytes(QByteArray(), file("empty.png")),
        m_dir.path(),
    };
    for (const QString &path : cases)
        EXPECT_TRUE(WallpaperPicture::load(path).isNull()) << path.toStdString();
}

// The bitmap is the 24-bit Windows form: header fields, bottom-up rows padded to four bytes,
// and the same pixels read back.
TEST_F(WallpaperPictureTest, BitmapFileLayout)
{
    for (const int width : {1, 2, 3, 4, 37}) {
        const QImage source =
            TestPictures::halves(QSize(width, 5), QColor(1, 2, 3), QColor(250, 128, 7));
        QImage marked = source;
        marked.setPixel(0, 0, qRgb(9, 99, 199)); // top left shows which way the rows go
        const QString path = file("w.bmp");
        ASSERT_TRUE(BitmapFile::write(path, marked));

        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // Each row is padded to a multiple of four bytes: width 1 gives 3 bytes padded to 4, and
        // width 37 gives 111 bytes padded to 112.
        const int stride = (width * 3 + 3) / 4 * 4;
        const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
        const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
        // 54 bytes of headers are the 14-byte file header plus the 40-byte info header, followed
        // by five padded rows.
        ASSERT_EQ(bytes.size(), 54 + stride * 5);
        EXPECT_EQ(bytes.left(2), QByteArray("BM"));
        EXPECT_EQ(u32(2), quint32(bytes.size()));
        EXPECT_EQ(u32(10), 54u);
        EXPECT_EQ(u32(14), 40u);
        EXPECT_EQ(qint32(u32(18)), width);
        EXPECT_EQ(qint32(u32(22)), 5); // positive height: bottom-up
        EXPECT_EQ(u16(26), 1u);
        EXPECT_EQ(u16(28), 24u);
        // Compression 0 means the pixels are stored uncompressed.
        EXPECT_EQ(u32(30), 0u);
        // The last row in the file is the top row: blue, green, red, then zero padding.
        const QByteArray top = bytes.mid(54 + 4 * stride, stride);
        // The marked pixel qRgb(9, 99, 199) is stored blue first: 199 is 0xC7, 99 is 0x63 and 9 is
        // 0x09.
        EXPECT_EQ(top.left(3), QByteArray("\xC7\x63\x09", 3));
        EXPECT_EQ(top.mid(width * 3), QByteArray(stride - width * 3, '\0'));
        EXPECT_EQ(TestPictures::maxDifference(QImage(path), marked), 0) << width;
    }
}

// A bitmap that cannot be written leaves the old file whole.
TEST_F(WallpaperPictureTest, BitmapFailureKeepsTheOldFile)
{
    const QString blocked = file("blocked.bmp");
    // A folder with something inside it sits where the bitmap should go, so the write cannot
    // replace it and the folder must still be there afterwards.
    QDir().mkpath(blocked + QStringLiteral("/inside"));
    EXPECT_FALSE(BitmapFile::write(blocked, TestPictures::halves(QSize(4, 4), Qt::red, Qt::red)));
    EXPECT_TRUE(QFileInfo(blocked).isDir());
    // The parent folder does not exist, so nothing can be created.
    EXPECT_FALSE(BitmapFile::write(file("no-folder/x.bmp"),
                                   TestPictures::halves(QSize(4, 4), Qt::red, Qt::red)));
    // A null image is refused before any file is made.
    EXPECT_FALSE(BitmapFile::write(file("null.bmp"), QImage()));
    EXPECT_FALSE(QFile::exists(file("null.bmp")));
}

} // namespace
