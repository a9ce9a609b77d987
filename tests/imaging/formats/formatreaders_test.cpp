// The program's own picture readers as functions from bytes to pictures: every pixel where the
// layout puts it, in each variant the readers take.
#include "formatbytes.h"

#include "imaging/formats/dibreader.h"
#include "imaging/formats/emfreader.h"
#include "imaging/formats/formatdetector.h"
#include "imaging/formats/gemimgreader.h"
#include "imaging/formats/ilbmreader.h"
#include "imaging/formats/mspreader.h"
#include "imaging/formats/pcpaintreader.h"
#include "tests/support/picturefixtures.h"

#include <QFile>
#include <QImage>
#include <QtEndian>
#include <cstdlib>
#include <gtest/gtest.h>

namespace
{

using Kind = FormatDetector::Kind;

// Distinct colours for the indices of a table.
QRgb colourOf(int i)
{
    // Index 1 gives (48, 98, 250) and index 0 gives (11, 7, 255); the masks wrap large indices
    // back into 0 to 255.
    return qRgb((i * 37 + 11) & 0xff, (i * 91 + 7) & 0xff, (255 - i * 5) & 0xff);
}

QList<QRgb> table(int count)
{
    QList<QRgb> colours;
    for (int i = 0; i < count; ++i)
        colours << colourOf(i);
    return colours;
}

// The first pixel where the image differs from what is wanted, as text; empty when none does.
QString firstDifference(const QImage &image, QSize size,
                        const std::function<QRgb(int x, int y)> &want, int tolerance = 0)
{
    // A wrong size is reported before any pixel is compared. Rows are scanned top first, so the
    // first difference is the top-most, then left-most; tolerance applies to each channel, and
    // alpha is not compared.
    if (image.size() != size)
        return QStringLiteral("size %1x%2").arg(image.width()).arg(image.height());
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const QRgb got = image.pixel(x, y), w = want(x, y);
            if (std::abs(qRed(got) - qRed(w)) > tolerance ||
                std::abs(qGreen(got) - qGreen(w)) > tolerance ||
                std::abs(qBlue(got) - qBlue(w)) > tolerance)
                return QStringLiteral("(%1,%2) is %3, not %4")
                    .arg(x)
                    .arg(y)
                    .arg(got & 0xffffff, 6, 16, QLatin1Char('0'))
                    .arg(w & 0xffffff, 6, 16, QLatin1Char('0'));
        }
    return {};
}

QByteArray kept(const QString &name)
{
    QFile file(QStringLiteral(VELISTO_SOURCE "/tests/imaging/formats/fixtures/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct IlbmCase {
    const char *name;
    int planes;
    bool packed;
    bool mask;
};

class IlbmPlanes : public testing::TestWithParam<IlbmCase>
{
};

TEST_P(IlbmPlanes, EveryPixelTakesItsColourFromTheMap)
{
    const IlbmCase c = GetParam();
    const QSize size(19, 3); // rows padded to 16 bits
    // One table entry for each value the planes can hold: 5 planes give 32.
    const int count = 1 << c.planes;
    // Values change along both axes so a swapped row or column shows up as a wrong colour.
    auto value = [count](int x, int y) { return quint32((x * 3 + y * 5) % count); };
    FormatBytes::Ilbm form;
    form.size = size;
    form.planes = c.planes;
    form.colours = table(count);
    form.packed = c.packed;
    form.mask = c.mask;
    const QByteArray bytes = FormatBytes::ilbm(form, value);
    // The size must come from the header, apart from reading the body.
    EXPECT_EQ(IlbmReader::size(bytes), size);
    const QString diff = firstDifference(IlbmReader::read(bytes), size,
                                         [&](int x, int y) { return colourOf(int(value(x, y))); });
    EXPECT_TRUE(diff.isEmpty()) << qPrintable(diff);
}

INSTANTIATE_TEST_SUITE_P(
    Ilbm, IlbmPlanes,
    testing::Values(IlbmCase{"one", 1, true, false}, IlbmCase{"two_plain", 2, false, false},
                    IlbmCase{"four", 4, true, false}, IlbmCase{"five_masked", 5, true, true},
                    IlbmCase{"eight", 8, true, false}, IlbmCase{"eight_plain", 8, false, false}),
    [](const testing::TestParamInfo<IlbmCase> &info) { return std::string(info.param.name); });

TEST(IlbmReader, ReadsChunkyPbm)
{
    const QSize size(17, 5);
    // Full 8-bit values and an odd width of 17, so each row carries a pad byte the reader must
    // skip.
    auto value = [](int x, int y) { return quint32((x * 7 + y * 29) & 0xff); };
    FormatBytes::Ilbm form;
    form.size = size;
    form.planes = 8;
    form.colours = table(256);
    form.chunky = true;
    // Rows padded to an even length, packed or plain.
    for (const bool packed : {true, false}) {
        form.packed = packed;
        const QString diff =
            firstDifference(IlbmReader::read(FormatBytes::ilbm(form, value)), size,
                            [&](int x, int y) { return colourOf(int(value(x, y))); });
        EXPECT_TRUE(diff.isEmpty()) << (packed ? "packed: " : "plain: ") << qPrintable(diff);
    }
}

TEST(IlbmReader, WithoutAColourMapShowsGreys)
{
    FormatBytes::Ilbm form;
    form.size = QSize(4, 1);
    form.planes = 2;
    const QString diff = firstDifference(
        IlbmReader::read(FormatBytes::ilbm(form, [](int x, int) { return quint32(x); })), form.size,
        [](int x, int) { return qRgb(x * 85, x * 85, x * 85); });
    EXPECT_TRUE(diff.isEmpty()) << qPrintable(diff);
}

TEST(IlbmReader, OldFourBitColourMapsAreWidened)
{
    // Writers of the first Amigas stored 4 bits a sample in the high nibble.
    FormatBytes::Ilbm form;
    form.size = QSize(2, 1);
    form.planes = 1;
    form.colours = {qRgb(0xf0, 0x80, 0x00), qRgb(0x10, 0x20, 0x30)};
    const QImage image =
        IlbmReader::read(FormatBytes::ilbm(form, [](int x, int) { return quint32(x); }));
    ASSERT_FALSE(image.isNull());
    // Both stored colours have zero low nibbles, so each sample's high nibble is repeated: 0xf0
    // becomes 0xff and 0x80 becomes 0x88.
    EXPECT_EQ(image.pixel(0, 0), qRgb(0xff, 0x88, 0x00));
    EXPECT_EQ(image.pixel(1, 0), qRgb(0x11, 0x22, 0x33));
}

TEST(IlbmReader, ExtraHalfBriteHalvesTheUpperColours)
{
    FormatBytes::Ilbm form;
    form.size = QSize(64, 1);
    form.planes = 6;
    form.colours = table(32);
    // 6 planes with viewMode 0x80 give values 0 to 63 across the 64 columns; 32 to 63 take the
    // colour of x % 32 halved, so x = 33 becomes colourOf(1) / 2 = (24, 49, 125).
    form.viewMode = 0x80;
    const QString diff = firstDifference(
        IlbmReader::read(FormatBytes::ilbm(form, [](int x, int) { return quint32(x); })), form.size,
        [](int x, int) {
            const QRgb c = colourOf(x % 32);
            return x < 32 ? c : qRgb(qRed(c) / 2, qGreen(c) / 2, qBlue(c) / 2);
        });
    EXPECT_TRUE(diff.isEmpty()) << qPrintable(diff);
}

TEST(IlbmReader, HoldAndModifyChangesOneSampleAPixel)
{
    // HAM6: 00 index, 01 blue, 10 red, 11 green; four bits a sample.
    const quint32 pixels[] = {0x01, 0x2f, 0x38, 0x14, 0x00, 0x3c};
    // Traced across the row: 0x01 is index 1; 0x2f sets red to f, giving 0xff; 0x38 sets green to
    // 8, giving 0x88; 0x14 sets blue to 4; 0x00 is index 0, black; 0x3c then sets green to 0xcc on
    // black.
    const QRgb want[] = {qRgb(0x11, 0x22, 0x33), qRgb(0xff, 0x22, 0x33), qRgb(0xff, 0x88, 0x33),
                         qRgb(0xff, 0x88, 0x44), qRgb(0, 0, 0),          qRgb(0, 0xcc, 0)};
    FormatBytes::Ilbm form;
    form.size = QSize(6, 2);
    form.planes = 6;
    form.colours = {qRgb(0, 0, 0), qRgb(0x11, 0x22, 0x33)};
    form.viewMode = 0x800;
    const QString diff = firstDifference(
        IlbmReader::read(FormatBytes::ilbm(form, [&](int x, int) { return pixels[x]; })), form.size,
        [&](int x, int) { return want[x]; });
    EXPECT_TRUE(diff.isEmpty()) << qPrintable(diff);

    // HAM8: six bits a sample.
    form.planes = 8;
    form.size = QSize(2, 1);
    // The top two bits 10 modify red with six bits 0x3f, read as 0xff, while the first pixel's
    // index 1 keeps green 0x22 and blue 0x33.
    const quint32 eight[] = {0x01, 0x80 | 0x3f};
    const QImage image =
        IlbmReader::read(FormatBytes::ilbm(form, [&](int x, int) { return eight[x]; }));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixel(1, 0), qRgb(0xff, 0x22, 0x33));
}

TEST(IlbmReader, TwentyFourPlanesAreTrueColour)
{
    const QSize size(5, 3);
    // Laid out 0xBBGGRR: red x * 40, green y * 90 and blue 200 - x, each within a byte for this 5
    // by 3 picture.
    auto value = [](int x, int y) { return quint32(x * 40 | (y * 90) << 8 | (200 - x) << 16); };
    FormatBytes::Ilbm form;
    form.size = size;
    form.planes = 24;
    const QString diff =
        firstDifference(IlbmReader::read(FormatBytes::ilbm(form, value)), size, [&](int x, int y) {
            const quint32 v = value(x, y);
            return qRgb(int(v & 0xff), int(v >> 8 & 0xff), int(v >> 16));
        });
    EXPECT_TRUE(diff.isEmpty()) << qPrintable(diff);
}

TEST(IlbmReader, ReadsWhatAnotherProgramWrote)
{
    // netpbm's ppmtoilbm: 24 planes, and hold-and-modify with its own colour map.
    for (const char *name : {"ilbm-24planes.iff", "ilbm-ham6.iff"}) {
        PictureFixtures::Fixture f;
        f.size = QSize(16, 8);
        f.left = qRgb(255, 0, 0);
        f.right = qRgb(0, 0, 255);
        f.description = QString::fromLatin1(name);
        const QImage image = IlbmReader::read(kept(QString::fromLatin1(name)));
        EXPECT_EQ(image.size(), f.size) << name;
        QString why;
        EXPECT_TRUE(PictureFixtures::matches(image, f, &why)) << qPrintable(why);
    }
}

TEST(GemImgReader, OnePlaneIsBlackOnWhite)
{
    const QSize size(21, 5);
    // Every third column has its bit set, which one plane reads as black.
    auto black = [](int x, int) { return quint32(x % 3 == 0 ? 1 : 0); };
    const QByteArray bytes = FormatBytes::gem(size, 1, {}, black);
    EXPECT_EQ(GemImgReader::size(bytes), size);
    const QString diff = firstDifference(GemImgReader::read(bytes), size, [&](int x, int y) {
        return black(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    });
    EXPECT_TRUE(diff.isEmpty()) << qPrintable(diff);
}

TEST(GemImgReader, TakesTheXimgColourTable)
{
    const QSize size(9, 4);
    auto value = [](int x, int y) { return quint32((x + 3 * y) % 16); };
    // The last argument is a tolerance of 1, for the rounding of samples into thousandths and
    // back.
    const QString diff = firstDifference(
        GemImgReader::read(FormatBytes::gem(size, 4, table(16), value)), size,
        [&](int x, int y) { return colourOf(int(value(x, y))); }, 1);
    EXPECT_TRUE(diff.isEmpty()) << qPrintable(diff);
}

TEST(GemImgReader, WithoutATableUsesTheStandardColours)
{
    const QImage image = GemImgReader::read(
        FormatBytes::gem(QSize(4, 1), 4, {}, [](int x, int) { return quint32(x + 1); }));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(1, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(2, 0), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(3, 0), qRgb(0, 0, 255));
}

TEST(GemImgReader, RepeatsPatternsAndLines)
{
    // 32 x 3, one plane, pattern length 2: a pattern run of AA 55 twice, line repeated 3 times.
    QByteArray bytes = QByteArray::fromHex("00010008000100020055005500200003");
    bytes += QByteArray::fromHex("0000ff03"
                                 "0002aa55");
    const QImage image = GemImgReader::read(bytes);
    const QString diff = firstDifference(image, QSize(32, 3), [](int x, int) {
        // Bytes alternate every 8 columns between aa and 55, leftmost pixel in the high bit: x = 9
        // falls in a 55 byte at bit 0x40, so it is black.
        const int byte = (x / 8) % 2 ? 0x55 : 0xaa;
        return byte & (0x80 >> (x % 8)) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    });
    EXPECT_TRUE(diff.isEmpty()) << qPrintable(diff);
}

class MspVersions : public testing::TestWithParam<int>
{
};

TEST_P(MspVersions, SetBitsAreWhite)
{
    const QSize size(19, 4);
    // A checker pattern two columns wide, with every column past 12 white, crossing the byte
    // boundary at 8 and 16.
    auto white = [](int x, int y) { return quint32((x / 2 + y) % 2 || x > 12 ? 1 : 0); };
    const QByteArray bytes = FormatBytes::msp(size, GetParam(), white);
    EXPECT_EQ(MspReader::size(bytes), size);
    const QString diff = firstDifference(MspReader::read(bytes), size, [&](int x, int y) {
        return white(x, y) ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    });
    EXPECT_TRUE(diff.isEmpty()) << qPrintable(diff);
}

INSTANTIATE_TEST_SUITE_P(Msp, MspVersions, testing::Values(1, 2));

QByteArray vgaPalette(int count)
{
    QByteArray p;
    for (int i = 0; i < count; ++i) {
        const QRgb c = colourOf(i);
        // Each sample is cut to six bits by a shift of 2, as the palette stores it.
        p += char(qRed(c) >> 2);
        p += char(qGreen(c) >> 2);
        p += char(qBlue(c) >> 2);
    }
    return p;
}

TEST(PcPaintReader, ReadsTheBottomRowFirstWithLongRuns)
{
    // The first 280 columns of a row share one value, a run longer than a one-byte count holds, so
    // the packed file uses the 16-bit count form.
    const QSize size(300, 4); // runs longer than a byte counts
    auto value = [](int x, int y) { return quint32(x < 280 ? y * 3 : 200 + y); };
    for (const bool packed : {true, false}) {
        const QByteArray bytes =
            FormatBytes::pcPaint(size, 0x08, 4, vgaPalette(256), value, packed);
        EXPECT_EQ(PcPaintReader::size(bytes), size);
        const QString diff = firstDifference(PcPaintReader::read(bytes), size, [&](int x, int y) {
            const QRgb c = colourOf(int(value(x, y)));
            // Six-bit samples widened with rounding: red 48 stored as 12 comes back as (12 * 255 +
            // 31) / 63 = 49.
            auto six = [](int v) { return ((v >> 2) * 255 + 31) / 63; };
            return qRgb(six(qRed(c)), six(qGreen(c)), six(qBlue(c)));
        });
        EXPECT_TRUE(diff.isEmpty()) << (packed ? "packed: " : "plain: ") << qPrintable(diff);
    }
}

TEST(PcPaintReader, ReadsTheSixteenAndFourColourKinds)
{
    const QSize size(10, 3);
    auto value = [](int x, int) { return quint32(x % 16); };
    // Packed nibbles with the EGA's own colours; 4 is red.
    QImage image = PcPaintReader::read(FormatBytes::pcPaint(size, 0x04, 0, {}, value));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixel(4, 1), qRgb(170, 0, 0));
    EXPECT_EQ(image.pixel(5, 2), qRgb(170, 0, 170));
    // Four planes whose colours are picked from the EGA's 64.
    QByteArray picks;
    for (int i = 0; i < 16; ++i)
        picks += char(63 - i);
    image = PcPaintReader::read(FormatBytes::pcPaint(size, 0x31, 3, picks, value));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixel(0, 2), qRgb(255, 255, 255)); // 63: all six bits
    // CGA, no palette given: the bright green, red, yellow one.
    image = PcPaintReader::read(
        FormatBytes::pcPaint(QSize(4, 1), 0x02, 0, {}, [](int x, int) { return quint32(x); }));
    ASSERT_FALSE(image.isNull());
    // Values 0 to 3 along the row; with no palette the reader's CGA colours apply.
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(1, 0), qRgb(85, 255, 85));
    EXPECT_EQ(image.pixel(3, 0), qRgb(255, 255, 85));
}

TEST(PcPaintReader, RefusesTextScreens)
{
    QByteArray bytes = FormatBytes::pcPaint(QSize(8, 2), 0x08, 0, {}, [](int, int) { return 1u; });
    ASSERT_FALSE(PcPaintReader::read(bytes).isNull());
    // Byte 12 is the 'M' that pcPaint() writes; any other byte there must make the reader refuse.
    bytes[12] = '2';
    EXPECT_TRUE(PcPaintReader::read(bytes).isNull());
}

TEST(DibReader, PutsTheMissingFileHeaderInFront)
{
    const QSize size(7, 3);
    auto value = [](int x, int y) { return quint32((x + y) % 5); };
    const QByteArray bytes = FormatBytes::dib8(size, table(5), value);
    // dib8() strips the file header, so the reader must see the info header first.
    ASSERT_TRUE(DibReader::recognisesHeaderless(bytes));
    EXPECT_EQ(DibReader::size(bytes), size);
    const QString diff = firstDifference(DibReader::read(bytes), size,
                                         [&](int x, int y) { return colourOf(int(value(x, y))); });
    EXPECT_TRUE(diff.isEmpty()) << qPrintable(diff);
    // Stored top row first: a negative height.
    QByteArray topDown = bytes;
    // The height is the 32-bit field at offset 8 of the info header; negated, the unchanged rows
    // are read top first, so picture row y shows the stored row height - 1 - y.
    qToLittleEndian<qint32>(-size.height(), topDown.data() + 8);
    EXPECT_EQ(DibReader::size(topDown), size);
    const QString flipped = firstDifference(DibReader::read(topDown), size, [&](int x, int y) {
        return colourOf(int(value(x, size.height() - 1 - y)));
    });
    EXPECT_TRUE(flipped.isEmpty()) << "top down: " << qPrintable(flipped);
    // A file header in front, or bytes with no info header at all, must not pass as headerless.
    EXPECT_FALSE(DibReader::recognisesHeaderless(QByteArray("BM") + bytes));
    EXPECT_FALSE(DibReader::recognisesHeaderless(QByteArray(64, 'x')));
}

TEST(EmfReader, ShowsTheLargestBitmap)
{
    // Areas 16, 60 and 27, so the 10 by 6 bitmap is the largest.
    const QByteArray bytes = FormatBytes::emf({{QSize(4, 4), qRgb(0, 200, 0)},
                                               {QSize(10, 6), qRgb(0, 0, 200)},
                                               {QSize(3, 9), qRgb(200, 0, 0)}});
    ASSERT_TRUE(EmfReader::recognises(bytes));
    EXPECT_EQ(EmfReader::size(bytes), QSize(10, 6));
    const QString diff = firstDifference(EmfReader::read(bytes), QSize(10, 6),
                                         [](int, int) { return qRgb(0, 0, 200); });
    EXPECT_TRUE(diff.isEmpty()) << qPrintable(diff);
}

TEST(EmfReader, AMetafileThatOnlyDrawsHasNoPicture)
{
    // With no bitmaps only the rectangle record is left to draw.
    const QByteArray bytes = FormatBytes::emf({});
    ASSERT_TRUE(EmfReader::recognises(bytes));
    EXPECT_FALSE(EmfReader::size(bytes).isValid());
    EXPECT_TRUE(EmfReader::read(bytes).isNull());
}

TEST(EmfReader, IgnoresABitmapReachingOutOfItsRecord)
{
    QByteArray bytes = FormatBytes::emf({{QSize(4, 4), qRgb(0, 200, 0)}});
    // The first bitmap record follows the header (88 bytes) and the rectangle (24): its pixel
    // count, 60 bytes in, now reaches past the record.
    const int record = 88 + 24;
    bytes[record + 60] = char(0xff);
    bytes[record + 61] = char(0xff);
    EXPECT_FALSE(EmfReader::size(bytes).isValid());
    EXPECT_TRUE(EmfReader::read(bytes).isNull());
}

struct NoMark {
    const char *format;
    Kind kind;
};

class FormatsWithoutAMark : public testing::TestWithParam<NoMark>
{
};

TEST_P(FormatsWithoutAMark, AreToldByTheirWholeContent)
{
    const QByteArray bytes = PictureFixtures::bytes(QString::fromLatin1(GetParam().format));
    // Detection sees only the first HeadBytes; the whole file comes through the callback, as the
    // tested signature takes it.
    const QByteArray head = bytes.left(FormatDetector::HeadBytes);
    auto whole = [&bytes] { return bytes; };
    EXPECT_EQ(FormatDetector::detect(head, {}, bytes.size(), whole), GetParam().kind);
    EXPECT_EQ(FormatDetector::detect(head, GetParam().format, bytes.size(), whole),
              GetParam().kind);
    // Cut short the layout no longer fits: only the suffix can tell it then.
    const QByteArray shorter = bytes.left(bytes.size() - 3);
    auto part = [&shorter] { return shorter; };
    EXPECT_EQ(
        FormatDetector::detect(shorter.left(FormatDetector::HeadBytes), {}, shorter.size(), part),
        Kind::None);
    // For hrz even the suffix does not make the short file detectable.
    if (GetParam().kind != Kind::Hrz) {
        EXPECT_EQ(FormatDetector::detect(shorter.left(FormatDetector::HeadBytes), GetParam().format,
                                         shorter.size(), part),
                  GetParam().kind);
    }
}

INSTANTIATE_TEST_SUITE_P(Detector, FormatsWithoutAMark,
                         testing::Values(NoMark{"cut", Kind::Cut}, NoMark{"art", Kind::Art},
                                         NoMark{"hrz", Kind::Hrz}, NoMark{"mac", Kind::MacPaint},
                                         NoMark{"tga", Kind::Targa}),
                         [](const testing::TestParamInfo<NoMark> &info) {
                             return std::string(info.param.format);
                         });

TEST(FormatDetector, TakesOnlySixBitSamplesForHrzWithoutItsName)
{
    // Exactly the length of a 256 by 240 file of three samples a pixel, but 0xc0 is above 63, so
    // only the suffix makes it hrz.
    const QByteArray bytes(256 * 240 * 3, char(0xc0));
    auto whole = [&bytes] { return bytes; };
    const QByteArray head = bytes.left(FormatDetector::HeadBytes);
    EXPECT_EQ(FormatDetector::detect(head, {}, bytes.size(), whole), Kind::None);
    EXPECT_EQ(FormatDetector::detect(head, "hrz", bytes.size(), whole), Kind::Hrz);
}

TEST(FormatDetector, WalksTheRunsOfACodedTarga)
{
    const QByteArray bytes = kept(QStringLiteral("targa-rle.tga"));
    // Byte 2 is the Targa image type; 10 is the run-length coded true-colour kind.
    ASSERT_EQ(bytes.at(2), 10);
    auto whole = [&bytes] { return bytes; };
    EXPECT_EQ(
        FormatDetector::detect(bytes.left(FormatDetector::HeadBytes), {}, bytes.size(), whole),
        Kind::Targa);
    // Five extra bytes leave the runs ending before the file does, so the walk no longer accounts
    // for the whole length and the file is not taken as Targa.
    const QByteArray longer = bytes + QByteArray(5, '\0');
    auto more = [&longer] { return longer; };
    EXPECT_EQ(
        FormatDetector::detect(longer.left(FormatDetector::HeadBytes), {}, longer.size(), more),
        Kind::None);
}

TEST(FormatDetector, LeavesQtsFormatsToQt)
{
    for (const char *format : {"jpg", "gif", "bmp", "png", "tif", "ico", "cur"}) {
        const QByteArray bytes = PictureFixtures::bytes(QString::fromLatin1(format));
        ASSERT_FALSE(bytes.isEmpty()) << format;
        // Whatever the name says, even the name of a format read here.
        for (const QByteArray &suffix : {QByteArray(format), QByteArray("cut"), QByteArray("mac"),
                                         QByteArray("art"), QByteArray("hrz"), QByteArray("tga")})
            EXPECT_EQ(FormatDetector::detect(bytes.left(FormatDetector::HeadBytes), suffix,
                                             bytes.size(), [&bytes] { return bytes; }),
                      Kind::None)
                << format << " named ." << suffix.constData();
    }
}

} // namespace
