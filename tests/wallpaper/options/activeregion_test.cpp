/*
 * Tests ActiveRegion, a box with a 30-unit bar along each edge. The bars can be dragged one at a
 * time, the whole box can be moved, and the box can be scaled into slide, media player and Flash
 * areas for a screen. moveBar shifts one edge while the opposite edge stays put. It refuses any
 * position past the opposite edge, and any NaN. The default box is 720, 600, 855 x 495.
 */
#include "wallpaper/activeregion.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <ostream>

namespace
{

using Bar = ActiveRegion::Bar;

// The scaled areas are fractional, so each of the four values is compared within the tolerance
// rather than exactly.
void expectRect(const QRectF &actual, const QRectF &expected, double tolerance = 1e-3)
{
    EXPECT_NEAR(actual.left(), expected.left(), tolerance);
    EXPECT_NEAR(actual.top(), expected.top(), tolerance);
    EXPECT_NEAR(actual.width(), expected.width(), tolerance);
    EXPECT_NEAR(actual.height(), expected.height(), tolerance);
}

TEST(ActiveRegion, BarsStandOnTheEdgesOfTheBox)
{
    const ActiveRegion region(QRectF(100, 200, 300, 400));
    // The top and left bars lie inside the box from its edge, but the bottom and right bars start
    // on the far edge and lie outside it. For the box 100, 200, 300 x 400 the bottom bar starts at
    // y 600 and the right bar at x 400.
    EXPECT_EQ(region.barRect(Bar::Top), QRectF(100, 200, 300, 30));
    EXPECT_EQ(region.barRect(Bar::Bottom), QRectF(100, 600, 300, 30));
    EXPECT_EQ(region.barRect(Bar::Left), QRectF(100, 200, 30, 400));
    EXPECT_EQ(region.barRect(Bar::Right), QRectF(400, 200, 30, 400));
    EXPECT_EQ(region.barPosition(Bar::Bottom), 600);
    EXPECT_EQ(region.barPosition(Bar::Right), 400);
}

// One bar drag, with the region expected afterwards.
struct BarMove {
    const char *what;
    Bar bar;
    double position;
    std::optional<QRectF> region; // nothing: refused, the region stays
};

// Lets gtest print a failing case by its description.
void PrintTo(const BarMove &v, std::ostream *os)
{
    *os << v.what;
}

class BarMoves : public testing::TestWithParam<BarMove>
{
};

// Every case starts from the default region, and a refused move must leave that region exactly as
// it was.
TEST_P(BarMoves, KeepTheOppositeEdgeOrAreRefused)
{
    const BarMove &m = GetParam();
    ActiveRegion region; // 720, 600, 855 x 495
    const bool taken = region.moveBar(m.bar, m.position);
    EXPECT_EQ(taken, m.region.has_value());
    EXPECT_EQ(region.region(), m.region.value_or(QRectF(720, 600, 855, 495)));
}

// Worked cases: left to 420 gives a width of 855 + 300 = 1155, and right to 1725 gives 1725 - 720
// = 1005. A bar may land exactly on the opposite one, giving a width or height of 0, as left at
// 1575 = 720 + 855 shows. One unit further (1576) is refused, and so is 599.5 for the bottom bar,
// which is half a unit above the top edge at 600. Positions far outside the picture are taken.
INSTANTIATE_TEST_SUITE_P(
    ActiveRegion, BarMoves,
    testing::Values(
        BarMove{"left 300 to the left widens by 300", Bar::Left, 420, QRectF(420, 600, 1155, 495)},
        BarMove{"right", Bar::Right, 1725, QRectF(720, 600, 1005, 495)},
        BarMove{"top", Bar::Top, 450, QRectF(720, 450, 855, 645)},
        BarMove{"bottom changes only the height", Bar::Bottom, 1275, QRectF(720, 600, 855, 675)},
        BarMove{"left onto the right bar", Bar::Left, 1575, QRectF(1575, 600, 0, 495)},
        BarMove{"right onto the left bar", Bar::Right, 720, QRectF(720, 600, 0, 495)},
        BarMove{"top onto the bottom bar", Bar::Top, 1095, QRectF(720, 1095, 855, 0)},
        BarMove{"left past the right bar", Bar::Left, 1576, std::nullopt},
        BarMove{"right past the left bar", Bar::Right, 719, std::nullopt},
        BarMove{"top past the bottom bar", Bar::Top, 1096, std::nullopt},
        BarMove{"bottom past the top bar", Bar::Bottom, 599.5, std::nullopt},
        BarMove{"left far off the picture", Bar::Left, -2280, QRectF(-2280, 600, 3855, 495)},
        BarMove{"bottom far below it", Bar::Bottom, 90000, QRectF(720, 600, 855, 89400)},
        BarMove{"a position that is no number", Bar::Top, std::numeric_limits<double>::quiet_NaN(),
                std::nullopt}),
    [](const testing::TestParamInfo<BarMove> &info) { return std::to_string(info.index); });

// moveBox sets the top-left corner and keeps the size, so the right bar follows to -3780 + 855 =
// -2925.
TEST(ActiveRegion, BoxMovesWithItsSize)
{
    ActiveRegion region;
    region.moveBox(QPointF(-3780, -3900));
    EXPECT_EQ(region.region(), QRectF(-3780, -3900, 855, 495));
    EXPECT_EQ(region.barRect(Bar::Right), QRectF(-2925, -3900, 30, 495));
}

struct PageArea {
    QRectF region;
    QRectF slide, media, flash; // on a 1024 x 768 screen
};

class PageAreas : public testing::TestWithParam<PageArea>
{
};

// Each region is scaled to a 1024 x 768 screen in three different ways.
TEST_P(PageAreas, ScaleTheRegionToTheScreen)
{
    const PageArea &a = GetParam();
    const ActiveRegion region(a.region);
    const QSizeF screen(1024, 768);
    expectRect(region.slideArea(screen), a.slide);
    expectRect(region.mediaPlayerArea(screen), a.media);
    expectRect(region.flashArea(screen), a.flash);
}

// In these expected values the slide area scales x by 1024/2535 and y by 768/1901. The Flash area
// scales both by 1024/1901 and adds 25 to the height, so a height of 1901 gives 1049 and a height
// of 0 gives 25. The media player area takes x, width and height by 1024/2535 and its top by
// 1024/1901: for example 950.5 becomes 512.
INSTANTIATE_TEST_SUITE_P(
    ActiveRegion, PageAreas,
    testing::Values(
        PageArea{QRectF(720, 600, 855, 495), QRectF(290.8402, 242.3987, 345.3728, 199.9790),
                 QRectF(290.8402, 323.1983, 345.3728, 199.9527),
                 QRectF(387.8380, 323.1983, 460.5576, 291.6386)},
        PageArea{QRectF(0, 0, 2535, 1901), QRectF(0, 0, 1024, 768), QRectF(0, 0, 1024, 767.8990),
                 QRectF(0, 0, 1365.5129, 1049)},
        PageArea{QRectF(-2535, 950.5, 1267.5, 3802), QRectF(-1024, 384, 512, 1536),
                 QRectF(-1024, 512, 512, 1535.7980), QRectF(-1365.5129, 512, 682.7564, 2073)},
        PageArea{QRectF(0, 0, 0, 0), QRectF(0, 0, 0, 0), QRectF(0, 0, 0, 0), QRectF(0, 0, 0, 25)}));

} // namespace
