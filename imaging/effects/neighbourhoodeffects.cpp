// The grid effects that read neighbours: emboss, sharpen, diffuse and soften. Each reads the
// picture from before the effect only, so rows can be worked in any order and on any thread.

#include "channelmath.h"
#include "effectpass.h"
#include "pictureeffects.h"
#include "randomstream.h"

#include <cstdlib>
#include <vector>

namespace velisto::effects
{

using namespace velisto::channel;

namespace
{

// Each pixel of c against its neighbour at the same index of n.
VELISTO_PIXEL_LOOP void embossRow(const QRgb *c, const QRgb *n, QRgb *out, int count)
{
    const auto ch = [](int a, int b) { return limit(std::abs(a - b + 128)); };
    for (int i = 0; i < count; ++i)
        out[i] = pack(ch(red(c[i]), red(n[i])), ch(green(c[i]), green(n[i])),
                      ch(blue(c[i]), blue(n[i])));
}

// The neighbour is past the picture: red -1, green 0, blue 0.
VELISTO_INLINE QRgb embossPixelAtEdge(QRgb c)
{
    return pack(limit(red(c) + 129), limit(green(c) + 128), limit(blue(c) + 128));
}

VELISTO_PIXEL_LOOP void sharpenRow(const QRgb *c, const QRgb *n, QRgb *out, int count)
{
    const auto ch = [](int a, int b) { return std::clamp(halfOf(3 * a - b), 0, 255); };
    for (int i = 0; i < count; ++i)
        out[i] = pack(ch(red(c[i]), red(n[i])), ch(green(c[i]), green(n[i])),
                      ch(blue(c[i]), blue(n[i])));
}

// Pixel p of the walk draws the numbers 3p, 3p + 1 and 3p + 2; along a row p grows by step.
// The draws become distances from each pixel to the three it takes its channels from (rows
// lie `stride` pixels apart), then the channels are fetched: two loops that each vectorise.
VELISTO_PIXEL_LOOP void diffuseRow(const QRgb *c, qsizetype stride, QRgb *out, int count,
                                   const RandomStream &random, quint64 p, quint64 step,
                                   qint32 *distances)
{
    qint32 *const toRed = distances;
    qint32 *const toGreen = distances + count;
    qint32 *const toBlue = distances + 2 * count;
    for (int i = 0; i < count; ++i) {
        int a, b, d;
        random.offsetsOfTriple(p + quint64(i) * step, a, b, d);
        toRed[i] = qint32(a * stride);
        toGreen[i] = b;
        toBlue[i] = qint32(d * stride + d);
    }
    for (int i = 0; i < count; ++i)
        out[i] = pack(red(c[i + toRed[i]]), green(c[i + toGreen[i]]), blue(c[i + toBlue[i]]));
}

// Soften sums nine cells per channel, up to 2295: a pixel spread into 16-bit lanes (blue,
// green, red from the bottom) lets one 64-bit add sum all three channels at once.
VELISTO_INLINE quint64 spread(QRgb p)
{
    return quint64(p & 0xff) | quint64(p & 0xff00) << 8 | quint64(p & 0xff0000) << 16;
}

VELISTO_INLINE int lane(quint64 sums, int shift)
{
    return int((sums >> shift) & 0xffff);
}

// Sums down each column of three rows; a null row is the one past the picture, which adds no
// green or blue (its red is counted by the caller).
VELISTO_PIXEL_LOOP void columnSums(const QRgb *up, const QRgb *mid, const QRgb *down, quint64 *sums,
                                   int count)
{
    if (down) {
        for (int i = 0; i < count; ++i)
            sums[i] = spread(up[i]) + spread(mid[i]) + spread(down[i]);
    } else {
        for (int i = 0; i < count; ++i)
            sums[i] = spread(up[i]) + spread(mid[i]);
    }
}

// round(s / 10) for a sum of nine channels (at most 2295, where s * 6554 >> 16 is s \ 10): a
// remainder of exactly 5 goes to the even quotient.
VELISTO_INLINE int tenth(int sum)
{
    const int q = (sum * 6554) >> 16;
    const int r = sum - 10 * q;
    return q + int(r + (q & 1) > 5);
}

// A sum with `outside` cells past the picture, each adding red -1.
VELISTO_INLINE QRgb softenPixel(quint64 sums, int outside)
{
    return pack(tenth(std::abs(lane(sums, 32) - outside)), tenth(lane(sums, 16)),
                tenth(lane(sums, 0)));
}

// Pixels first..last from three neighbouring column sums each.
VELISTO_PIXEL_LOOP void softenRow(const quint64 *sums, QRgb *out, int first, int last, int outside)
{
    for (int x = first; x <= last; ++x)
        out[x] = softenPixel(sums[x - 1] + sums[x] + sums[x + 1], outside);
}

} // namespace

QImage emboss(const QImage &picture, ProgressSink *progress)
{
    EffectPass pass(picture);
    if (!pass.ready())
        return pass.result();
    const int w = pass.width();
    const int h = pass.height();
    pass.run(progress, 0, w - 1, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            const QRgb *c = pass.in(y);
            QRgb *o = pass.out(y);
            int x = 0;
            if (y + 1 < h) {
                x = w - 1;
                embossRow(c, pass.in(y + 1) + 1, o, x);
            }
            for (; x < w; ++x)
                o[x] = embossPixelAtEdge(c[x]);
        }
    });
    return pass.result();
}

QImage sharpen(const QImage &picture, ProgressSink *progress)
{
    EffectPass pass(picture);
    if (!pass.ready())
        return pass.result();
    const int w = pass.width();
    pass.run(progress, 1, w, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            if (y == 0) {
                pass.keepRow(y);
                continue;
            }
            pass.keepColumns(y, 0, 1);
            sharpenRow(pass.in(y) + 1, pass.in(y - 1), pass.out(y) + 1, w - 1);
        }
    });
    return pass.result();
}

QImage diffuse(const QImage &picture, quint64 seed, ProgressSink *progress)
{
    EffectPass pass(picture);
    if (!pass.ready())
        return pass.result();
    const int w = pass.width();
    const int h = pass.height();
    const RandomStream random(seed);
    // Pixels are numbered columns first, as the loops of one walk would meet them.
    const quint64 column = quint64(std::max(h - 4, 0));
    pass.run(progress, 2, w - 3, [&](int first, int end) {
        std::vector<qint32> distances(3 * static_cast<size_t>(std::max(w - 4, 0)));
        for (int y = first; y < end; ++y) {
            if (y < 2 || y > h - 3 || w < 5) {
                pass.keepRow(y);
                continue;
            }
            pass.keepColumns(y, 0, 2);
            pass.keepColumns(y, w - 2, w);
            diffuseRow(pass.in(y) + 2, pass.inRowPixels(), pass.out(y) + 2, w - 4, random,
                       quint64(y - 2), column, distances.data());
        }
    });
    return pass.result();
}

QImage soften(const QImage &picture, ProgressSink *progress)
{
    EffectPass pass(picture);
    if (!pass.ready())
        return pass.result();
    const int w = pass.width();
    const int h = pass.height();
    pass.run(progress, 1, w - 1, [&](int first, int end) {
        std::vector<quint64> sums(static_cast<size_t>(w));
        for (int y = first; y < end; ++y) {
            if (y == 0 || w < 2) {
                pass.keepRow(y);
                continue;
            }
            const bool lastRow = y + 1 == h;
            columnSums(pass.in(y - 1), pass.in(y), lastRow ? nullptr : pass.in(y + 1), sums.data(),
                       w);
            QRgb *o = pass.out(y);
            pass.keepColumns(y, 0, 1);
            // The row past the picture puts three cells into every sum.
            softenRow(sums.data(), o, 1, w - 2, lastRow ? 3 : 0);
            // The last column also sums the column past the picture: three cells, and with the
            // row past the picture two more.
            o[w - 1] = softenPixel(sums[size_t(w - 2)] + sums[size_t(w - 1)], lastRow ? 5 : 3);
        }
    });
    return pass.result();
}

} // namespace velisto::effects
