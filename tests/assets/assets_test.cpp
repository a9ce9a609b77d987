/*
 * Checks the sample files shipped in the application directory. The Flash movie is decoded with
 * SwfBitReader: readMovie walks the header and tag list, and the shape test opens a reader bounded
 * to each tag's body, so a record that runs past its tag throws and one that stops short fails the
 * position check. The JPEG wallpapers must be large, must not be flat fills and must differ from
 * each other, all measured with meanDifference. The icons are checked for size and for a
 * transparent ground around an opaque middle.
 */
#include "swfbitreader.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <cmath>
#include <gtest/gtest.h>

namespace
{

const QString AppDir = QStringLiteral(VELISTO_APPDIR);

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// A 5-bit width comes first, then four signed fields in the order xMin, xMax, yMin, yMax, and the
// reader is aligned to a byte afterwards. QRect built from two points includes both corners, and
// the header test builds its expected rectangle in the same way.
QRect readRect(SwfBitReader &in)
{
    const int bits = int(in.ub(5));
    const int xMin = in.sb(bits), xMax = in.sb(bits), yMin = in.sb(bits), yMax = in.sb(bits);
    in.align();
    return QRect(QPoint(xMin, yMin), QPoint(xMax, yMax));
}

QPoint readPoint(SwfBitReader &in, int bits)
{
    // x is read in its own statement because the order in which two sb calls inside one argument
    // list run is unspecified, which could swap x and y.
    const int x = in.sb(bits);
    return QPoint(x, in.sb(bits));
}

struct Matrix {
    // Scale and rotate are 16.16 fixed-point values, so a raw 98304 becomes 1.5. The translation
    // stays in whole twips.
    double sx = 1, sy = 1, r0 = 0, r1 = 0;
    int tx = 0, ty = 0;
    bool operator==(const Matrix &) const = default;
};

Matrix readMatrix(SwfBitReader &in)
{
    Matrix m;
    // Scale and rotate each come after a 1-bit flag that says whether they are present. The
    // translation is always present.
    if (in.ub(1)) {
        const int bits = int(in.ub(5));
        m.sx = in.sb(bits) / 65536.0;
        m.sy = in.sb(bits) / 65536.0;
    }
    if (in.ub(1)) {
        const int bits = int(in.ub(5));
        m.r0 = in.sb(bits) / 65536.0;
        m.r1 = in.sb(bits) / 65536.0;
    }
    const int bits = int(in.ub(5));
    m.tx = in.sb(bits);
    m.ty = in.sb(bits);
    in.align();
    return m;
}

struct Tag {
    int code;
    qsizetype body, length;
};

struct Movie {
    QByteArray bytes;
    int version = 0;
    quint32 declaredLength = 0;
    QRect frame;
    quint16 rate = 0, frameCount = 0;
    QList<Tag> tags;
};

// Reads the header and walks the tag headers; the walk must end on an end tag.
Movie readMovie()
{
    Movie m;
    m.bytes = readAll(AppDir + "1.swf");
    SwfBitReader in(m.bytes);
    // Only uncompressed movies can be walked byte by byte. The exception makes every test that
    // reads the movie fail.
    if (m.bytes.left(3) != "FWS")
        throw std::runtime_error("not an uncompressed Flash movie");
    in.skip(3);
    m.version = in.u8();
    m.declaredLength = in.u32();
    m.frame = readRect(in);
    m.rate = in.u16();
    m.frameCount = in.u16();
    for (;;) {
        // The top 10 bits hold the tag code and the low 6 bits its length. For example, 0x0243 is
        // code 9 with length 3. A length of 0x3F means a 32-bit length follows.
        const quint16 head = in.u16();
        qsizetype length = head & 0x3F;
        if (length == 0x3F)
            length = in.u32();
        // The End tag is recorded before the loop stops, so tags.last() is End.
        m.tags.append({head >> 6, in.position(), length});
        if (head >> 6 == 0)
            break;
        // skip throws if a tag's stated length would run past the end of the file.
        in.skip(length);
    }
    return m;
}

enum { End = 0, ShowFrame = 1, SetBackgroundColor = 9, PlaceObject2 = 26, DefineShape3 = 32 };

TEST(SampleMovie, HeaderDescribesTheFile)
{
    const Movie m = readMovie();
    EXPECT_EQ(m.version, 6);
    EXPECT_EQ(m.declaredLength, quint32(m.bytes.size()));
    // Flash measures in twips, 20 to a pixel, so this is a 550 by 400 stage.
    EXPECT_EQ(m.frame, QRect(QPoint(0, 0), QPoint(550 * 20, 400 * 20)));
    // The rate is 8.8 fixed point, so 12 frames a second reads as 3072.
    EXPECT_EQ(m.rate, 12 << 8);

    int shown = 0;
    for (const Tag &t : m.tags)
        shown += t.code == ShowFrame;
    EXPECT_GT(shown, 1);
    EXPECT_EQ(m.frameCount, shown);
    ASSERT_FALSE(m.tags.isEmpty());
    EXPECT_EQ(m.tags.first().code, SetBackgroundColor);
    EXPECT_EQ(m.tags.last().code, End);
    EXPECT_EQ(m.tags.last().body + m.tags.last().length, m.bytes.size()); // nothing after End
}

// Decodes every shape and placement field by field: each record must fill its tag exactly,
// each outline must close inside the declared bounds, and placements must name defined shapes
// and make the frames differ.
TEST(SampleMovie, ShapesAndPlacementsDecode)
{
    const Movie m = readMovie();
    QSet<int> shapes;
    QMap<int, QList<Matrix>> matricesByDepth;
    for (const Tag &t : m.tags) {
        // The reader is bounded to this tag's body, so reading past the tag throws instead of
        // reading into the next tag.
        SwfBitReader in(m.bytes, t.body, t.body + t.length);
        if (t.code == DefineShape3) {
            const int id = in.u16();
            const QRect bounds = readRect(in);
            const int fills = in.u8();
            ASSERT_GE(fills, 1);
            for (int f = 0; f < fills; ++f) {
                const int type = in.u8();
                // A solid fill in DefineShape3 is four RGBA bytes. Types 0x10 and 0x12 are linear
                // and radial gradients, each with a matrix, 4 bits of spread and interpolation, a
                // 4-bit stop count and 5 bytes for each stop.
                if (type == 0x00) {
                    in.skip(4); // RGBA
                } else {
                    ASSERT_TRUE(type == 0x10 || type == 0x12) << type;
                    readMatrix(in);
                    in.ub(4); // spread and interpolation
                    const int stops = int(in.ub(4));
                    EXPECT_GE(stops, 2);
                    in.skip(stops * 5); // ratio and RGBA
                }
            }
            ASSERT_EQ(in.u8(), 0); // no line styles
            // These are the bit widths of the fill and line style indices used in the style-change
            // records below.
            const int fillBits = int(in.ub(4)), lineBits = int(in.ub(4));
            ASSERT_EQ(lineBits, 0);

            QPoint at, start;
            int contours = 0;
            // Checks that the outline just finished ends where it began. It does nothing before
            // the first move, when no outline is open yet.
            const auto closeContour = [&] {
                if (contours > 0) {
                    EXPECT_EQ(at, start) << "open outline in shape " << id;
                }
            };
            for (;;) {
                if (in.ub(1)) { // edge
                    const bool straight = in.ub(1);
                    // The stored field is 2 less than the bit width of each delta that follows.
                    const int bits = int(in.ub(4)) + 2;
                    if (straight) {
                        // A general line carries both deltas. Otherwise one flag picks a vertical
                        // step in y or a horizontal step in x.
                        if (in.ub(1)) {
                            at += readPoint(in, bits);
                        } else if (in.ub(1)) {
                            at.ry() += in.sb(bits);
                        } else {
                            at.rx() += in.sb(bits);
                        }
                    } else {
                        // Both points of a curve are deltas from the current position, so the
                        // anchor is added on top of the control point.
                        at += readPoint(in, bits); // control point
                        EXPECT_TRUE(bounds.contains(at));
                        at += readPoint(in, bits); // anchor
                    }
                    EXPECT_TRUE(bounds.contains(at)) << "shape " << id;
                    continue;
                }
                // All five flags clear marks the end of the shape. 0x01 is a move, 0x02 and 0x04
                // select fill styles, and 0x08 and 0x10 would bring a line style and new styles.
                const quint32 flags = in.ub(5);
                if (flags == 0)
                    break;                   // end of shape
                ASSERT_EQ(flags & 0x18, 0u); // no new styles, no line style
                if (flags & 0x01) {
                    closeContour();
                    const int bits = int(in.ub(5));
                    // A move gives absolute coordinates and starts a new outline.
                    start = at = readPoint(in, bits);
                    EXPECT_TRUE(bounds.contains(at));
                    ++contours;
                }
                // The two fill indices are summed. For example, fill0 = 0 and fill1 = 2 with two
                // fills gives 2. The check therefore needs at least one side filled and no index
                // beyond the list.
                int chosen = 0;
                if (flags & 0x02)
                    chosen += int(in.ub(fillBits));
                if (flags & 0x04)
                    chosen += int(in.ub(fillBits));
                EXPECT_TRUE(chosen >= 1 && chosen <= fills);
            }
            closeContour();
            EXPECT_GE(contours, 1);
            // After the last bits are padded out, the reader must sit exactly at the tag's end.
            in.align();
            EXPECT_EQ(in.position(), t.body + t.length) << "shape " << id;
            shapes.insert(id);
        } else if (t.code == PlaceObject2) {
            // 0x01 moves an existing object, 0x02 brings a character id, 0x04 a matrix and 0x08 a
            // colour transform. Higher flags are not expected here.
            const int flags = in.u8();
            ASSERT_EQ(flags & 0xF0, 0); // no clip, name or ratio
            const int depth = in.u16();
            if (flags & 0x02)
                EXPECT_TRUE(shapes.contains(in.u16())) << "placed before it was defined";
            else
                EXPECT_TRUE(flags & 0x01) << "neither a new character nor a move";
            if (flags & 0x04)
                matricesByDepth[depth].append(readMatrix(in));
            if (flags & 0x08) {
                const bool add = in.ub(1), mult = in.ub(1);
                const int bits = int(in.ub(4));
                // The colour transform has four fields for each part that is present, either
                // adding or multiplying, all of one width.
                for (int i = 0; i < 4 * (int(add) + int(mult)); ++i)
                    in.sb(bits);
                in.align();
            }
            EXPECT_EQ(in.position(), t.body + t.length) << "placement at depth " << depth;
        }
    }
    EXPECT_GE(shapes.size(), 2);
    bool moves = false;
    // The movie counts as moving when any depth is given a matrix that differs from the first
    // matrix placed at that depth.
    for (const QList<Matrix> &list : matricesByDepth)
        for (const Matrix &mx : list)
            moves |= !(mx == list.first());
    EXPECT_TRUE(moves) << "the frames are all alike";
}

// Mean difference of two pictures per channel, on a coarse grid.
double meanDifference(const QImage &a, const QImage &b)
{
    // Both pictures are squeezed to 64 by 36 regardless of their aspect ratio. The result is the
    // mean absolute difference per channel, from 0 to 255.
    const QImage sa = a.scaled(64, 36).convertToFormat(QImage::Format_RGB32);
    const QImage sb = b.scaled(64, 36).convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < sa.height(); ++y)
        for (int x = 0; x < sa.width(); ++x) {
            const QRgb p = sa.pixel(x, y), q = sb.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    // 64 × 36 × 3 = 6912 channel values.
    return sum / (sa.width() * sa.height() * 3);
}

TEST(SampleWallpapers, AreLargeDistinctPictures)
{
    QList<QImage> pictures;
    for (const char *name : {"1.jpg", "2.jpg", "3.jpg"}) {
        QImageReader reader(AppDir + name);
        EXPECT_EQ(reader.format(), "jpeg") << name;
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << name << ": " << qPrintable(reader.errorString());
        EXPECT_GE(image.width(), 1920) << name;
        EXPECT_GE(image.height(), 1080) << name;
        // A picture, not a flat fill: its coarse grid differs from its own mean colour.
        const QImage tiny = image.scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QImage mean(image.size(), QImage::Format_RGB32);
        mean.fill(tiny.pixel(0, 0));
        EXPECT_GT(meanDifference(image, mean), 8.0) << name;
        pictures.append(image);
    }
    for (int i = 0; i < pictures.size(); ++i)
        for (int j = i + 1; j < pictures.size(); ++j)
            EXPECT_GT(meanDifference(pictures[i], pictures[j]), 15.0) << i + 1 << " vs " << j + 1;
}

TEST(ProgramIcon, IsAPictureOnATransparentGround)
{
    // Each icon file is listed with its expected square size.
    for (const auto &[name, size] :
         {std::pair{"velisto.png", 64}, {"velisto-32.png", 32}, {"velisto-22.png", 22}}) {
        const QImage icon(AppDir + name);
        ASSERT_EQ(icon.size(), QSize(size, size)) << name;
        ASSERT_TRUE(icon.hasAlphaChannel()) << name;
        // The corners must be fully transparent and the centre fully opaque.
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << name;
        EXPECT_EQ(qAlpha(icon.pixel(size - 1, size - 1)), 0) << name;
        EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 2)), 255) << name;
    }
}

// The menu's icon in the hicolor theme: every size at its size, and a scalable drawing of the
// same picture.
TEST(ProgramIcon, ThemeHoldsEverySizeAndAScalableDrawing)
{
    // The macro is joined to the literal at compile time, and the theme sits beside the
    // application directory.
    const QString theme = QStringLiteral(VELISTO_APPDIR "../icons/hicolor/");
    const QImage large(theme + QStringLiteral("256x256/apps/velisto.png"));
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QImage icon(theme + QStringLiteral("%1x%1/apps/velisto.png").arg(size));
        ASSERT_EQ(icon.size(), QSize(size, size)) << size;
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << size;
        EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 2)), 255) << size;
    }
    QFile svg(theme + QStringLiteral("scalable/apps/velisto.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray drawing = svg.readAll();
    // The drawing must use the same 64 by 64 space as the largest PNG icon.
    EXPECT_TRUE(drawing.contains("viewBox=\"0 0 64 64\""));
    EXPECT_TRUE(drawing.contains("<path")) << "drawn, not a picture inside a frame";
    EXPECT_FALSE(drawing.contains("<image"));
}

} // namespace
