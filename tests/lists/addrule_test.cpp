#include "lists/addrule.h"

#include <gtest/gtest.h>

namespace
{

struct RuleCase {
    int mode;
    const char *path;
    const char *comparedPart;
    bool accepted;
};

class AddRuleTest : public ::testing::TestWithParam<RuleCase>
{
};

} // namespace

TEST_P(AddRuleTest, ComparesTheRightPartExactly)
{
    const RuleCase c = GetParam();
    const QString path = QString::fromUtf8(c.path);
    EXPECT_EQ(AddRule::comparedPart(c.mode, path), QString::fromUtf8(c.comparedPart));
    EXPECT_EQ(AddRule::accepts(c.mode, path), c.accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddRuleTest,
    ::testing::Values(
        // Static list: the last three characters.
        RuleCase{0, "C:\\pics\\a.tiff", "iff", true}, RuleCase{0, "/p/a.jpeg", "peg", false},
        RuleCase{0, "/p/a.Jpg", "Jpg", false}, RuleCase{0, "/p/a.HTM", "HTM", true},
        RuleCase{0, "/p/a.html", "tml", false}, RuleCase{0, "/p/a.PCX", "PCX", true},
        RuleCase{0, "/p/a.png", "png", true}, RuleCase{0, "/p/a.wpg", "wpg", true},
        RuleCase{0, "/壁纸/长城.jpg", "jpg", true}, RuleCase{0, "/p/clipjpg", "jpg", true},
        RuleCase{0, "jp", "jp", false}, RuleCase{0, "", "", false},
        // Upper-case letters that only turn into a listed extension when lowered.
        RuleCase{0, "/p/a.\u0130FF", "\u0130FF", false},
        // Slideshow list: four picture kinds only.
        RuleCase{1, "/p/a.GIF", "GIF", true}, RuleCase{1, "/p/a.bmp", "bmp", true},
        RuleCase{1, "/p/a.png", "png", false}, RuleCase{1, "/p/a.tiff", "iff", false},
        RuleCase{1, "/p/a.avi", "avi", false},
        // Movie list: the text after the last dot.
        RuleCase{2, "/m/a.mpeg", "mpeg", true}, RuleCase{2, "/m/a.Mpeg", "Mpeg", false},
        RuleCase{2, "/m/clip", "/m/clip", false}, RuleCase{2, "/m/a.M1V", "M1V", true},
        RuleCase{2, "/m/a.b.swf", "swf", true}, RuleCase{2, "/m.avi/clip", "avi/clip", false},
        RuleCase{2, "/m/a.jpg", "jpg", false}, RuleCase{2, "/m/a.", "", false}));

TEST(AddRuleMessages, EachClassHasItsRefusalRow)
{
    EXPECT_EQ(AddRule::refusal(0), QStringLiteral("只能加入图片文件"));
    EXPECT_EQ(AddRule::refusal(1), QStringLiteral("只能加入图片文件"));
    EXPECT_EQ(AddRule::refusal(2), QStringLiteral("只能加入动画文件"));
    EXPECT_TRUE(AddRule::isRefusal(QStringLiteral("只能加入动画文件")));
    EXPECT_FALSE(AddRule::isRefusal(QStringLiteral("/p/只能加入图片文件")));
}
