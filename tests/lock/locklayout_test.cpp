#include "lock/locklayout.h"

#include <gtest/gtest.h>
#include <ostream>

using velisto::lock::LockLayout;

namespace
{

// Expected rectangles worked out by hand in twips (whole-number division) and rounded to
// pixels, half to even.
struct LayoutCase {
    const char *name;
    QSize screen;
    double twipsPerPixel;
    QRect banner, label, box, button, status;
    friend void PrintTo(const LayoutCase &c, std::ostream *os) { *os << c.name; }
};

class Layout : public testing::TestWithParam<LayoutCase>
{
};

TEST_P(Layout, PlacesControlsAroundTheScreenMiddle)
{
    const LayoutCase &c = GetParam();
    const LockLayout layout(c.screen, c.twipsPerPixel, c.twipsPerPixel);
    EXPECT_EQ(layout.banner(), c.banner);
    EXPECT_EQ(layout.label(), c.label);
    EXPECT_EQ(layout.passwordBox(), c.box);
    EXPECT_EQ(layout.button(), c.button);
    EXPECT_EQ(layout.status(), c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Lock, Layout,
    testing::Values(
        // 96 DPI, 1280 x 1024: SW 19200, SH 15360; box top 7680 - 247 = 7433, label top
        // 7433 - 120 - 255 = 7058, banner top 6443, button top 8048; lefts 7553, 8453, 8813.
        // The status line: 9000 twips wide at left 5100, top 8048 + 495 + 240 = 8783.
        LayoutCase{"Dpi96", QSize(1280, 1024), 15.0, QRect(504, 430, 273, 33),
                   QRect(564, 471, 153, 17), QRect(504, 496, 273, 33), QRect(588, 537, 105, 33),
                   QRect(340, 586, 600, 33)},
        // 144 DPI, 1920 x 1080: SW 19200, SH 10800; tops 5153, 4778, 4163 and 5768; the
        // half pixels of 4095, 2295, 495 and 255 twips round to even.
        LayoutCase{"Dpi144", QSize(1920, 1080), 10.0, QRect(755, 416, 410, 50),
                   QRect(845, 478, 230, 26), QRect(755, 515, 410, 50), QRect(881, 577, 158, 50),
                   QRect(510, 650, 900, 50)}),
    [](const testing::TestParamInfo<LayoutCase> &info) { return std::string(info.param.name); });

} // namespace
