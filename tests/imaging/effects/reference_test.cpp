/*
 * Checks the fast effects::apply against ReferenceEffects::run, pixel by pixel and in the progress
 * shown. It covers random pictures of uneven sizes, every size up to 6×6, and every red and green
 * pair for the per-pixel effects. It also checks empty input, other QImage formats, that the
 * argument is left unchanged, and effect numbers outside the list.
 */
#include "imaging/effects/pictureeffects.h"
#include "imaging/effects/progresssink.h"
#include "referenceeffects.h"
#include "testpictures.h"

#include <gtest/gtest.h>

#include <QSize>

#include <vector>

namespace effects = velisto::effects;

namespace
{

// Keeps every percentage the fast path reports, in order.
struct RecordingSink : velisto::ProgressSink {
    std::vector<int> shown;
    void showProgress(int percent) override { shown.push_back(percent); }
};

// What a bar that repaints only on a change shows.
std::vector<int> changes(const std::vector<int> &values)
{
    // Consecutive repeats collapse: columns reporting 0, 0, 16, 16, 33 become 0, 16, 33.
    std::vector<int> out;
    for (int v : values)
        if (out.empty() || out.back() != v)
            out.push_back(v);
    return out;
}

// Reports the first differing pixel, not thousands.
::testing::AssertionResult samePictures(const QImage &expected, const QImage &actual)
{
    // A size mismatch is reported on its own, before any pixel is compared.
    if (expected.size() != actual.size())
        return ::testing::AssertionFailure() << "size differs";
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb e = TestPictures::at(expected, x, y);
            const QRgb a = TestPictures::at(actual, x, y);
            // Only the low 24 bits are compared, so a difference in alpha alone does not count as
            // a difference.
            if ((e & 0xffffff) != (a & 0xffffff))
                return ::testing::AssertionFailure()
                       << "at " << x << "," << y << ": expected " << std::hex << e << " got " << a;
        }
    return ::testing::AssertionSuccess();
}

// The sizes mix one-pixel-thin strips, near-squares and one 613×461 picture, so the extra column
// and row meet many shapes.
const QSize oddSizes[] = {{1, 1},  {1, 6},   {6, 1},   {2, 2},    {3, 2},   {4, 5},
                          {5, 5},  {7, 3},   {9, 13},  {17, 6},   {31, 23}, {64, 1},
                          {1, 70}, {101, 7}, {67, 45}, {613, 461}};

} // namespace

TEST(EffectsAgainstReference, EveryEffectAgreesOnRandomPictures)
{
    // The seed goes up once per size. The same 1234+seed goes to both sides, so effect 3 draws the
    // same offsets in each.
    quint32 seed = 1;
    for (const QSize size : oddSizes) {
        const QImage picture = TestPictures::random(size.width(), size.height(), seed++);
        for (int n = 1; n <= effects::count; ++n) {
            RecordingSink sink;
            const QImage fast = effects::apply(n, picture, withOptions(&sink, 1234 + seed));
            std::vector<int> columns;
            const QImage slow = ReferenceEffects::run(n, picture, 1234 + seed, &columns);
            EXPECT_TRUE(samePictures(slow, fast))
                << "effect " << n << " on " << size.width() << "x" << size.height();
            // The reference records a value after every column, while the fast sink gets a value
            // only when it changes, so the columns are collapsed before comparing.
            EXPECT_EQ(sink.shown, changes(columns))
                << "progress of effect " << n << " on " << size.width() << "x" << size.height();
        }
    }
}

TEST(EffectsAgainstReference, EdgesAgreeOnManySmallPictures)
{
    // In small pictures most pixels are edges: every width and height up to 6, many times.
    quint32 seed = 100;
    // This makes 6 × 6 sizes × 12 rounds, 432 pictures. ASSERT stops at the first picture that
    // differs, naming its seed.
    for (int w = 1; w <= 6; ++w)
        for (int h = 1; h <= 6; ++h)
            for (int round = 0; round < 12; ++round, ++seed) {
                const QImage picture = TestPictures::random(w, h, seed);
                for (int n = 1; n <= effects::count; ++n)
                    ASSERT_TRUE(
                        samePictures(ReferenceEffects::run(n, picture, seed),
                                     effects::apply(n, picture, withOptions(nullptr, seed))))
                        << "effect " << n << " on " << w << "x" << h << ", seed " << seed;
            }
}

TEST(EffectsAgainstReference, EveryPairOfChannelsForTheDirectEffects)
{
    // All 65536 red/green pairs against a few blues, as one picture: every branch of the
    // direct formulas meets the reference.
    for (int blue : {0, 1, 45, 128, 199, 200, 255}) {
        // Red runs along x and green along y, so the 256×256 picture holds all 65536 red and green
        // pairs once.
        const QImage picture =
            TestPictures::made(256, 256, [blue](int x, int y) { return qRgb(x, y, blue); });
        for (int n = 1; n <= effects::count; ++n) {
            // Effects 1 to 4 read neighbouring pixels in the reference, so they are not among the
            // direct effects here.
            if (n == 1 || n == 2 || n == 3 || n == 4)
                continue;
            EXPECT_TRUE(samePictures(ReferenceEffects::run(n, picture), effects::apply(n, picture)))
                << "effect " << n << " with blue " << blue;
            // The same pairs move into green and blue, with the fixed value as red.
            const QImage swapped =
                TestPictures::made(256, 256, [blue](int x, int y) { return qRgb(blue, x, y); });
            EXPECT_TRUE(samePictures(ReferenceEffects::run(n, swapped), effects::apply(n, swapped)))
                << "effect " << n << " with red " << blue;
        }
    }
}

TEST(EffectsAgainstReference, ReferenceGridHasTheExtraColumnAndRow)
{
    // A 3 x 2 picture: 4 columns, 3 rows; column 3 and row 2 hold red -1, green 0, blue 0.
    const QImage picture = TestPictures::filled(3, 2, qRgb(7, 8, 9));
    std::vector<int> unused;
    // Effect 1 at (2,1) subtracts entry (3,2), which lies past the edge. Red gives 7 − (−1) + 128
    // = 136, green 8 − 0 + 128 = 136, and blue 9 + 128 = 137.
    const QImage result = ReferenceEffects::run(1, picture, 0, &unused);
    EXPECT_EQ(TestPictures::at(result, 2, 1), qRgb(7 + 1 + 128, 8 + 128, 9 + 128));
}

TEST(EffectInputs, EmptyPictureGivesAnEmptyPicture)
{
    // A null picture and a 0×5 picture both give a null result, and the sink hears nothing.
    for (int n = 1; n <= effects::count; ++n) {
        RecordingSink sink;
        EXPECT_TRUE(effects::apply(n, QImage(), withOptions(&sink)).isNull()) << n;
        EXPECT_TRUE(effects::apply(n, QImage(0, 5, QImage::Format_RGB32)).isNull()) << n;
        EXPECT_TRUE(sink.shown.empty()) << n;
    }
}

TEST(EffectInputs, OtherFormatsAreTakenAsTheirRgbColours)
{
    const int w = 13, h = 9;
    const QImage rgb = TestPictures::random(w, h, 77);

    // Alpha is dropped: the colours stand as they are.
    QImage alpha(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            reinterpret_cast<QRgb *>(alpha.scanLine(y))[x] =
                (TestPictures::at(rgb, x, y) & 0xffffff) | quint32((x * 37 + y) % 256) << 24;

    // A palette of the picture's colours.
    QImage indexed(w, h, QImage::Format_Indexed8);
    // The palette has one entry per pixel: 13 × 9 = 117 entries, within the 256 that Indexed8
    // allows.
    QList<QRgb> table;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            indexed.scanLine(y)[x] = uchar(table.size());
            table.push_back(TestPictures::at(rgb, x, y));
        }
    indexed.setColorTable(table);

    // 16 bits a channel, each the 8-bit value repeated, so the 8-bit picture is exact.
    QImage deep(w, h, QImage::Format_RGBX64);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb p = TestPictures::at(rgb, x, y);
            reinterpret_cast<QRgba64 *>(deep.scanLine(y))[x] =
                QRgba64::fromRgba(uchar(qRed(p)), uchar(qGreen(p)), uchar(qBlue(p)), 255);
        }

    // For the grey inputs, the expected picture uses each pixel's red as all three channels.
    const QImage grey8 = TestPictures::made(w, h, [&](int x, int y) {
        const int v = qRed(TestPictures::at(rgb, x, y));
        return qRgb(v, v, v);
    });
    QImage grey(w, h, QImage::Format_Grayscale8);
    QImage grey16(w, h, QImage::Format_Grayscale16);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int v = qRed(TestPictures::at(rgb, x, y));
            grey.scanLine(y)[x] = uchar(v);
            // Multiplying by 257 repeats the byte in both halves: 200 becomes 0xC8C8.
            reinterpret_cast<quint16 *>(grey16.scanLine(y))[x] = quint16(v * 257);
        }

    const struct {
        const char *what;
        QImage picture;
        QImage same;
    } cases[] = {
        {"alpha", alpha, rgb}, {"palette", indexed, rgb},      {"16-bit", deep, rgb},
        {"grey", grey, grey8}, {"16-bit grey", grey16, grey8},
    };
    for (const auto &c : cases)
        for (int n = 1; n <= effects::count; ++n) {
            const QImage result = effects::apply(n, c.picture, withOptions(nullptr, 5));
            // Every input format, whatever it was, comes back as RGB32.
            EXPECT_EQ(result.format(), QImage::Format_RGB32) << c.what;
            EXPECT_TRUE(samePictures(effects::apply(n, c.same, withOptions(nullptr, 5)), result))
                << c.what << ", effect " << n;
        }
}

TEST(EffectInputs, ArgumentIsLeftAlone)
{
    const QImage picture = TestPictures::random(20, 10, 9);
    // copy() is a deep copy taken before the effects run, so any write into the argument's pixels
    // would make the two differ.
    const QImage copy = picture.copy();
    for (int n = 1; n <= effects::count; ++n)
        effects::apply(n, picture, withOptions(nullptr, 3));
    EXPECT_EQ(picture, copy);
}

TEST(EffectInputs, NumberOutsideTheListChangesNothing)
{
    const QImage picture = TestPictures::random(5, 4, 2);
    // None of these numbers names an effect, and each must return a picture equal to the input.
    for (int n : {0, -1, 17, 1000})
        EXPECT_EQ(effects::apply(n, picture), picture) << n;
}
