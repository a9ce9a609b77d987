/*
 * Tests the program's JPEG writer. It checks how typed quality texts become numbers and how
 * quality, the best setting and smoothing shape the output. With best coding, the writer's bytes
 * must equal what libjpeg writes for the same settings. ImageBox::saveJpeg must write at the asked
 * size and refuse when there is nothing to write or the path is unwritable. Helpers build pictures
 * with detail, noise and stripes, encode a reference through libjpeg into memory, and read back a
 * file's size and first-component sampling factors.
 */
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
    // 257 x 131 is not a multiple of 8 or 16, so the last blocks in each direction are partial.
    QImage img(257, 131, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            row[x] = qRgb((x * 7 + y * 3) & 255, (x * y) & 255, ((x ^ y) * 5) & 255);
    }
    return img;
}

struct Header {
    // lumaH and lumaV are the sampling factors of the first component: 1 means colour keeps full
    // resolution, 2 means colour is halved in that direction.
    int width = 0, height = 0, lumaH = 0, lumaV = 0;
};

// The file libjpeg itself writes with the writer's settings, counting the symbols for the
// optimised coding its own way: the reference the writer's file must match byte for byte.
struct Jumper {
    // base must stay the first member: libjpeg hands back a pointer to it, and error_exit casts
    // that pointer to the whole Jumper to reach jump.
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

QByteArray libjpegFile(const QImage &image, int quality, J_DCT_METHOD method)
{
    // RGB888 packs three bytes per pixel, matching input_components 3, so scanlines can be passed
    // as they are.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct info{};
    Jumper err{};
    info.err = jpeg_std_error(&err.base);
    err.base.error_exit = [](j_common_ptr c) {
        std::longjmp(reinterpret_cast<Jumper *>(c->err)->jump, 1);
    };
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    // error_exit jumps here; the compressor is destroyed and the buffer jpeg_mem_dest allocated
    // with malloc is freed before an empty result is returned.
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return {};
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(rgb.width());
    info.image_height = JDIMENSION(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // Quality is set after jpeg_set_defaults, which resets the tables; TRUE limits quantisation
    // values to the baseline range.
    jpeg_set_quality(&info, quality, TRUE);
    info.dct_method = method;
    info.optimize_coding = TRUE;
    // Sampling 1 x 1 for every component is 4:4:4, the full colour resolution the best setting is
    // expected to keep.
    for (int c = 0; c < info.num_components; ++c)
        info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // const_cast only because jpeg_write_scanlines takes non-const rows; it only reads them.
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray out(reinterpret_cast<const char *>(buffer), qsizetype(size));
    std::free(buffer);
    return out;
}

QImage noise(int w, int h, quint32 seed)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Each pixel advances the seed once and uses its top 24 bits as RGB. Seed 7 becomes
            // 1025555898, whose top 24 bits 0x3D20BD give red 61, green 32 and blue 189; the same
            // seed gives the same picture every run.
            seed = seed * 1664525u + 1013904223u;
            row[x] = 0xFF000000u | (seed >> 8);
        }
    }
    return img;
}

QImage stripes(int w, int h, int period)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, (x / period + y / period) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    return img;
}

Header readHeader(const QByteArray &bytes)
{
    jpeg_decompress_struct info{};
    jpeg_error_mgr err{};
    info.err = jpeg_std_error(&err);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size());
    Header h;
    // The header stays all zero unless jpeg_read_header reports a complete header.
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
    // Texts round half to even (55.5 to 56, 54.5 to 54) and clamp to 0..100; anything that is not
    // a number gives 75.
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
    // All four start from defaults: good differs from high only in best being off, and smooth only
    // in smoothing 100.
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

TEST(JpegWriter, BestCodingWritesTheFileLibjpegWrites)
{
    // Long runs of zeros, every coefficient size, edges that are not whole blocks, lone pixels.
    struct Case {
        const char *name;
        QImage image;
    };
    QImage flat(64, 48, QImage::Format_RGB32);
    flat.fill(qRgb(90, 140, 200));
    QImage speck = flat.copy();
    speck.setPixel(63, 47, qRgb(255, 0, 0));
    const Case cases[] = {
        {"detailed", detailed()},
        {"noise", noise(301, 77, 7)},
        {"flat", flat},
        {"one speck", speck},
        {"one pixel", noise(1, 1, 3)},
        {"odd edges", noise(9, 17, 11)},
        {"fine stripes", stripes(96, 40, 1)},
        {"wide stripes", stripes(160, 96, 13)},
    };
    for (const Case &c : cases) {
        for (int quality : {1, 30, 80, 100}) {
            // Method 1 is held to libjpeg's fast integer DCT and method 0 to its float DCT; 8
            // pictures, 4 qualities and 2 methods give 64 byte-for-byte comparisons.
            for (int method : {0, 1}) {
                JpegOptions o;
                o.quality = QString::number(quality);
                o.method = method;
                const QByteArray ours = JpegWriter::encode(c.image, o);
                const QByteArray theirs =
                    libjpegFile(c.image, quality, method == 1 ? JDCT_IFAST : JDCT_FLOAT);
                ASSERT_FALSE(theirs.isEmpty()) << c.name << " " << quality;
                EXPECT_TRUE(ours == theirs)
                    << c.name << " quality " << quality << " method " << method << ": "
                    << ours.size() << " bytes against " << theirs.size();
            }
        }
    }
}

TEST(JpegWriter, ImageBoxWritesAtTheGivenSizeAndRefusesNothingToWrite)
{
    QTemporaryDir dir;
    ImageBox box;
    // With no picture set, nothing is written and false comes back.
    EXPECT_FALSE(box.saveJpeg(dir.path() + QStringLiteral("/empty.jpg")));
    box.setPicture(detailed());
    ASSERT_TRUE(box.saveJpeg(dir.path() + QStringLiteral("/same.jpg")));
    ASSERT_TRUE(box.saveJpeg(dir.path() + QStringLiteral("/half.jpg"), QSize(128, 65)));
    EXPECT_EQ(QImage(dir.path() + QStringLiteral("/same.jpg")).size(), QSize(257, 131));
    EXPECT_EQ(QImage(dir.path() + QStringLiteral("/half.jpg")).size(), QSize(128, 65));
    // A path inside a folder that does not exist must give false.
    EXPECT_FALSE(box.saveJpeg(dir.path() + QStringLiteral("/no/such/folder.jpg")));
}
