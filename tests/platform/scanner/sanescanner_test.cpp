// Scans from SANE's own test device, enabled through a private configuration folder.
#include "platform/scanner/sanepicture.h"
#include "platform/scanner/sanescanner.h"
#include "tests/platform/scanner/sanetestconfig.h"

#include <QSet>
#include <gtest/gtest.h>

namespace
{

// Collects each distinct colour in the picture with the alpha byte masked off, so a solid scan
// gives a set of exactly one colour and the check ignores how many pixels carry it.
QSet<QRgb> coloursOf(const QImage &picture)
{
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            colours.insert(picture.pixel(x, y) & 0xFFFFFF);
    return colours;
}

// One row of the scan suite: the test.conf lines that pick mode, depth and test picture, placed
// before the resolution and area lines the test adds, and what the resulting picture must hold.
struct ScanCase {
    const char *name;
    QStringList settings;
    QSet<QRgb> colours;   // every colour the picture holds; empty: more than two
    bool areaSize = true; // a hand scanner sets its own width and length
};

// Holds no state of its own; each instance runs once per ScanCase listed in
// INSTANTIATE_TEST_SUITE_P below.
class SaneScanTest : public ::testing::TestWithParam<ScanCase>
{
};

} // namespace

TEST_P(SaneScanTest, FirstDeviceGivesThePicture)
{
    // The case's own lines come first, then the three shared lines below, so every case scans the
    // same area at the same resolution.
    const ScanCase &c = GetParam();
    // 80 x 100 mm at 50 dpi.
    QStringList settings = c.settings;
    // 80 mm is 80 / 25.4 inches, about 157.5 pixels at 50 dpi, and 100 mm gives about 196.9 rows;
    // the size checks below allow one pixel either way.
    settings << QStringLiteral("resolution 50") << QStringLiteral("br_x 80.0")
             << QStringLiteral("br_y 100.0");
    // The configuration must be rewritten before the scan starts; the folder itself is fixed on
    // first use inside SaneTestConfig.
    SaneTestConfig::useTestDevice(settings);
    const SaneScanner::Result r = SaneScanner::scanFirstDevice();
    // The error text is printed only when the scan gave no picture.
    ASSERT_FALSE(r.picture.isNull()) << r.error.toStdString();
    // Grey, one-bit line art, 16-bit and three-pass colour must all come back in this single
    // format.
    EXPECT_EQ(r.picture.format(), QImage::Format_RGB32);
    // The hand-scanner case skips the size checks, since such a device sets its own width and
    // length.
    if (c.areaSize) {
        EXPECT_NEAR(r.picture.width(), 80 / 25.4 * 50, 1.0);
        EXPECT_NEAR(r.picture.height(), 100 / 25.4 * 50, 1.0);
    }
    const QSet<QRgb> colours = coloursOf(r.picture);
    // An empty expected set marks a pattern picture, where more than two distinct colours is
    // enough.
    if (c.colours.isEmpty())
        EXPECT_GT(colours.size(), 2);
    else
        EXPECT_EQ(colours, c.colours);
}

// The name field becomes each generated test's suffix, so names must be unique and use only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Modes, SaneScanTest,
    ::testing::Values(
        ScanCase{"GreyBlack", {"mode Gray", "depth 8", "test-picture \"Solid black\""}, {0x000000}},
        ScanCase{"GreyWhite", {"mode Gray", "depth 8", "test-picture \"Solid white\""}, {0xFFFFFF}},
        ScanCase{
            "LineArtBlack", {"mode Gray", "depth 1", "test-picture \"Solid black\""}, {0x000000}},
        ScanCase{
            "LineArtWhite", {"mode Gray", "depth 1", "test-picture \"Solid white\""}, {0xFFFFFF}},
        ScanCase{
            "Grey16White", {"mode Gray", "depth 16", "test-picture \"Solid white\""}, {0xFFFFFF}},
        ScanCase{
            "ColourWhite", {"mode Color", "depth 8", "test-picture \"Solid white\""}, {0xFFFFFF}},
        ScanCase{"ColourPattern", {"mode Color", "depth 8", "test-picture \"Color pattern\""}, {}},
        ScanCase{
            "Colour16Pattern", {"mode Color", "depth 16", "test-picture \"Color pattern\""}, {}},
        ScanCase{"ThreePassPattern",
                 {"mode Color", "depth 8", "three-pass true", "test-picture \"Color pattern\""},
                 {}},
        ScanCase{"ThreePassWhite",
                 {"mode Color", "depth 8", "three-pass true", "test-picture \"Solid white\""},
                 {0xFFFFFF}},
        ScanCase{"HandScanner",
                 {"mode Gray", "depth 8", "hand-scanner true", "test-picture \"Solid black\""},
                 {0x000000},
                 false}),
    [](const ::testing::TestParamInfo<ScanCase> &info) { return std::string(info.param.name); });

// Both scans use the colour pattern at 50 dpi with the device's default area, and the pictures are
// compared pixel for pixel, so three separate colour frames must combine into exactly what one RGB
// frame gives.
TEST(SaneScanner, ThreePassGivesTheSameColoursAsOnePass)
{
    const QStringList base = {"mode Color", "depth 8", "test-picture \"Color pattern\"",
                              "resolution 50"};
    SaneTestConfig::useTestDevice(base);
    const QImage onePass = SaneScanner::scanFirstDevice().picture;
    SaneTestConfig::useTestDevice(base + QStringList{"three-pass true"});
    const QImage threePass = SaneScanner::scanFirstDevice().picture;
    // Checking one side is enough: two null pictures would compare equal and hide a failed scan.
    ASSERT_FALSE(onePass.isNull());
    EXPECT_EQ(onePass, threePass);
}

TEST(SaneScanner, NoDeviceFails)
{
    // An empty dll.conf enables no backend, so the scanner must report an error instead of a
    // picture.
    SaneTestConfig::useNoDevice();
    const SaneScanner::Result r = SaneScanner::scanFirstDevice();
    EXPECT_TRUE(r.picture.isNull());
    EXPECT_FALSE(r.error.isEmpty());
}

TEST(SaneScanner, ReadErrorFails)
{
    // The test backend is told to fail its reads with an I/O status; the scanner must turn that
    // into an error text with no partial picture.
    SaneTestConfig::useTestDevice({"mode Gray", "read-status-code \"SANE_STATUS_IO_ERROR\""});
    const SaneScanner::Result r = SaneScanner::scanFirstDevice();
    EXPECT_TRUE(r.picture.isNull());
    EXPECT_FALSE(r.error.isEmpty());
}

TEST(SanePicture, FramesBuildTheColoursAndStopAtTheirLines)
{
    // Two lines of 3 RGB pixels with one padding byte a line, then a short third line.
    SanePicture p;
    // Fields in order are format, last frame, bytes per line, pixels per line, lines and depth: 10
    // bytes a line hold 3 pixels of 3 bytes plus one byte of padding.
    SANE_Parameters rgb{SANE_FRAME_RGB, SANE_TRUE, 10, 3, 2, 8};
    ASSERT_TRUE(p.beginFrame(rgb));
    // Red, green and blue pixels, then the padding byte.
    const char line1[] = {char(255), 0, 0, 0, char(255), 0, 0, 0, char(255), 7};
    // Nine pixel bytes and the padding byte, then two extra bytes past the second line that the
    // picture must ignore.
    const char line2[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 7, 1, 2};
    // Four then six bytes splits the line in the middle of the second pixel.
    p.append(line1, 4); // a line may arrive in pieces
    p.append(line1 + 4, 6);
    p.append(line2, sizeof line2);
    ASSERT_TRUE(p.endFrame());
    const QImage img = p.picture();
    ASSERT_EQ(img.size(), QSize(3, 2));
    EXPECT_EQ(img.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(2, 0), qRgb(0, 0, 255));
    // Pixel (1, 1) is bytes 4, 5 and 6 of the second line.
    EXPECT_EQ(img.pixel(1, 1), qRgb(4, 5, 6));

    // A frame of another kind or depth is refused, as is a frame with no whole line.
    SanePicture q;
    // Depth 4 is refused for RGB.
    EXPECT_FALSE(q.beginFrame({SANE_FRAME_RGB, SANE_TRUE, 10, 3, 2, 4}));
    // Three RGB pixels need 9 bytes, more than the 5 bytes a line offers.
    EXPECT_FALSE(q.beginFrame({SANE_FRAME_RGB, SANE_TRUE, 5, 3, 2, 8})); // lines too short
    // A line count of -1 leaves the number of lines open and is accepted; this grey frame needs 4
    // bytes a line.
    ASSERT_TRUE(q.beginFrame({SANE_FRAME_GRAY, SANE_TRUE, 4, 4, -1, 8}));
    q.append("ab", 2);
    // Two bytes make no whole 4-byte line, so ending the frame fails.
    EXPECT_FALSE(q.endFrame());
}
