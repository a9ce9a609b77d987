/*
 * Checks velisto::effects against worked numbers: each Example pairs an effect number and an input
 * picture with the colours some pixels must have, and one test runs them all through
 * effects::apply. everywhere builds a flat 3 × 2 case that expects one colour at all six pixels;
 * withPixels paints single pixels onto a picture. Separate tests cover diffuse's seed and border
 * and the order of the effect names.
 */
#include "imaging/effects/pictureeffects.h"
#include "testpictures.h"

#include <gtest/gtest.h>

#include <QPoint>

#include <vector>

namespace effects = velisto::effects;

namespace
{

// One pixel position and the colour the result must have there.
struct Expect {
    QPoint at;
    QRgb colour;
};

struct Example {
    const char *what;
    int effect;
    QImage picture;
    std::vector<Expect> expect;
};

// A picture filled with one colour; every pixel should come out as `result`.
Example everywhere(const char *what, int effect, QRgb colour, QRgb result)
{
    // Checking all six pixels covers the edges as well as the inside.
    Example e{what, effect, TestPictures::filled(3, 2, colour), {}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            e.expect.push_back({{x, y}, result});
    return e;
}

// The picture is taken by value, so the caller's copy is left unchanged.
QImage withPixels(QImage picture, const std::vector<Expect> &pixels)
{
    for (const auto &p : pixels)
        TestPictures::set(picture, p.at.x(), p.at.y(), p.colour);
    return picture;
}

const QRgb white = qRgb(255, 255, 255);
const QRgb black = qRgb(0, 0, 0);

std::vector<Example> examples()
{
    // Only the listed pixels are checked: the emboss and soften cases pick inner pixels whose
    // neighbours lie in the picture and edge pixels where the grid reaches past it.
    return {
        {"emboss turns a flat area grey",
         1,
         TestPictures::filled(4, 4, qRgb(90, 60, 30)),
         {{{1, 1}, qRgb(128, 128, 128)}, {{2, 2}, qRgb(128, 128, 128)}}},
        {"emboss of red 255 over a diagonal red 0 gives 383, written 255",
         1,
         withPixels(TestPictures::filled(3, 3, black), {{{0, 0}, qRgb(255, 0, 0)}}),
         {{{0, 0}, qRgb(255, 128, 128)}}},
        // A 3 x 2 picture's grid has a column 3 and a row 2 of red -1, green 0, blue 0: the
        // last column and the last row see them as their diagonal neighbour.
        {"emboss reads the grid's extra column and row",
         1,
         TestPictures::filled(3, 2, qRgb(10, 20, 30)),
         {{{0, 0}, qRgb(128, 128, 128)},
          {{1, 0}, qRgb(128, 128, 128)},
          {{2, 0}, qRgb(139, 148, 158)},
          {{0, 1}, qRgb(139, 148, 158)},
          {{1, 1}, qRgb(139, 148, 158)},
          {{2, 1}, qRgb(139, 148, 158)}}},
        // Channels 100 over 99 (100.5 rounds to 100), 101 over 100 (101.5 to 102), 50 over
        // 200 (-25, held at 0).
        {"sharpen rounds half to even and holds the range",
         2,
         withPixels(TestPictures::filled(2, 2, black),
                    {{{0, 0}, qRgb(99, 100, 200)}, {{1, 1}, qRgb(100, 101, 50)}}),
         {{{1, 1}, qRgb(100, 102, 0)},
          {{0, 0}, qRgb(99, 100, 200)},
          {{1, 0}, black},
          {{0, 1}, black}}},
        {"soften divides a flat white sum of 2295 by ten",
         4,
         TestPictures::filled(4, 4, white),
         {{{1, 1}, qRgb(230, 230, 230)}, {{2, 2}, qRgb(230, 230, 230)}, {{0, 0}, white}}},
        // Flat (1, 1, 1): inside the sum is 9; the last column and row lose red to the extra
        // cells (6 - 3 = 3 gives 0, green 6 gives 1), the corner has five of them (|4 - 5|).
        {"soften takes the grid's extra column and row into the sum",
         4,
         TestPictures::filled(3, 3, qRgb(1, 1, 1)),
         {{{1, 1}, qRgb(1, 1, 1)},
          {{2, 1}, qRgb(0, 1, 1)},
          {{1, 2}, qRgb(0, 1, 1)},
          {{2, 2}, qRgb(0, 0, 0)},
          {{0, 2}, qRgb(1, 1, 1)},
          {{2, 0}, qRgb(1, 1, 1)}}},
        // The corner (1, 1) of a 2 x 2 picture sums four cells of the picture and five past it:
        // red |10 - 5| / 10 = 0.5 rounds to 0, green and blue 10 / 10 to 1.
        {"soften's corner sums five cells past the picture",
         4,
         withPixels(TestPictures::filled(2, 2, black), {{{1, 1}, qRgb(10, 10, 10)}}),
         {{{1, 1}, qRgb(0, 1, 1)}, {{0, 0}, black}, {{1, 0}, black}, {{0, 1}, black}}},
        everywhere("brighten", 5, qRgb(100, 150, 200), qRgb(130, 180, 230)),
        everywhere("darken", 6, qRgb(30, 100, 255), qRgb(15, 55, 210)),
        everywhere("ice and snow: 180, 240, 585", 7, qRgb(200, 50, 30), qRgb(180, 240, 255)),
        everywhere("ice and snow: red 151.5 rounds to 152", 7, qRgb(101, 0, 0),
                   qRgb(152, 228, 255)),
        everywhere("summer: red 32898 brought down to 131", 8, qRgb(255, 143, 100),
                   qRgb(131, 79, 39)),
        everywhere("behind the curtain of white", 9, white, qRgb(108, 108, 108)),
        everywhere("behind the curtain of black", 9, black, qRgb(108, 20, 20)),
        everywhere("water and sky: 520, 2163, 21596", 10, qRgb(0, 255, 0), white),
        everywhere("pitch dark", 11, qRgb(255, 128, 16), qRgb(254, 64, 1)),
        everywhere("golden", 12, qRgb(200, 100, 50), qRgb(20, 4, 0)),
        everywhere("comic: 273, 291, 93 limited to 255, 255, 93, grey 201", 13, qRgb(200, 100, 50),
                   qRgb(201, 201, 201)),
        everywhere("negative", 14, qRgb(10, 20, 30), qRgb(245, 235, 225)),
        everywhere("greyscale", 15, qRgb(100, 150, 200), qRgb(140, 140, 140)),
        everywhere("black and white: green 255 is white", 16, qRgb(0, 255, 0), white),
        everywhere("black and white: 199 is black", 16, qRgb(199, 199, 199), black),
        everywhere("black and white: 200 is white", 16, qRgb(200, 0, 0), white),
    };
}

} // namespace

TEST(EffectExamples, EachGivesItsWorkedResult)
{
    for (const Example &e : examples()) {
        const QImage result = effects::apply(e.effect, e.picture);
        // Being an ASSERT, a wrong size ends the whole test at that example, and later examples do
        // not run.
        ASSERT_EQ(result.size(), e.picture.size()) << e.what;
        for (const Expect &x : e.expect)
            EXPECT_EQ(TestPictures::at(result, x.at.x(), x.at.y()), x.colour)
                << e.what << " at " << x.at.x() << "," << x.at.y();
    }
}

TEST(EffectExamples, DiffuseChangesNothingOnAFlatArea)
{
    // A flat area holds no differences to move, so every seed must leave it as it was.
    const QImage flat = TestPictures::filled(9, 8, qRgb(12, 34, 56));
    for (quint64 seed : {0ull, 1ull, 99ull})
        EXPECT_EQ(effects::diffuse(flat, seed), flat) << seed;
}

TEST(EffectExamples, DiffuseLeavesABorderOfTwoPixels)
{
    const QImage picture = TestPictures::random(11, 9, 3);
    const QImage result = effects::diffuse(picture, 42);
    int changed = 0;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 11; ++x) {
            // Two pixels on each side stay: on 11 × 9 only columns 2 to 8 and rows 2 to 6 may
            // change.
            const bool border = x < 2 || y < 2 || x > 8 || y > 6;
            if (border)
                EXPECT_EQ(TestPictures::at(result, x, y), TestPictures::at(picture, x, y))
                    << x << "," << y;
            else
                changed += TestPictures::at(result, x, y) != TestPictures::at(picture, x, y);
        }
    // At least one inner pixel must change, so returning the input unchanged fails.
    EXPECT_GT(changed, 0);
}

TEST(EffectExamples, DiffuseDependsOnItsSeedAlone)
{
    const QImage picture = TestPictures::random(40, 30, 5);
    // The same seed must give equal pictures and a different seed a different one, so nothing but
    // picture and seed may shape the result.
    EXPECT_EQ(effects::diffuse(picture, 7), effects::diffuse(picture, 7));
    EXPECT_NE(effects::diffuse(picture, 7), effects::diffuse(picture, 8));
}

TEST(EffectExamples, NamesFollowTheMenuOrder)
{
    const QStringList names = effects::names();
    // Indices start at 0, so names[13] belongs to effect 14, the negative, and names[10] and
    // names[11] to effects 11 and 12, pitch dark and golden.
    ASSERT_EQ(names.size(), effects::count);
    EXPECT_EQ(names.first(), QStringLiteral("浮雕"));
    EXPECT_EQ(names[10], QStringLiteral("一团漆黑"));
    EXPECT_EQ(names[11], QStringLiteral("金碧辉煌"));
    EXPECT_EQ(names[13], QStringLiteral("底片"));
    EXPECT_EQ(names.last(), QStringLiteral("黑白"));
}
