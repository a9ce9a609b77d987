/*
 * Converts between packed 0x00BBGGRR colour values, their three channels and Qt RGB32 pixels.
 */
#include "pixelcolour.h"

#include <algorithm>

namespace velisto
{

Channels splitColour(qint32 colour)
{
    return {colour % 256, (colour / 256) % 256, colour / 65536};
}

qint32 makeColour(int red, int green, int blue)
{
    // Only an upper limit is applied: makeColour(300, 0, 0) is 255.
    return std::min(red, 255) + 256 * std::min(green, 255) + 65536 * std::min(blue, 255);
}

qint32 colourOfPixel(QRgb pixel)
{
    return qint32(qRed(pixel) | qGreen(pixel) << 8 | qBlue(pixel) << 16);
}

QRgb pixelOfColour(qint32 colour)
{
    const auto c = quint32(colour);
    // Each byte is masked, so outsideColour (-1) becomes opaque white.
    return qRgb(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff));
}

} // namespace velisto
