#pragma once

#include <QRgb>
#include <QtGlobal>

#include <cmath>

namespace velisto
{

// A colour value is red + 256 * green + 65536 * blue as a signed 32-bit number (0x00BBGGRR);
// a point outside the picture reads as -1.
inline constexpr qint32 outsideColour = -1;

struct Channels {
    int red = 0;
    int green = 0;
    int blue = 0;

    friend bool operator==(const Channels &, const Channels &) = default;
};

// red = colour mod 256, green = (colour \ 256) mod 256, blue = colour \ 65536, with C++'s
// truncating division: -1 splits into (-1, 0, 0).
Channels splitColour(qint32 colour);

// red + 256 * green + 65536 * blue, each channel above 255 taken as 255.
qint32 makeColour(int red, int green, int blue);

// The colour value of an RGB32 pixel and back.
qint32 colourOfPixel(QRgb pixel);
QRgb pixelOfColour(qint32 colour);

// Nearest whole number, a tie to the even one, for values within int's range. std::rint rounds
// so in the default rounding mode and, unlike nearbyint, is inlined by GCC.
inline int roundHalfEven(double value)
{
    return int(std::rint(value));
}

} // namespace velisto
