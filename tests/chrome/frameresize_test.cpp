/*
 * Checks FrameResize::resized and cursorShape as pure functions on a 400x300 rectangle at (100,
 * 200), whose right and bottom edges sit at 499. The table drags each handle by (-10, 10) and
 * expects only that handle's edges to move; further tests clamp to minimum and maximum sizes with
 * the opposite edges held, expect an invalid rectangle when a drag would leave no window, and use
 * drags near the limits of int.
 */
#include "handlename.h"

#include "chrome/frameresize.h"

#include <gtest/gtest.h>

namespace
{

const QRect start(100, 200, 400, 300); // L, T, W, H
// The maximum equals Qt's QWIDGETSIZE_MAX, so neither limit takes part in the table.
const QSize noMinimum(1, 1), noMaximum(16777215, 16777215);

struct Case {
    FrameHandle handle;
    QRect expected;
    Qt::CursorShape cursor;
};

void PrintTo(const Case &c, std::ostream *out)
{
    *out << handleName(c.handle);
}

class EveryHandle : public testing::TestWithParam<Case>
{
};

// The drag is 10 pixels left and 10 down, as in the frame's rule table.
TEST_P(EveryHandle, MovesOnlyTheEdgesItHolds)
{
    const Case c = GetParam();
    EXPECT_EQ(FrameResize::resized(c.handle, start, QPoint(-10, 10), noMinimum, noMaximum),
              c.expected);
    EXPECT_EQ(FrameResize::cursorShape(c.handle), c.cursor);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EveryHandle,
    testing::Values(Case{FrameHandle::Left, QRect(90, 200, 410, 300), Qt::SizeHorCursor},
                    Case{FrameHandle::Right, QRect(100, 200, 390, 300), Qt::SizeHorCursor},
                    Case{FrameHandle::Top, QRect(100, 210, 400, 290), Qt::SizeVerCursor},
                    Case{FrameHandle::Bottom, QRect(100, 200, 400, 310), Qt::SizeVerCursor},
                    Case{FrameHandle::BottomRight, QRect(100, 200, 390, 310), Qt::SizeFDiagCursor},
                    Case{FrameHandle::BottomLeft, QRect(90, 200, 410, 310), Qt::SizeBDiagCursor},
                    Case{FrameHandle::TopRight, QRect(100, 210, 390, 290), Qt::SizeBDiagCursor},
                    Case{FrameHandle::TopLeft, QRect(90, 210, 410, 290), Qt::SizeFDiagCursor}),
    [](const testing::TestParamInfo<Case> &info) { return handleName(info.param.handle); });

TEST(FrameResize, StopsAtTheLimitsWithTheFarEdgesInPlace)
{
    const QSize minimum(150, 100), maximum(600, 450);
    // Shrinking from the left and top past the minimum: the right and bottom edges stay put.
    const QRect small =
        FrameResize::resized(FrameHandle::TopLeft, start, QPoint(350, 250), minimum, maximum);
    // TopLeft by (350, 250) would leave 50x50; held at 150x100 with right and bottom at 499, left
    // becomes 499 - 149 = 350 and top 499 - 99 = 400.
    EXPECT_EQ(small, QRect(350, 400, 150, 100));
    EXPECT_EQ(small.right(), start.right());
    EXPECT_EQ(small.bottom(), start.bottom());
    // Growing past the maximum from the right and bottom: left and top stay put.
    EXPECT_EQ(
        FrameResize::resized(FrameHandle::BottomRight, start, QPoint(900, 900), minimum, maximum),
        QRect(100, 200, 600, 450));
}

TEST(FrameResize, ADragThatLeavesNoWindowChangesNothing)
{
    const QSize minimum(150, 100);
    // Past the opposite edge, in each direction, or far off any screen.
    for (const auto &[handle, delta] : {std::pair{FrameHandle::Left, QPoint(400, 0)},
                                        std::pair{FrameHandle::Right, QPoint(-400, 0)},
                                        std::pair{FrameHandle::Top, QPoint(0, 300)},
                                        std::pair{FrameHandle::Bottom, QPoint(0, -301)},
                                        std::pair{FrameHandle::BottomLeft, QPoint(-10, -5000)}}) {
        // Even with a minimum given, these drags are not raised to it but give an invalid
        // rectangle: Left by 400 puts the left edge at 500, past the right edge at 499.
        EXPECT_FALSE(FrameResize::resized(handle, start, delta, minimum, noMaximum).isValid())
            << handleName(handle);
    }
}

TEST(FrameResize, HugeDragsDoNotOverflow)
{
    // The left edge near the bottom of the int range moved another two billion left cannot be
    // represented; the result is invalid rather than wrapped.
    const QRect far = FrameResize::resized(FrameHandle::Left, QRect(-2147483000, 0, 100, 100),
                                           QPoint(-2000000000, 0), noMinimum, noMaximum);
    EXPECT_FALSE(far.isValid());
    const QRect wide = FrameResize::resized(FrameHandle::Right, start, QPoint(2000000000, 0),
                                            noMinimum, QSize(20000, 20000));
    // Width 400 plus two billion ends clamped at the 20000 maximum, with no overflow on the way.
    EXPECT_EQ(wide, QRect(100, 200, 20000, 300));
}

} // namespace
