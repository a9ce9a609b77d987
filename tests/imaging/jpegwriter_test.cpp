#include "imaging/imagebox.h"
#include "imaging/jpegwriter.h"

#include <QImage>
#include <QTemporaryDir>
#include <csetjmp>
#include <cstdio>
#include <gtest/gtest.h>
#include <jpeglib.h>

namespace
{

// A picture with detail, so quality and smoothing show in the output.
QImage detailed()
{
    QImage img(257, 131, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            row[x] = qRgb((x * 7 + y * 3) & 255, (x * y) & 255, ((x ^ y) * 5) & 255);
    }
    return img;
}

struct Header {
    int width = 0, height = 0, lumaH = 0, lumaV = 0;
};

Header readHeader(const QByteArray &bytes)
{
    jpeg_decompress_struct info{};
    jpeg_error_mgr err{};
    info.err = jpeg_std_error(&err);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size());
    Header h;
    if (jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK) {
        h = {int(info.image_width), int(info.image_height), info.comp_info[0].h_samp_factor,
             info.comp_info[0].v_samp_factor};
    }
    jpeg_destroy_decompress(&info);
    return h;
}

} // namespace

TEST(JpegWriter, TypedTextsBecomeSettings)
{
    struct Case {
        const char *text;
        int quality;
    };
    for (const Case &c : {Case{"80", 80}, Case{"55.5", 56}, Case{"54.5", 54}, Case{"150", 100},
                          Case{"-3", 0}, Case{"abc", 75}, Case{"", 75}}) {
        JpegOptions o;
        o.quality = QString::fromLatin1(c.text);
        EXPECT_EQ(o.qualityValue(), c.quality) << c.text;
    }
}

TEST(JpegWriter, QualityBestAndSmoothingShapeTheFile)
{
    const QImage img = detailed();
    JpegOptions low, high, good, smooth;
    low.quality = QStringLiteral("10");
    high.quality = QStringLiteral("95");
    good.quality = QStringLiteral("95");
    good.best = false;
    smooth.quality = QStringLiteral("95");
    smooth.smoothing = QStringLiteral("100");
    const QByteArray lowBytes = JpegWriter::encode(img, low);
    const QByteArray highBytes = JpegWriter::encode(img, high);
    const QByteArray goodBytes = JpegWriter::encode(img, good);
    const QByteArray smoothBytes = JpegWriter::encode(img, smooth);
    EXPECT_LT(lowBytes.size(), highBytes.size());
    EXPECT_LT(smoothBytes.size(), highBytes.size());

    const Header best = readHeader(highBytes);
    EXPECT_EQ(best.width, 257);
    EXPECT_EQ(best.height, 131);
    EXPECT_EQ(best.lumaH, 1) << "best keeps full colour resolution";
    EXPECT_EQ(readHeader(goodBytes).lumaH, 2) << "good subsamples colour";

    // Every method writes a picture that reads back close to the original.
    for (int method : {0, 1, 2}) {
        JpegOptions o = high;
        o.method = method;
        const QImage back = QImage::fromData(JpegWriter::encode(img, o), "JPEG");
        ASSERT_EQ(back.size(), img.size()) << method;
        const QColor a = img.pixelColor(100, 50), b = back.pixelColor(100, 50);
        EXPECT_NEAR(a.red(), b.red(), 40) << method;
    }
}

TEST(JpegWriter, ImageBoxWritesAtTheGivenSizeAndRefusesNothingToWrite)
{
    QTemporaryDir dir;
    ImageBox box;
    EXPECT_FALSE(box.saveJpeg(dir.path() + QStringLiteral("/empty.jpg")));
    box.setPicture(detailed());
    ASSERT_TRUE(box.saveJpeg(dir.path() + QStringLiteral("/same.jpg")));
    ASSERT_TRUE(box.saveJpeg(dir.path() + QStringLiteral("/half.jpg"), QSize(128, 65)));
    EXPECT_EQ(QImage(dir.path() + QStringLiteral("/same.jpg")).size(), QSize(257, 131));
    EXPECT_EQ(QImage(dir.path() + QStringLiteral("/half.jpg")).size(), QSize(128, 65));
    EXPECT_FALSE(box.saveJpeg(dir.path() + QStringLiteral("/no/such/folder.jpg")));
}
