/*
 * Checks that twips convert to whole pixels and clamp to the int range instead of overflowing.
 */
#include "core/base/twips.h"

#include <gtest/gtest.h>

#include <limits>

// Without an application there is no screen: 96 DPI, 15 twips a pixel.
TEST(Twips, PixelsSaturateWhereIntEnds)
{
    const double huge = double(std::numeric_limits<float>::max());
    // At 15 twips a pixel, -3e9 gives -200000000, while 4.5e10 would give 3e9, past the int
    // maximum, so it saturates; NaN gives 0.
    const struct {
        double twips;
        int pixels;
    } cases[] = {
        {15, 1},
        {-3e9, -200000000},
        {4.5e10, std::numeric_limits<int>::max()},
        {huge, std::numeric_limits<int>::max()},
        {-huge, std::numeric_limits<int>::min()},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<int>::max()},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Twips::toPixels(c.twips), c.pixels) << c.twips;
}
