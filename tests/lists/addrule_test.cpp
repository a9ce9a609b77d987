/*
 * Checks how AddRule cuts the compared part out of a path for each list kind, whether it accepts
 * that part, and which refusal text each kind puts in a list row. Each parameter row feeds both
 * comparedPart and accepts, so a case fails if either the cut or the verdict is off.
 */
#include "lists/addrule.h"

#include <gtest/gtest.h>

namespace
{

// One path with its expected cut and verdict for one list kind; the compared part must match
// exactly, case included.
struct RuleCase {
    ListKind list;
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
    EXPECT_EQ(AddRule::comparedPart(c.list, path), QString::fromUtf8(c.comparedPart));
    EXPECT_EQ(AddRule::accepts(c.list, path), c.accepted);
}

// The match is case-sensitive against written forms: HTM and PCX pass while Jpg and Mpeg fail.
// Static takes the last three characters with no dot needed, so clipjpg passes and a.tiff is
// judged by iff, while paths shorter than three characters are compared whole. Movie takes the
// text after the last dot, even when that dot sits in a folder name, and compares a path with no
// dot as a whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddRuleTest,
    ::testing::Values(
        // Static list: the last three characters.
        RuleCase{ListKind::Static, "C:\\pics\\a.tiff", "iff", true},
        RuleCase{ListKind::Static, "/p/a.jpeg", "peg", false},
        RuleCase{ListKind::Static, "/p/a.Jpg", "Jpg", false},
        RuleCase{ListKind::Static, "/p/a.HTM", "HTM", true},
        RuleCase{ListKind::Static, "/p/a.html", "tml", false},
        RuleCase{ListKind::Static, "/p/a.PCX", "PCX", true},
        RuleCase{ListKind::Static, "/p/a.png", "png", true},
        RuleCase{ListKind::Static, "/p/a.wpg", "wpg", true},
        RuleCase{ListKind::Static, "/壁纸/长城.jpg", "jpg", true},
        RuleCase{ListKind::Static, "/p/clipjpg", "jpg", true},
        RuleCase{ListKind::Static, "jp", "jp", false}, RuleCase{ListKind::Static, "", "", false},
        // Upper-case letters that only turn into a listed extension when lowered.
        RuleCase{ListKind::Static, "/p/a.\u0130FF", "\u0130FF", false},
        // Slideshow list: four picture kinds only.
        RuleCase{ListKind::Slideshow, "/p/a.GIF", "GIF", true},
        RuleCase{ListKind::Slideshow, "/p/a.bmp", "bmp", true},
        RuleCase{ListKind::Slideshow, "/p/a.png", "png", false},
        RuleCase{ListKind::Slideshow, "/p/a.tiff", "iff", false},
        RuleCase{ListKind::Slideshow, "/p/a.avi", "avi", false},
        // Movie list: the text after the last dot.
        RuleCase{ListKind::Movie, "/m/a.mpeg", "mpeg", true},
        RuleCase{ListKind::Movie, "/m/a.Mpeg", "Mpeg", false},
        RuleCase{ListKind::Movie, "/m/clip", "/m/clip", false},
        RuleCase{ListKind::Movie, "/m/a.M1V", "M1V", true},
        RuleCase{ListKind::Movie, "/m/a.b.swf", "swf", true},
        RuleCase{ListKind::Movie, "/m.avi/clip", "avi/clip", false},
        RuleCase{ListKind::Movie, "/m/a.jpg", "jpg", false},
        RuleCase{ListKind::Movie, "/m/a.", "", false}));

// Static and Slideshow share one refusal text and Movie has its own.
TEST(AddRuleMessages, EachClassHasItsRefusalRow)
{
    EXPECT_EQ(AddRule::refusal(ListKind::Static), QStringLiteral("只能加入图片文件"));
    EXPECT_EQ(AddRule::refusal(ListKind::Slideshow), QStringLiteral("只能加入图片文件"));
    EXPECT_EQ(AddRule::refusal(ListKind::Movie), QStringLiteral("只能加入动画文件"));
    EXPECT_TRUE(AddRule::isRefusal(QStringLiteral("只能加入动画文件")));
    // isRefusal needs the whole row to equal a refusal text, so a path that merely contains one
    // counts as an ordinary row.
    EXPECT_FALSE(AddRule::isRefusal(QStringLiteral("/p/只能加入图片文件")));
}
