#include "wallpaper/staticpick.h"

#include <gtest/gtest.h>

namespace
{

TEST(StaticPickTest, InOrder)
{
    const struct {
        int last;
        int count;
        int row;
    } cases[] = {
        {-1, 3, 0},  {0, 3, 1},         {1, 3, 2}, {2, 3, 0}, // wraps after the last row
        {7, 3, 0},                                            // an index past the list starts over
        {-2, 3, -1}, {-5, 3, -4},                             // edited below -1: no row
        {-1, 0, 0},  {0, 0, 0}, // empty list: row 0, which is not there
        {0, 1, 0},   {32766, 32767, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StaticPick::row(true, c.count, c.last, 0.0f), c.row)
            << c.last << " of " << c.count;
}

TEST(StaticPickTest, RandomIsFloorOfCountTimesDraw)
{
    const struct {
        int count;
        float x;
        int row;
    } cases[] = {
        {1, 0.0f, 0},  {1, 0.99999994f, 0}, {3, 0.0f, 0},
        {3, 0.34f, 1}, {3, 0.99999994f, 2}, {0, 0.5f, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StaticPick::row(false, c.count, 5, c.x), c.row) << c.count << " x " << c.x;
}

} // namespace
