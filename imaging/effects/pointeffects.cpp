// The effects whose every pixel depends on that pixel alone. Five of them are grid effects by
// kind, but since each reads only its own cell of the grid, the picture before the effect
// stands in for the grid.

#include "channelmath.h"
#include "effectpass.h"
#include "pictureeffects.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace velisto::effects
{

using namespace velisto::channel;

namespace
{

VELISTO_INLINE QRgb brightenPixel(QRgb p)
{
    const int r = red(p), g = green(p), b = blue(p);
    // Integer division: R = G = B = 100 gives l = 20 and 120 in each channel.
    const int l = (r + g + b) / 15;
    return pack(limit(l + r), limit(l + g), limit(l + b));
}

VELISTO_INLINE QRgb darkenPixel(QRgb p)
{
    // |C - 45| stays within 0..210, so no limit is needed: 0 gives 45, 45 gives 0, 255 gives 210.
    return pack(std::abs(red(p) - 45), std::abs(green(p) - 45), std::abs(blue(p) - 45));
}

VELISTO_INLINE QRgb iceAndSnowPixel(QRgb p)
{
    const int r = red(p), g = green(p), b = blue(p);
    // round(|t| * 1.5) is round(3|t| / 2).
    const int r1 = halfOf(3 * std::abs(r - g - b));
    // Each channel uses the unlimited ones computed before it: R = 200, G = 50, B = 30 gives r1 =
    // 180, g1 = round(1.5 * 160) = 240 and b1 = round(1.5 * 390) = 585, limited to 255.
    const int g1 = halfOf(3 * std::abs(g - b - r1));
    const int b1 = halfOf(3 * std::abs(b - r1 - g1));
    return pack(limit(r1), limit(g1), limit(b1));
}

// A channel above 32767 is brought down by 32767 until it is not.
VELISTO_INLINE int wrapAbove32767(int c)
{
    // Leaves 1..32767: 32768 becomes 1, 65534 becomes 32767, 65535 becomes 1.
    return c > 32767 ? (c - 1) % 32767 + 1 : c;
}

VELISTO_INLINE QRgb summerScenePixel(QRgb p)
{
    const int r = red(p), g = green(p), b = blue(p);
    // Computed in double so the quotient keeps its fraction before the scaling by 128; blue comes
    // before green and uses the unlimited r1, and green uses both r1 and b1.
    const int r1 = nearest(std::abs(double(r * r) / double(b + g + 10) * 128));
    const int b1 = nearest(std::abs(double(b * b) / double(g + r1 + 10) * 128));
    const int g1 = nearest(std::abs(double(g * g) / double(r1 + b1 + 10) * 128));
    return pack(limit(wrapAbove32767(r1)), limit(wrapAbove32767(g1)), limit(wrapAbove32767(b1)));
}

// round(n / 125) for n >= 0: 125 is odd, so there is never a tie.
VELISTO_INLINE int over125(int n)
{
    // Adding 62 before the division rounds: 62 gives 0, 63 gives 1.
    return (n + 62) / 125;
}

VELISTO_INLINE QRgb waterAndSkyPixel(QRgb p)
{
    const int g = green(p), b = blue(p);
    // Red is not read; each later channel uses the unlimited earlier ones, so G - B = 255 gives r1
    // = 520, which feeds g1 before any limit.
    const int r1 = over125((g - b) * (g - b));
    const int g1 = over125((r1 - b) * (r1 - b));
    const int b1 = over125((r1 - g1) * (r1 - g1));
    return pack(limit(r1), limit(g1), limit(b1));
}

// round(|C * C / 256|): never a tie, as C * C is a multiple of 256 whenever it is one of 128.
VELISTO_INLINE int square(int c)
{
    return over256(c * c);
}

VELISTO_INLINE QRgb pitchDarkPixel(QRgb p)
{
    return pack(square(red(p)), square(green(p)), square(blue(p)));
}

VELISTO_INLINE QRgb goldenPixel(QRgb p)
{
    const int g = green(p), b = blue(p);
    // No limit is needed: G * B is at most 65025, giving 254, and each later product of values up
    // to 254 rounds below 255.
    const int r1 = over256(g * b);
    const int g1 = over256(b * r1);
    const int b1 = over256(r1 * g1);
    return pack(r1, g1, b1);
}

VELISTO_INLINE QRgb comicPixel(QRgb p)
{
    const int r = red(p), g = green(p), b = blue(p);
    // Each product uses the unlimited earlier channels; only the mean below sees the limited ones.
    const int r1 = over256(std::abs(r * (g - b + g + r)));
    const int g1 = over256(std::abs(r1 * (b - g + b + r1)));
    const int b1 = over256(std::abs(g1 * (b - g1 + b + r1)));
    // Joined into one colour, each limited to 255, then made grey. A sum of thirds never ties:
    // round(s / 3) is (s + 1) / 3.
    const int v = (limit(r1) + limit(g1) + limit(b1) + 1) / 3;
    return pack(v, v, v);
}

VELISTO_INLINE QRgb greyscalePixel(QRgb p)
{
    // The weights sum to 1, so the value lies within 0..255 before the limit.
    const int v = limit(nearest(0.3 * red(p) + 0.59 * green(p) + 0.11 * blue(p)));
    return pack(v, v, v);
}

VELISTO_INLINE QRgb blackAndWhitePixel(QRgb p)
{
    // Any single channel at 200 or above makes the pixel white; both results are opaque.
    const bool dark = red(p) < 200 && green(p) < 200 && blue(p) < 200;
    return dark ? 0xff000000u : 0xffffffffu;
}

VELISTO_PIXEL_LOOP void brightenRow(const QRgb *in, QRgb *out, int count)
{
    // Each row function passes its pixel function to mapRow as a template argument, giving
    // EffectPass::mapPixels a plain function for the row loop.
    mapRow<brightenPixel>(in, out, count);
}

VELISTO_PIXEL_LOOP void darkenRow(const QRgb *in, QRgb *out, int count)
{
    mapRow<darkenPixel>(in, out, count);
}

VELISTO_PIXEL_LOOP void iceAndSnowRow(const QRgb *in, QRgb *out, int count)
{
    mapRow<iceAndSnowPixel>(in, out, count);
}

VELISTO_PIXEL_LOOP void summerSceneRow(const QRgb *in, QRgb *out, int count)
{
    mapRow<summerScenePixel>(in, out, count);
}

VELISTO_PIXEL_LOOP void waterAndSkyRow(const QRgb *in, QRgb *out, int count)
{
    mapRow<waterAndSkyPixel>(in, out, count);
}

VELISTO_PIXEL_LOOP void pitchDarkRow(const QRgb *in, QRgb *out, int count)
{
    mapRow<pitchDarkPixel>(in, out, count);
}

VELISTO_PIXEL_LOOP void goldenRow(const QRgb *in, QRgb *out, int count)
{
    mapRow<goldenPixel>(in, out, count);
}

VELISTO_PIXEL_LOOP void comicRow(const QRgb *in, QRgb *out, int count)
{
    mapRow<comicPixel>(in, out, count);
}

VELISTO_PIXEL_LOOP void greyscaleRow(const QRgb *in, QRgb *out, int count)
{
    mapRow<greyscalePixel>(in, out, count);
}

VELISTO_PIXEL_LOOP void blackAndWhiteRow(const QRgb *in, QRgb *out, int count)
{
    mapRow<blackAndWhitePixel>(in, out, count);
}

// f(a / b) = round(|sin(atan(a / b)) * 125 + 20|) of 隔帘窥物 for every pair of channels, b > 0.
struct CurtainTable {
    // Indexed a * 256 + b; entries with b = 0 stay zero and are never read, since behindCurtainRow
    // never passes a zero divisor. Values lie in 20..145, which fits a byte.
    std::array<quint8, 256 * 256> f{};

    CurtainTable()
    {
        for (int a = 0; a < 256; ++a)
            for (int b = 1; b < 256; ++b)
                f[size_t(a * 256 + b)] = quint8(
                    nearest(std::abs(std::sin(std::atan(double(a) / double(b))) * 125 + 20)));
    }
};

VELISTO_PIXEL_LOOP void behindCurtainRow(const QRgb *in, QRgb *out, int count, const quint8 *f)
{
    for (int i = 0; i < count; ++i) {
        const int r = red(in[i]);
        int g = green(in[i]), b = blue(in[i]);
        // A zero green or blue makes both 1 first.
        if (g == 0 || b == 0)
            g = b = 1;
        // r = f(G / B), g = f(R / B), b = f(R / G) by table lookup; a zero green also sets blue to
        // 1, so R = 10, G = 0, B = 200 reads as G = B = 1.
        out[i] = pack(f[g * 256 + b], f[r * 256 + b], f[r * 256 + g]);
    }
}

} // namespace

QImage brighten(const QImage &picture, ProgressSink *progress)
{
    return EffectPass::mapPixels(picture, progress, brightenRow);
}

QImage darken(const QImage &picture, ProgressSink *progress)
{
    return EffectPass::mapPixels(picture, progress, darkenRow);
}

QImage iceAndSnow(const QImage &picture, ProgressSink *progress)
{
    return EffectPass::mapPixels(picture, progress, iceAndSnowRow);
}

QImage summerScene(const QImage &picture, ProgressSink *progress)
{
    return EffectPass::mapPixels(picture, progress, summerSceneRow);
}

QImage behindCurtain(const QImage &picture, ProgressSink *progress)
{
    // Built once, on the first call, as a function-local static; C++ makes that first construction
    // thread-safe.
    static const CurtainTable table;
    // An explicit pass, because the row function needs the table as an extra argument; when the
    // pass is not ready nothing runs and its result is returned as is.
    EffectPass pass(picture);
    if (pass.ready())
        pass.run(progress, 0, pass.width(), [&](int first, int end) {
            for (int y = first; y < end; ++y)
                behindCurtainRow(pass.in(y), pass.out(y), pass.width(), table.f.data());
        });
    return pass.result();
}

QImage waterAndSky(const QImage &picture, ProgressSink *progress)
{
    return EffectPass::mapPixels(picture, progress, waterAndSkyRow);
}

QImage pitchDark(const QImage &picture, ProgressSink *progress)
{
    return EffectPass::mapPixels(picture, progress, pitchDarkRow);
}

QImage golden(const QImage &picture, ProgressSink *progress)
{
    return EffectPass::mapPixels(picture, progress, goldenRow);
}

QImage comic(const QImage &picture, ProgressSink *progress)
{
    return EffectPass::mapPixels(picture, progress, comicRow);
}

QImage greyscale(const QImage &picture, ProgressSink *progress)
{
    return EffectPass::mapPixels(picture, progress, greyscaleRow);
}

QImage blackAndWhite(const QImage &picture, ProgressSink *progress)
{
    return EffectPass::mapPixels(picture, progress, blackAndWhiteRow);
}

} // namespace velisto::effects
