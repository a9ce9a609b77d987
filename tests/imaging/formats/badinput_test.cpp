// Damaged and hostile picture files, read as the program reads them (QImageReader with the
// program's plugin): no crash, nothing larger than the file's picture, and a header claiming a
// huge picture refused without the memory it would take.
#include "formatbytes.h"

#include "tests/support/picturefixtures.h"

#include "tests/support/memoryceiling.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

namespace
{

// QSaveFile replaces the target only on commit, so a failed open, short write or failed commit
// leaves no half-written file; every failure returns an empty path, which callers reject with
// ASSERT_FALSE.
QString save(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return {};
    return path;
}

// Reads a stored fixture from the source tree named by VELISTO_SOURCE; a missing or unreadable
// file gives an empty array rather than a failure.
QByteArray kept(const QString &name)
{
    QFile file(QStringLiteral(VELISTO_SOURCE "/tests/imaging/formats/fixtures/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class BadInput : public testing::Test
{
protected:
    // Runs once before every test of the suites below; seeing "pcx" among the supported formats is
    // the check that the program's plugin was loaded, since Qt's own readers do not list it.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(QImageReader::supportedImageFormats().contains("pcx"))
            << "the program's image-format plugin is not found";
    }
    // A fresh temporary directory for each test, removed with the fixture, so files of one test
    // never reach another.
    QTemporaryDir dir;
};

class EveryExtension : public BadInput, public testing::WithParamInterface<QString>
{
};

TEST_P(EveryExtension, AnEmptyFileIsNoPicture)
{
    // Saves zero bytes under each suffix; a null picture and a size that is invalid or has no area
    // are the only accepted outcomes.
    const QString path = save(dir.filePath(QStringLiteral("empty.") + GetParam()), {});
    ASSERT_FALSE(path.isEmpty());
    QImageReader reader(path);
    EXPECT_FALSE(reader.size().isValid() && !reader.size().isEmpty());
    EXPECT_TRUE(QImageReader(path).read().isNull());
}

TEST_P(EveryExtension, ATruncatedFileGivesNoMoreThanItsPicture)
{
    const QByteArray whole = PictureFixtures::bytes(GetParam());
    const PictureFixtures::Fixture f = PictureFixtures::write(GetParam(), dir.path());
    ASSERT_FALSE(whole.isEmpty());
    // Fixed cut points near the start, where headers sit, plus three taken from the file's length:
    // half, 16 short and one short.
    QList<qsizetype> lengths = {1, 2, 4, 8, 12, 16, 24, 32, 48, 64, 100, 128, 200, 512, 600};
    lengths << whole.size() / 2 << whole.size() - 16 << whole.size() - 1;
    for (const qsizetype length : lengths) {
        // Drops lengths that would not cut anything, for example 600 for a file of 500 bytes, and
        // zero, which half of a one-byte file would give.
        if (length <= 0 || length >= whole.size())
            continue;
        const QString path =
            save(dir.filePath(QStringLiteral("cut%1.%2").arg(length).arg(GetParam())),
                 whole.left(length));
        // With byContent false the reader tries the suffix's format first; with true it ignores
        // the suffix, so both paths into the plugin are tried on each cut.
        for (const bool byContent : {false, true}) {
            QImageReader reader(path);
            reader.setDecideFormatFromContent(byContent);
            const QImage image = reader.read();
            // A null picture is the accepted refusal; a picture that is produced must not be
            // larger or smaller than the whole file's.
            if (!image.isNull()) {
                EXPECT_EQ(image.size(), f.size) << length << " bytes of " << whole.size();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, EveryExtension,
                         testing::ValuesIn(PictureFixtures::formats().toVector()),
                         [](const testing::TestParamInfo<QString> &info) {
                             // Test names are the format suffixes themselves.
                             return info.param.toStdString();
                         });

using MemoryCeiling::holdsWithin;

// These four overwrite bytes at offset at in place and do not grow the array, so at plus the width
// must lie within the fixture.
void putLe16(QByteArray &b, qsizetype at, quint16 v)
{
    qToLittleEndian(v, b.data() + at);
}
void putBe16(QByteArray &b, qsizetype at, quint16 v)
{
    qToBigEndian(v, b.data() + at);
}
void putLe32(QByteArray &b, qsizetype at, quint32 v)
{
    qToLittleEndian(v, b.data() + at);
}
void putBe32(QByteArray &b, qsizetype at, quint32 v)
{
    qToBigEndian(v, b.data() + at);
}

// format is the file suffix; bytes builds the file only when a test calls it, so building a
// damaged file costs nothing until needed.
struct Huge {
    const char *format;
    std::function<QByteArray()> bytes;
    // The size QImageReader tells before decoding; invalid where the reader finds the header
    // damaged (GraphicsMagick checks a PCX's, an RLE's and an ART's against the file's length).
    QSize told;
};

// Starts from the intact fixture of that format so only the patched fields differ from a file the
// reader accepts.
QByteArray patched(const char *format, const std::function<void(QByteArray &)> &patch)
{
    QByteArray b = PictureFixtures::bytes(QString::fromLatin1(format));
    patch(b);
    return b;
}

// Puts a width and a height into a fixture's bytes: 16 or 32 bits, little or big endian.
std::function<QByteArray()> claiming(const char *format, qsizetype widthAt, qsizetype heightAt,
                                     quint32 value, int bits, bool bigEndian)
{
    // Captures by value, since the returned function is called long after claiming() has returned.
    // With 16 bits the value is cut to 16 bits; for example claiming("msp", 4, 6, 65535, 16,
    // false) writes ff ff at bytes 4 and 6.
    return [=] {
        return patched(format, [=](QByteArray &b) {
            for (const qsizetype at : {widthAt, heightAt}) {
                if (bits == 16)
                    bigEndian ? putBe16(b, at, quint16(value)) : putLe16(b, at, quint16(value));
                else
                    bigEndian ? putBe32(b, at, value) : putLe32(b, at, value);
            }
        });
    };
}

// The sizes told for a header holding 65535 in 16-bit fields, and 100000 in 32-bit fields.
const QSize Most16(65535, 65535);
const QSize Most32(100000, 100000);

// Each file claims far more pixels than the program reads: 100000 x 100000 where the header
// holds such numbers, else the largest it holds.
const Huge hugeFiles[] = {
    {"iff", claiming("iff", 20, 22, 65535, 16, true), Most16},
    {"lbm", claiming("lbm", 20, 22, 65535, 16, true), Most16},
    {"gem", claiming("gem", 12, 14, 65535, 16, true), Most16},
    {"img", claiming("img", 12, 14, 65535, 16, true), Most16},
    {"msp", claiming("msp", 4, 6, 65535, 16, false), Most16},
    {"pic", claiming("pic", 2, 4, 65535, 16, false), Most16},
    {"dib", claiming("dib", 4, 8, 100000, 32, false), Most32},
    // The bitmap header inside the EMR_STRETCHDIBITS record (88 + 80 bytes in).
    {"emf", claiming("emf", 172, 176, 100000, 32, false), Most32},
    // The last column and row; GraphicsMagick finds the header damaged for the file's length.
    {"pcx", claiming("pcx", 8, 10, 65534, 16, false), QSize()},
    {"ras", claiming("ras", 4, 8, 100000, 32, true), Most32},
    {"rle", claiming("rle", 6, 8, 65535, 16, false), QSize()},
    // Rows no longer of the width: no CUT any more.
    {"cut", claiming("cut", 0, 2, 65535, 16, false), QSize()},
    {"art", claiming("art", 2, 6, 65535, 16, false), QSize()},
    {"tga", claiming("tga", 12, 14, 65535, 16, false), Most16},
    // The frame after the 512-byte file header.
    {"pict", claiming("pict", 518, 520, 32767, 16, true), QSize(32767, 32767)},
    // The bitmap record of a WPG 1: after the header (16), the start record (2 + 6) and the
    // colour map (2 + 10).
    {"wpg", claiming("wpg", 38, 40, 65535, 16, false), Most16},
    // The placeable header's frame at one unit an inch.
    {"wmf",
     [] {
         return patched("wmf", [](QByteArray &b) {
             // Frame right and bottom of 32767 at one unit an inch; the expected told size is
             // 32767 x 72 = 2359224 on each side.
             putLe16(b, 10, 32767), putLe16(b, 12, 32767), putLe16(b, 14, 1);
             // The checksum is the XOR of the ten 16-bit words before it, computed after the patch
             // so the header's check still passes and the reader goes on to the huge claim.
             quint16 check = 0;
             for (int i = 0; i < 20; i += 2)
                 check ^= qFromLittleEndian<quint16>(b.constData() + i);
             putLe16(b, 20, check);
         });
     },
     QSize(32767 * 72, 32767 * 72)},
};

class HugeClaims : public BadInput, public testing::WithParamInterface<Huge>
{
};

TEST_P(HugeClaims, AreRefusedWithoutTheirMemory)
{
    const QString path =
        save(dir.filePath(QStringLiteral("huge.") + GetParam().format), GetParam().bytes());
    ASSERT_FALSE(path.isEmpty());
    // Read as the program reads, without Qt's own allocation limit to fall back on.
    QImageReader::setAllocationLimit(0);
    // The lambda returns false as soon as either reading path yields a picture, so held needs
    // holdsWithin to succeed and both reads to refuse.
    const bool held = holdsWithin(64, [&path] {
        for (const bool byContent : {false, true}) {
            QImageReader reader(path);
            reader.setDecideFormatFromContent(byContent);
            if (!reader.read().isNull())
                return false;
        }
        return true;
    });
    // Put back before the expectation so the limit is restored for later tests whatever the
    // outcome here.
    QImageReader::setAllocationLimit(256);
    EXPECT_TRUE(held);
}

INSTANTIATE_TEST_SUITE_P(Files, HugeClaims, testing::ValuesIn(hugeFiles),
                         [](const testing::TestParamInfo<Huge> &info) {
                             // Names each instance after its suffix, as the other suites do.
                             return std::string(info.param.format);
                         });

TEST_F(BadInput, TheClaimedSizeIsToldBeforeDecoding)
{
    // The size filter and the picture limit go by the size told before decoding.
    for (const Huge &h : hugeFiles) {
        const QString path =
            save(dir.filePath(QStringLiteral("huge.") + QLatin1String(h.format)), h.bytes());
        // QImageReader::size() reads only the header, so this checks the claimed size reaches
        // filters before any decoding is tried.
        EXPECT_EQ(QImageReader(path).size(), h.told) << h.format;
    }
}

// colour tells whether the one pixel's colour is checked; for one-bit formats such as msp and art
// only the size is.
struct OnePixel {
    const char *name;
    std::function<QByteArray()> bytes;
    bool colour; // green where the format holds colour
};

const QRgb Green = qRgb(0, 255, 0);

// Each entry picks the index or bit of Green: index 1 of a black and green table for iff and gem,
// index 0 of a one-entry table for lbm, pic and dib, a set bit for msp.
const OnePixel onePixels[] = {
    {"iff",
     [] {
         FormatBytes::Ilbm f;
         f.size = QSize(1, 1);
         f.colours = {qRgb(0, 0, 0), Green};
         return FormatBytes::ilbm(f, [](int, int) { return 1u; });
     },
     true},
    {"lbm",
     [] {
         FormatBytes::Ilbm f;
         f.size = QSize(1, 1);
         f.planes = 8;
         f.chunky = true;
         f.colours = {Green};
         return FormatBytes::ilbm(f, [](int, int) { return 0u; });
     },
     true},
    {"gem",
     [] {
         return FormatBytes::gem(QSize(1, 1), 1, {qRgb(0, 0, 0), Green},
                                 [](int, int) { return 1u; });
     },
     true},
    {"msp", [] { return FormatBytes::msp(QSize(1, 1), 2, [](int, int) { return 1u; }); }, false},
    {"pic",
     [] {
         return FormatBytes::pcPaint(QSize(1, 1), 0x08, 4, QByteArray::fromHex("003f00"),
                                     [](int, int) { return 0u; });
     },
     true},
    {"dib", [] { return FormatBytes::dib8(QSize(1, 1), {Green}, [](int, int) { return 0u; }); },
     true},
    {"emf",
     [] {
         return FormatBytes::emf({{QSize(1, 1), Green}});
     },
     true},
    {"pcx", [] { return kept(QStringLiteral("one-pixel.pcx")); }, true},
    {"ras", [] { return kept(QStringLiteral("one-pixel.ras")); }, true},
    {"rle", [] { return kept(QStringLiteral("one-pixel.rle")); }, true},
    {"tga", [] { return kept(QStringLiteral("one-pixel.tga")); }, true},
    {"art", [] { return kept(QStringLiteral("one-pixel.art")); }, false},
};

class OnePixels : public BadInput, public testing::WithParamInterface<OnePixel>
{
};

TEST_P(OnePixels, AreReadAsOnePixel)
{
    const QString path =
        save(dir.filePath(QStringLiteral("one.") + GetParam().name), GetParam().bytes());
    ASSERT_FALSE(path.isEmpty());
    QImageReader reader(path);
    const QImage image = reader.read();
    // The reader's error text is shown when the size is wrong, where a null picture would
    // otherwise say nothing.
    ASSERT_EQ(image.size(), QSize(1, 1)) << qPrintable(reader.errorString());
    if (GetParam().colour) {
        // A comparison of the whole QRgb, so the alpha byte the reader gives must be opaque too.
        EXPECT_EQ(image.pixel(0, 0), Green);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, OnePixels, testing::ValuesIn(onePixels),
                         [](const testing::TestParamInfo<OnePixel> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(BadInput, AOneColourTableLeavesTheOtherIndicesBlack)
{
    // Pixels naming entries past the end of the table.
    FormatBytes::Ilbm ilbm;
    // Two planes give indices 0 to 3 through x % 4 while the table has only index 0, so column 2
    // of any row names index 2.
    ilbm.size = QSize(4, 2);
    ilbm.planes = 2;
    ilbm.colours = {Green};
    // Each row pairs a suffix with the file's bytes; pic gives index x * 60, so column 2 is 120,
    // past the table too.
    const QByteArray files[][2] = {
        {"iff", FormatBytes::ilbm(ilbm, [](int x, int) { return quint32(x % 4); })},
        {"pic", FormatBytes::pcPaint(QSize(4, 2), 0x08, 4, QByteArray::fromHex("003f00"),
                                     [](int x, int) { return quint32(x * 60); })},
        // 4 x 2, 8 bits, a table of one entry; rows of 0, 200, 200, 200.
        {"dib", QByteArray::fromHex("28000000040000000200000001000800000000000800000000000000"
                                    "00000000010000000000000000ff0000") +
                    QByteArray::fromHex("00c8c8c800c8c8c8")},
    };
    for (const auto &file : files) {
        const QString path = save(dir.filePath(QStringLiteral("onecolour.") + file[0]), file[1]);
        const QImage image = QImageReader(path).read();
        ASSERT_EQ(image.size(), QSize(4, 2)) << file[0].constData();
        EXPECT_EQ(image.pixel(0, 0), Green) << file[0].constData();
        // Masking drops the alpha byte, so the expectation holds whether the missing entries are
        // read as opaque or transparent black.
        EXPECT_EQ(image.pixel(2, 1) & 0xffffff, 0u) << file[0].constData();
    }
}

TEST_F(BadInput, AnIlbmOfTwentyFourPlanesIsTrueColour)
{
    // A stored file from another writer, checked against a 16 by 8 fixture of red on the left and
    // blue on the right.
    const QString path = save(dir.filePath(QStringLiteral("deep.iff")), kept("ilbm-24planes.iff"));
    PictureFixtures::Fixture f;
    f.size = QSize(16, 8);
    f.left = qRgb(255, 0, 0);
    f.right = qRgb(0, 0, 255);
    f.description = QStringLiteral("ILBM of 24 planes");
    QImageReader reader(path);
    // The size must come from the header before decoding, as for the other formats.
    EXPECT_EQ(reader.size(), f.size);
    QString why;
    EXPECT_TRUE(PictureFixtures::matches(QImageReader(path).read(), f, &why)) << qPrintable(why);
}

TEST_F(BadInput, AMetafileThatDrawsNothingIsNoPicture)
{
    // One WMF and one EMF, neither with a bitmap, each read through the plugin; both must give a
    // null picture.
    for (const auto &[name, bytes] : {std::pair{"empty.wmf", FormatBytes::emptyWmf()},
                                      std::pair{"empty.emf", FormatBytes::emf({})}}) {
        const QString path = save(dir.filePath(QString::fromLatin1(name)), bytes);
        EXPECT_TRUE(QImageReader(path).read().isNull()) << name;
    }
}

} // namespace
