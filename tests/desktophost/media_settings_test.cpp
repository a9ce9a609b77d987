/*
 * Checks how MovieSettings reads the PARAM values of a page's movie object: file name, back
 * colour, autostart, play count, rewind, mute, windowless and volume as a gain. It covers names in
 * any case, padded values and garbage. The last test checks how MoviePlayer::fitted places a
 * picture of a given size in an area. Every test is plain calculation, with no window or pipeline.
 */
#include "desktophost/media/movieplayer.h"
#include "desktophost/media/moviesettings.h"

#include <gtest/gtest.h>

using velisto::desktophost::MoviePlayer;
using velisto::desktophost::MovieSettings;

namespace
{

// The PARAM values the page writes for a whole-screen movie under background music.
QMap<QString, QString> movieParams()
{
    // The file name holds a space and a '#', which must come back unchanged.
    return {{"AudioStream", "-1"},        {"AutoStart", "-1"},
            {"AutoRewind", "-1"},         {"DisplayBackColor", "16711680"},
            {"Filename", "/m/a b#c.avi"}, {"Mute", "0"},
            {"PlayCount", "0"},           {"ShowTracker", "-1"},
            {"Volume", "-9640"},          {"WindowlessVideo", "-1"}};
}

} // namespace

TEST(MovieSettings, ReadsTheMovieObjectOfThePage)
{
    const MovieSettings s = MovieSettings::fromParams(movieParams());
    EXPECT_EQ(s.fileName, QStringLiteral("/m/a b#c.avi"));
    EXPECT_EQ(s.backColour, QColor(0, 0, 255)); // 16711680 = 65536 * 255: blue
    EXPECT_TRUE(s.autoStart);
    EXPECT_EQ(s.playCount, 0);
    EXPECT_TRUE(s.autoRewind);
    EXPECT_FALSE(s.muted);
    EXPECT_TRUE(s.windowless);
    // -9640 hundredths is -96.4 dB, and 10^(-96.4 / 20) ≈ 0.0000151: quiet, but above zero.
    EXPECT_LT(s.gain, 0.0001); // -96.4 dB: silent
    EXPECT_GT(s.gain, 0.0);
}

TEST(MovieSettings, NamesInAnyCaseAndValuesWithSpaces)
{
    // Keys match in any case, values are trimmed, and "true" counts as set for mute.
    const MovieSettings s = MovieSettings::fromParams({{"filename", " /m/x.mp4 "},
                                                       {"VOLUME", "-600"},
                                                       {"windowlessvideo", "0"},
                                                       {"autostart", "0"},
                                                       {"PLAYCOUNT", "3"},
                                                       {"mute", "true"}});
    EXPECT_EQ(s.fileName, QStringLiteral("/m/x.mp4"));
    EXPECT_NEAR(s.gain, 0.501, 0.001);
    EXPECT_FALSE(s.windowless);
    EXPECT_FALSE(s.autoStart);
    EXPECT_EQ(s.playCount, 3);
    EXPECT_TRUE(s.muted);
}

TEST(MovieSettings, GarbageFallsBackToThePlayersDefaults)
{
    // Each unreadable value falls back to its default: gain 1.0, black, play count 0, autostart
    // on. With no Filename, the file name is empty.
    const MovieSettings s = MovieSettings::fromParams(
        {{"Volume", "loud"}, {"DisplayBackColor", "red"}, {"PlayCount", "-4"}, {"AutoStart", "?"}});
    EXPECT_DOUBLE_EQ(s.gain, 1.0);
    EXPECT_EQ(s.backColour, QColor(Qt::black));
    EXPECT_EQ(s.playCount, 0);
    EXPECT_TRUE(s.autoStart);
    EXPECT_TRUE(s.fileName.isEmpty());
}

TEST(MovieSettings, VolumeInHundredthsOfADecibel)
{
    const struct {
        int volume;
        double gain;
    } cases[] = {
        {0, 1.0},          {-600, 0.5012},    {-2000, 0.1}, {-9640, 0.000015136},
        {-10000, 0.00001}, {-20000, 0.00001}, // below the control's range: its quietest
        {500, 1.0},                           // above: full, never louder
    };
    for (const auto &c : cases)
        EXPECT_NEAR(MovieSettings::gainOfVolume(c.volume), c.gain, c.gain * 0.001) << c.volume;
}

TEST(MovieSettings, ColourNumbers)
{
    const struct {
        const char *text;
        QColor colour;
    } cases[] = {
        {"0", QColor(0, 0, 0)},
        {"255", QColor(255, 0, 0)},
        {"65280", QColor(0, 255, 0)},
        {"16711680", QColor(0, 0, 255)},
        {"8421504", QColor(128, 128, 128)},
        {"-2147483643", QColor(255, 255, 255)}, // system colour 5, the window colour
        {"-2147483633", QColor(192, 192, 192)}, // system colour 15, the face colour
        {"16777216", QColor(0, 0, 0)},          // past the colours: top byte ignored
        {"99999999999", QColor(1, 2, 3)},       // not a colour number: the fallback
        {"", QColor(1, 2, 3)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MovieSettings::colourOfNumber(QString::fromLatin1(c.text), QColor(1, 2, 3)),
                  c.colour)
            << c.text;
}

TEST(MoviePlayer, PictureKeepsItsShapeCentredInTheArea)
{
    const struct {
        QSize video;
        QRect area;
        QRect fitted;
    } cases[] = {
        {{1920, 1080}, {0, 0, 1920, 1080}, {0, 0, 1920, 1080}},   // the same: drawn 1:1
        {{160, 120}, {0, 0, 1024, 768}, {0, 0, 1024, 768}},       // 4:3 in 4:3, scaled up
        {{1920, 1080}, {0, 0, 1024, 768}, {0, 96, 1024, 576}},    // wide: bars above and below
        {{120, 160}, {10, 20, 400, 300}, {97, 20, 225, 300}},     // tall: bars at the sides
        {{1920, 1080}, {0, 0, 1920, 1052}, {0, -14, 1920, 1080}}, // a little too large: cut
        {{1920, 1080}, {0, 0, 1820, 1080}, {0, 28, 1820, 1023}},  // a twentieth more: scaled
        {{160, 120}, {0, 0, 0, 0}, {}},                           // no area
        {{}, {0, 0, 400, 300}, {}},                               // no pictures
    };
    for (const auto &c : cases)
        EXPECT_EQ(MoviePlayer::fitted(c.video, c.area), c.fitted) << c.video.width();
}
