/*
 * Checks the skin pictures that SkinImages loads from the build's program folder. Each named
 * picture must have its expected size, only the title pictures may carry the key colour, and only
 * in their two cut top corners. Cells cut from a strip must come out left to right, with a null
 * image for an index outside the strip.
 */
#include "chrome/frameshape.h"
#include "chrome/skinimages.h"

#include <QString>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace
{

struct Picture {
    const char *name;
    QSize size;
};

void PrintTo(const Picture &p, std::ostream *out)
{
    *out << p.name;
}

class SkinPicture : public testing::TestWithParam<Picture>
{
protected:
    // The folder is set before each test, so the names below resolve against the build's program
    // folder.
    void SetUp() override { SkinImages::setFolder(QStringLiteral(VELISTO_APPDIR)); }
};

// Counts fully opaque pixels of the key colour. OR-ing in 0xff000000 compares the RGB alone, and
// the alpha test keeps see-through pixels of that RGB from counting.
int keyCount(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) | 0xff000000) == FrameShape::keyColour &&
                 qAlpha(image.pixel(x, y)) == 255;
    }
    return n;
}

// Every picture is there at the size the frame and the controls cut it at; the key colour
// appears only where the title pictures carry it.
TEST_P(SkinPicture, HasItsSizeAndKeyOnlyInTitleCorners)
{
    const Picture p = GetParam();
    const QImage image = SkinImages::image(QString::fromLatin1(p.name));
    ASSERT_FALSE(image.isNull()) << p.name;
    EXPECT_EQ(image.size(), p.size) << p.name;
    const QString name = QString::fromLatin1(p.name);
    if (!name.endsWith(QLatin1String("-title"))) {
        EXPECT_EQ(keyCount(image), 0) << p.name;
        return;
    }
    // Rows 0 to 4 carry 5, 3, 2, 1 and 1 key pixels from the corner, 12 per corner, and both top
    // corners have them, hence 24.
    EXPECT_EQ(keyCount(image), 24) << p.name;
    const int perRow[] = {5, 3, 2, 1, 1};
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) {
            const bool key = x < perRow[y];
            EXPECT_EQ((image.pixel(x, y) | 0xff000000) == FrameShape::keyColour, key) << x << y;
            // 65 - x mirrors x across the 66 px wide title picture to check the top-right corner.
            EXPECT_EQ((image.pixel(65 - x, y) | 0xff000000) == FrameShape::keyColour, key);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    All, SkinPicture,
    testing::Values(
        Picture{"frame-active-left", {5, 31}}, Picture{"frame-active-right", {5, 31}},
        Picture{"frame-active-title", {66, 29}}, Picture{"frame-active-titlemax", {66, 29}},
        Picture{"frame-active-bottom", {49, 5}}, Picture{"frame-inactive-left", {5, 31}},
        Picture{"frame-inactive-right", {5, 31}}, Picture{"frame-inactive-title", {66, 29}},
        Picture{"frame-inactive-titlemax", {66, 29}}, Picture{"frame-inactive-bottom", {49, 5}},
        Picture{"titlebutton-close", {84, 21}}, Picture{"titlebutton-maximize", {84, 21}},
        Picture{"titlebutton-minimize", {84, 21}}, Picture{"titlebutton-restore", {84, 21}},
        Picture{"pushbutton", {90, 21}}, Picture{"checkbox", {192, 16}},
        Picture{"frame-icon", {16, 16}}),
    [](const testing::TestParamInfo<Picture> &info) {
        // gtest test names allow only letters, digits and underscores, so the dashes are replaced
        // with underscores.
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

TEST(SkinImages, CellsAreCutLeftToRightAndNullOutsideTheStrip)
{
    SkinImages::setFolder(QStringLiteral(VELISTO_APPDIR));
    const QImage strip = SkinImages::image(QStringLiteral("checkbox"));
    // The checkbox strip is 192 x 16, which is twelve 16 px cells, so cell 5 starts at x 80.
    const QImage cell = SkinImages::cell(QStringLiteral("checkbox"), QSize(16, 16), 5);
    EXPECT_EQ(cell, strip.copy(80, 0, 16, 16));
    // The twelve faces differ from each other.
    for (int a = 0; a < 12; ++a) {
        for (int b = a + 1; b < 12; ++b)
            EXPECT_NE(SkinImages::cell(QStringLiteral("checkbox"), QSize(16, 16), a),
                      SkinImages::cell(QStringLiteral("checkbox"), QSize(16, 16), b))
                << a << " " << b;
    }
    // Index 12 is one past the last cell and -1 is before the first. Both, like a strip that does
    // not exist, give a null image.
    EXPECT_TRUE(SkinImages::cell(QStringLiteral("checkbox"), QSize(16, 16), 12).isNull());
    EXPECT_TRUE(SkinImages::cell(QStringLiteral("checkbox"), QSize(16, 16), -1).isNull());
    EXPECT_TRUE(SkinImages::cell(QStringLiteral("no-such-strip"), QSize(16, 16), 0).isNull());
}

} // namespace
