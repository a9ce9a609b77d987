// The effects whose every pixel depends on that pixel alone. Five of them are grid effects by
// kind, but since each reads only its own cell of the grid, the picture before the effect
// stands in for the grid.

#include "channelmath.h"
#include "effectpass.h"
#include "pictureeffects.h"
#include "pixelcolour.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace velisto::effects
{

using namespace velisto::channel;

namespace
{

// 盛夏美景 brings a channel above 32767 down by 32767 until it is not.
int wrapAbove32767(int c)
{
    return c > 32767 ? (c - 1) % 32767 + 1 : c;
}

// f(a / b) = round(|sin(atan(a / b)) * 125 + 20|) of 隔帘窥物 for every pair of channels, b > 0.
struct CurtainTable {
    std::array<quint8, 256 * 256> f{};

    CurtainTable()
    {
        for (int a = 0; a < 256; ++a)
            for (int b = 1; b < 256; ++b)
                f[size_t(a * 256 + b)] = quint8(
                    roundHalfEven(std::abs(std::sin(std::atan(double(a) / double(b))) * 125 + 20)));
    }
    int operator()(int a, int b) const { return f[size_t(a * 256 + b)]; }
};

constexpr auto squareTable = [] {
    std::array<quint8, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[size_t(c)] = quint8(over256(c * c));
    return t;
}();

} // namespace

QImage brighten(const QImage &picture, ProgressSink *progress)
{
    EffectPass pass(picture);
    if (pass.ready())
        pass.eachPixel(progress, [](QRgb p) {
            const int r = red(p), g = green(p), b = blue(p);
            const int l = (r + g + b) / 15;
            return pack(limit(l + r), limit(l + g), limit(l + b));
        });
    return pass.result();
}

QImage darken(const QImage &picture, ProgressSink *progress)
{
    EffectPass pass(picture);
    if (pass.ready())
        pass.eachPixel(progress, [](QRgb p) {
            return pack(std::abs(red(p) - 45), std::abs(green(p) - 45), std::abs(blue(p) - 45));
        });
    return pass.result();
}

QImage iceAndSnow(const QImage &picture, ProgressSink *progress)
{
    EffectPass pass(picture);
    if (pass.ready())
        pass.eachPixel(progress, [](QRgb p) {
            const int r = red(p), g = green(p), b = blue(p);
            // round(|t| * 1.5) is round(3|t| / 2).
            const int r1 = halfOf(3 * std::abs(r - g - b));
            const int g1 = halfOf(3 * std::abs(g - b - r1));
            const int b1 = halfOf(3 * std::abs(b - r1 - g1));
            return pack(limit(r1), limit(g1), limit(b1));
        });
    return pass.result();
}

QImage summerScene(const QImage &picture, ProgressSink *progress)
{
    EffectPass pass(picture);
    if (pass.ready())
        pass.eachPixel(progress, [](QRgb p) {
            const int r = red(p), g = green(p), b = blue(p);
            const int r1 = roundHalfEven(std::abs(double(r * r) / double(b + g + 10) * 128));
            const int b1 = roundHalfEven(std::abs(double(b * b) / double(g + r1 + 10) * 128));
            const int g1 = roundHalfEven(std::abs(double(g * g) / double(r1 + b1 + 10) * 128));
            return pack(limit(wrapAbove32767(r1)), limit(wrapAbove32767(g1)),
                        limit(wrapAbove32767(b1)));
        });
    return pass.result();
}

QImage behindCurtain(const QImage &picture, ProgressSink *progress)
{
    static const CurtainTable f;
    EffectPass pass(picture);
    if (pass.ready())
        pass.eachPixel(progress, [](QRgb p) {
            const int r = red(p);
            int g = green(p), b = blue(p);
            if (g == 0 || b == 0)
                g = b = 1;
            return pack(f(g, b), f(r, b), f(r, g));
        });
    return pass.result();
}

QImage waterAndSky(const QImage &picture, ProgressSink *progress)
{
    // round(n / 125) for n >= 0: 125 is odd, so there is never a tie.
    const auto over125 = [](int n) { return (n + 62) / 125; };
    EffectPass pass(picture);
    if (pass.ready())
        pass.eachPixel(progress, [&](QRgb p) {
            const int g = green(p), b = blue(p);
            const int r1 = over125((g - b) * (g - b));
            const int g1 = over125((r1 - b) * (r1 - b));
            const int b1 = over125((r1 - g1) * (r1 - g1));
            return pack(limit(r1), limit(g1), limit(b1));
        });
    return pass.result();
}

QImage pitchDark(const QImage &picture, ProgressSink *progress)
{
    EffectPass pass(picture);
    if (pass.ready())
        pass.eachPixel(progress, [](QRgb p) {
            return pack(squareTable[size_t(red(p))], squareTable[size_t(green(p))],
                        squareTable[size_t(blue(p))]);
        });
    return pass.result();
}

QImage golden(const QImage &picture, ProgressSink *progress)
{
    EffectPass pass(picture);
    if (pass.ready())
        pass.eachPixel(progress, [](QRgb p) {
            const int g = green(p), b = blue(p);
            const int r1 = over256(g * b);
            const int g1 = over256(b * r1);
            const int b1 = over256(r1 * g1);
            return pack(r1, g1, b1);
        });
    return pass.result();
}

QImage comic(const QImage &picture, ProgressSink *progress)
{
    EffectPass pass(picture);
    if (pass.ready())
        pass.eachPixel(progress, [](QRgb p) {
            const int r = red(p), g = green(p), b = blue(p);
            const int r1 = over256(std::abs(r * (g - b + g + r)));
            const int g1 = over256(std::abs(r1 * (b - g + b + r1)));
            const int b1 = over256(std::abs(g1 * (b - g1 + b + r1)));
            // Joined into one colour, each limited to 255, then made grey. A sum of thirds
            // never ties: round(s / 3) is (s + 1) / 3.
            const int v = (limit(r1) + limit(g1) + limit(b1) + 1) / 3;
            return pack(v, v, v);
        });
    return pass.result();
}

QImage greyscale(const QImage &picture, ProgressSink *progress)
{
    EffectPass pass(picture);
    if (pass.ready())
        pass.eachPixel(progress, [](QRgb p) {
            const int v = limit(roundHalfEven(0.3 * red(p) + 0.59 * green(p) + 0.11 * blue(p)));
            return pack(v, v, v);
        });
    return pass.result();
}

QImage blackAndWhite(const QImage &picture, ProgressSink *progress)
{
    EffectPass pass(picture);
    if (pass.ready())
        pass.eachPixel(progress, [](QRgb p) {
            const bool dark = red(p) < 200 && green(p) < 200 && blue(p) < 200;
            return dark ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
        });
    return pass.result();
}

} // namespace velisto::effects
