/*
 * Tests the colour helpers on worked values. splitColour takes a packed colour apart with red in
 * the low byte and blue in the high byte. makeColour packs channels back, limiting each to 255.
 * colourOfPixel and pixelOfColour convert between that layout and Qt's QRgb. roundHalfEven rounds
 * a tie to the even neighbour.
 */
#include "imaging/effects/pixelcolour.h"

#include <gtest/gtest.h>

using velisto::Channels;
using velisto::makeColour;
using velisto::roundHalfEven;
using velisto::splitColour;

TEST(PixelColour, SplitColourTakesTheChannelsApart)
{
    // The colour -1, read past the picture's edge, splits into red -1 with green and blue 0, not
    // into three channels of 255.
    const struct {
        qint32 colour;
        Channels channels;
    } cases[] = {
        {0x00FFFFFF, {255, 255, 255}},
        {0x00000000, {0, 0, 0}},
        {0x00C89664, {100, 150, 200}},
        // A point outside the picture.
        {-1, {-1, 0, 0}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(splitColour(c.colour), c.channels) << std::hex << c.colour;
}

TEST(PixelColour, MakeColourTakesChannelsAbove255As255)
{
    // 300 and 256 both come out as 0xFF in their bytes, and 32767 in every channel gives white, so
    // nothing above 255 carries into the next byte.
    const struct {
        Channels channels;
        qint32 colour;
    } cases[] = {
        {{300, 0, 256}, 0x00FF00FF},
        {{100, 150, 200}, 0x00C89664},
        {{255, 255, 255}, 0x00FFFFFF},
        {{32767, 32767, 32767}, 0x00FFFFFF},
        {{0, 0, 0}, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(makeColour(c.channels.red, c.channels.green, c.channels.blue), c.colour);
}

TEST(PixelColour, ColourValuesAndPixelsCarryTheSameChannels)
{
    EXPECT_EQ(velisto::colourOfPixel(qRgb(100, 150, 200)), 0x00C89664);
    EXPECT_EQ(velisto::pixelOfColour(0x00C89664), qRgb(100, 150, 200));
}

TEST(PixelColour, RoundingGoesToTheNearestAndATieToTheEven)
{
    // Ties go to the even neighbour on either sign: 2.5 gives 2, 3.5 gives 4 and -1.5 gives -2.
    // Values just off a half, such as 0.49999 and 0.50001, go to the nearest.
    const struct {
        double value;
        int rounded;
    } cases[] = {
        {2.5, 2},     {3.5, 4},     {-0.5, 0},    {-1.5, -2},   {229.5, 230}, {228.5, 228},
        {100.5, 100}, {101.5, 102}, {151.5, 152}, {0.49999, 0}, {0.50001, 1}, {-2.7, -3},
    };
    for (const auto &c : cases)
        EXPECT_EQ(roundHalfEven(c.value), c.rounded) << c.value;
}
