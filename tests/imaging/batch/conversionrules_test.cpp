// The input rules of the conversion settings, the target names and the resized sizes.
#include "imaging/batch/batchtarget.h"
#include "imaging/batch/conversionrules.h"

#include <gtest/gtest.h>

namespace
{

// One row of the naming table: a source path, the tag, and the exact path BatchTarget::path must
// give for them.
struct NameCase {
    const char *source;
    const char *tag;
    const char *target;
};

class BatchTargetTest : public ::testing::TestWithParam<NameCase>
{
};

// The source goes in as UTF-8, so the non-Latin file name in the table reaches the rule as the
// same characters.
TEST_P(BatchTargetTest, TargetName)
{
    const NameCase &c = GetParam();
    EXPECT_EQ(BatchTarget::path(QString::fromUtf8(c.source), QLatin1String(c.tag)),
              QString::fromUtf8(c.target));
}

// Traced cases: a.bmp loses its last three characters, bmp, and gains NEW1.jpg, giving a.NEW1.jpg.
// The case of the extension does not matter, since a.BMP becomes a.NEW3.jpg. a.jpeg loses only
// peg, so the j stays and the result is a.jNEW2.jpg. The names without such a part (photo, ab,
// a.ab, and x in the folder p.d) keep their name whole and get .NEW3.jpg or .NEW1.jpg added.
INSTANTIATE_TEST_SUITE_P(
    Names, BatchTargetTest,
    ::testing::Values(NameCase{"/p/a.bmp", "NEW1", "/p/a.NEW1.jpg"},
                      NameCase{"/p/a.bmp", "NEW2", "/p/a.NEW2.jpg"},
                      NameCase{"/p/a.BMP", "NEW3", "/p/a.NEW3.jpg"},
                      NameCase{"/p/a.jpeg", "NEW2", "/p/a.jNEW2.jpg"},
                      NameCase{"/p/照片.gif", "NEW3", "/p/照片.NEW3.jpg"},
                      // Too short to cut without leaving the name or the folder.
                      NameCase{"/p/photo", "NEW3", "/p/photo.NEW3.jpg"},
                      NameCase{"/p/ab", "NEW3", "/p/ab.NEW3.jpg"},
                      NameCase{"/p/a.ab", "NEW3", "/p/a.ab.NEW3.jpg"},
                      NameCase{"/p.d/x", "NEW1", "/p.d/x.NEW1.jpg"}));

// One text typed into the box, with the text the quality rule and the smoothing rule each leave in
// it once the box loses focus.
struct TextCase {
    const char *typed;
    const char *quality;
    const char *smoothing;
};

class LeaveRuleTest : public ::testing::TestWithParam<TextCase>
{
};

// Both rules get the same typed text. The table shows they agree on every value they accept and
// differ only in what they put back for a value they refuse.
TEST_P(LeaveRuleTest, QualityAndSmoothingOnLeavingTheBox)
{
    const TextCase &c = GetParam();
    EXPECT_EQ(ConversionRules::qualityOnLeave(QString::fromUtf8(c.typed)),
              QString::fromUtf8(c.quality));
    EXPECT_EQ(ConversionRules::smoothingOnLeave(QString::fromUtf8(c.typed)),
              QString::fromUtf8(c.smoothing));
}

// 0 to 100, both ends and fractions included, stay as typed. 100.1, 150, -1, letters and an empty
// box fall back to 70 for quality and 0 for smoothing, so the upper bound is exactly 100.
INSTANTIATE_TEST_SUITE_P(Texts, LeaveRuleTest,
                         ::testing::Values(TextCase{"80", "80", "80"},
                                           TextCase{"55.5", "55.5", "55.5"},
                                           TextCase{"0", "0", "0"}, TextCase{"100", "100", "100"},
                                           TextCase{"150", "70", "0"}, TextCase{"-1", "70", "0"},
                                           TextCase{"abc", "70", "0"}, TextCase{"", "70", "0"},
                                           TextCase{"100.1", "70", "0"}));

// A typed size text and whether the size box lets it stand while typing.
struct SizeTextCase {
    const char *typed;
    bool accepted;
};

class SizeTextTest : public ::testing::TestWithParam<SizeTextCase>
{
};

TEST_P(SizeTextTest, SizeBoxAcceptsWholeNumbersOfSixteenBits)
{
    // The typed text is streamed into the failure message so a failing row names itself.
    EXPECT_EQ(ConversionRules::sizeTextAccepted(QString::fromUtf8(GetParam().typed)),
              GetParam().accepted)
        << GetParam().typed;
}

// The box takes more than a usable size. Empty, 0, -5 and fractions are let in, and resizeProblem
// later calls them NotGiven or Unusable. The bounds match rounding halves upward into
// -32768..32767: 32767.5 would become 32768 and is refused, -32768.5 becomes -32768 and is taken.
// An exponent form and a lone space are refused.
INSTANTIATE_TEST_SUITE_P(Texts, SizeTextTest,
                         ::testing::Values(SizeTextCase{"", true}, SizeTextCase{"12.7", true},
                                           SizeTextCase{"0", true}, SizeTextCase{"-5", true},
                                           SizeTextCase{"32767", true},
                                           SizeTextCase{"32767.4", true},
                                           SizeTextCase{"32767.5", false},
                                           SizeTextCase{"-32768.5", true},
                                           SizeTextCase{"40000", false}, SizeTextCase{"abc", false},
                                           SizeTextCase{"1e9", false}, SizeTextCase{" ", false}));

// With both boxes empty both can be typed in. Text in the first box alone disables the second.
// Text in the second box disables the first, whether or not the first also holds text.
TEST(ConversionRules, HeightWinsAndEmptyBoxesEnableBoth)
{
    using E = ConversionRules::Enabled;
    EXPECT_EQ(ConversionRules::sizeBoxesEnabled("", ""), (E{true, true}));
    EXPECT_EQ(ConversionRules::sizeBoxesEnabled("100", ""), (E{true, false}));
    EXPECT_EQ(ConversionRules::sizeBoxesEnabled("", "100"), (E{false, true}));
    EXPECT_EQ(ConversionRules::sizeBoxesEnabled("100", "200"), (E{false, true}));
}

// name becomes the test's name. enabled says which boxes count, in the same order as
// sizeBoxesEnabled returns them.
struct RequestCase {
    const char *name;
    ConversionRules::Enabled enabled;
    const char *width;
    const char *height;
    ConversionRules::SizeProblem problem;
};

class ResizeRequestTest : public ::testing::TestWithParam<RequestCase>
{
};

// resizeProblem and resizeRequest must agree: a request comes back exactly when the problem is
// None.
TEST_P(ResizeRequestTest, SizeAskedFor)
{
    const RequestCase &c = GetParam();
    EXPECT_EQ(ConversionRules::resizeProblem(c.enabled, QString::fromUtf8(c.width),
                                             QString::fromUtf8(c.height)),
              c.problem);
    EXPECT_EQ(ConversionRules::resizeRequest(c.enabled, QString::fromUtf8(c.width),
                                             QString::fromUtf8(c.height))
                  .has_value(),
              c.problem == ConversionRules::SizeProblem::None);
}

using P = ConversionRules::SizeProblem;
// Both boxes enabled means nothing was typed, so the result is NotGiven. 12.7 is a valid request.
// 0.4 rounds to zero and 99999 is past the sixteen-bit range, so both are Unusable, like zero,
// negative numbers and letters.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ResizeRequestTest,
    ::testing::Values(RequestCase{"NoneGiven", {true, true}, "", "", P::NotGiven},
                      RequestCase{"Height", {false, true}, "", "384", P::None},
                      RequestCase{"Width", {true, false}, "100", "", P::None},
                      RequestCase{"Fraction", {true, false}, "12.7", "", P::None},
                      RequestCase{"Zero", {false, true}, "", "0", P::Unusable},
                      RequestCase{"Negative", {false, true}, "", "-20", P::Unusable},
                      RequestCase{"RoundsToZero", {false, true}, "", "0.4", P::Unusable},
                      RequestCase{"Letters", {false, true}, "", "abc", P::Unusable},
                      RequestCase{"Huge", {true, false}, "99999", "", P::Unusable}),
    [](const ::testing::TestParamInfo<RequestCase> &info) { return std::string(info.param.name); });

// The picture's own size, the side asked for and its pixels, and the size expected to be written.
// An empty QSize means no size can be made.
struct ResizeCase {
    QSize own;
    ConversionRules::Resize::Side side;
    double pixels;
    QSize written;
};

class ResizedSizeTest : public ::testing::TestWithParam<ResizeCase>
{
};

TEST_P(ResizedSizeTest, AskedSideExactlyOtherSideByAspect)
{
    const ResizeCase &c = GetParam();
    // The Resize is built in place from the side and pixels of the row.
    EXPECT_EQ(ConversionRules::resizedSize(c.own, {c.side, c.pixels}), c.written);
}

constexpr auto H = ConversionRules::Resize::Side::Height;
constexpr auto W = ConversionRules::Resize::Side::Width;
// 1024x768 asked 384 high gives 1024*384/768 = 512 wide. 800x600 asked 12.7 wide writes 13, with
// 600*12.7/800 = 9.525 rounding to 10 high. The 4.5 and 7.5 cases go to the even neighbour.
// 10000x1 at width 10 would be 0.001 high and is kept at 1. 10x1000 at width 400 would be 40000
// high, so the result is empty, as it is for a 0x0 picture.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ResizedSizeTest,
    ::testing::Values(ResizeCase{{1024, 768}, H, 384, {512, 384}},
                      ResizeCase{{800, 600}, W, 100, {100, 75}},
                      ResizeCase{{1920, 1080}, H, 540, {960, 540}},
                      ResizeCase{{3, 2}, H, 3, {4, 3}},          // 4.5 rounds to 4
                      ResizeCase{{5, 2}, H, 3, {8, 3}},          // 7.5 rounds to 8
                      ResizeCase{{800, 600}, W, 12.7, {13, 10}}, // 9.525
                      ResizeCase{{1, 1}, H, 540, {540, 540}},
                      ResizeCase{{10000, 1}, W, 10, {10, 1}}, // never below one pixel
                      ResizeCase{{10, 1000}, W, 400, {}},     // 40000 high is too much
                      ResizeCase{{0, 0}, H, 10, {}}));

} // namespace
