/*
 * Checks FrameShape::windowRegion, which cuts from the window's rectangle the pixels where the
 * title picture shows the key colour, against the real skin picture. The picture's left end is
 * applied at the window's left and its right end at the window's right, so narrow windows overlap
 * the two, and a false third argument keeps the full rectangle.
 */
#include "chrome/frameshape.h"
#include "chrome/skinimages.h"

#include <gtest/gtest.h>

namespace
{

// The key pixels of the title picture: 5, 3, 2, 1 and 1 from each end in rows 0 to 4.
const int keyedPerRow[] = {5, 3, 2, 1, 1};

// True where a window of the given width loses a pixel: in rows 0 to 4, the first and last
// keyedPerRow[y] columns; row 0 of a 300-wide window loses x 0 to 4 and 295 to 299.
bool keyedAt(int x, int y, int width)
{
    if (y < 0 || y > 4)
        return false;
    const int n = keyedPerRow[y];
    return x < n || x >= width - n;
}

class FrameShapeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SkinImages::setFolder(QStringLiteral(VELISTO_APPDIR));
        title = SkinImages::image(QStringLiteral("frame-active-title"));
        // ASSERT in SetUp stops each test, since every check here needs the picture.
        ASSERT_FALSE(title.isNull());
    }
    QImage title;
};

TEST_F(FrameShapeTest, NormalWindowLosesExactlyTheKeyedCorners)
{
    const QSize size(300, 200);
    const QRegion region = FrameShape::windowRegion(title, size, true);
    // Rows 5 to 7 are checked too, proving the cut stops after row 4.
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < size.width(); ++x)
            ASSERT_EQ(region.contains(QPoint(x, y)), !keyedAt(x, y, size.width())) << x << "," << y;
    }
    EXPECT_TRUE(region.contains(QPoint(0, size.height() - 1)));
    EXPECT_TRUE(region.contains(QPoint(size.width() - 1, size.height() - 1)));
    // Nothing outside the window is added.
    EXPECT_FALSE(region.contains(QPoint(size.width(), 5)));
}

TEST_F(FrameShapeTest, MaximisedOrMinimisedWindowIsARectangle)
{
    EXPECT_EQ(FrameShape::windowRegion(title, QSize(300, 200), false), QRegion(0, 0, 300, 200));
    // The maximised title picture has no key colour, so it changes nothing either way.
    const QImage max = SkinImages::image(QStringLiteral("frame-active-titlemax"));
    EXPECT_EQ(FrameShape::windowRegion(max, QSize(300, 200), true), QRegion(0, 0, 300, 200));
}

TEST_F(FrameShapeTest, MissingPictureKeepsTheRectangle)
{
    EXPECT_EQ(FrameShape::windowRegion(QImage(), QSize(40, 30), true), QRegion(0, 0, 40, 30));
}

TEST_F(FrameShapeTest, TinyWindowsTakeTheRightEndWhereTheEndsOverlap)
{
    for (const QSize size : {QSize(1, 1), QSize(3, 2), QSize(7, 40), QSize(10, 3)}) {
        const QRegion region = FrameShape::windowRegion(title, size, true);
        EXPECT_TRUE(region.subtracted(QRegion(0, 0, size.width(), size.height())).isEmpty())
            << size.width();
        for (int y = 0; y < size.height() && y < 6; ++y) {
            for (int x = 0; x < size.width(); ++x) {
                // The right end lies at width - 5, over whatever the left end put there.
                const int source = x >= size.width() - 5 ? 66 - (size.width() - x) : x;
                // Alpha is forced opaque before comparing, so only the colour decides.
                const bool key = (title.pixel(source, y) | 0xff000000) == FrameShape::keyColour;
                EXPECT_EQ(region.contains(QPoint(x, y)), !key) << size.width() << ":" << x << y;
            }
        }
    }
    // Empty and negative sizes give an empty region.
    EXPECT_TRUE(FrameShape::windowRegion(title, QSize(0, 0), true).isEmpty());
    EXPECT_TRUE(FrameShape::windowRegion(title, QSize(-5, 10), true).isEmpty());
}

TEST_F(FrameShapeTest, HugeWindowIsCutAtItsTwoEnds)
{
    const QSize size(1000000, 1000000);
    const QRegion region = FrameShape::windowRegion(title, size, true);
    // The top pixel at the far right is cut, so the right end is placed even at a million pixels
    // wide, while the middle stays and the bounds remain the full window.
    EXPECT_FALSE(region.contains(QPoint(size.width() - 1, 0)));
    EXPECT_TRUE(region.contains(QPoint(size.width() / 2, 0)));
    EXPECT_EQ(region.boundingRect(), QRect(QPoint(0, 0), size));
}

} // namespace
