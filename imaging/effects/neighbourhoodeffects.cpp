// The grid effects that read neighbours: emboss, sharpen, diffuse and soften. Each reads the
// picture from before the effect only, so rows can be worked in any order and on any thread.

#include "channelmath.h"
#include "effectpass.h"
#include "pictureeffects.h"
#include "randomstream.h"

#include <array>
#include <cstdlib>
#include <vector>

namespace velisto::effects
{

using namespace velisto::channel;

namespace
{

QRgb embossPixel(QRgb c, QRgb n)
{
    const auto ch = [](int a, int b) { return limit(std::abs(a - b + 128)); };
    return pack(ch(red(c), red(n)), ch(green(c), green(n)), ch(blue(c), blue(n)));
}

// The neighbour is past the picture: red -1, green 0, blue 0.
QRgb embossPixelAtEdge(QRgb c)
{
    return pack(limit(red(c) + 129), limit(green(c) + 128), limit(blue(c) + 128));
}

QRgb sharpenPixel(QRgb c, QRgb n)
{
    const auto ch = [](int a, int b) { return std::clamp(halfOf(3 * a - b), 0, 255); };
    return pack(ch(red(c), red(n)), ch(green(c), green(n)), ch(blue(c), blue(n)));
}

// Soften sums nine cells per channel, up to 2295: a pixel spread into 16-bit lanes (blue,
// green, red from the bottom) lets one 64-bit add sum all three channels at once.
quint64 spread(QRgb p)
{
    return quint64(p & 0xff) | quint64(p & 0xff00) << 8 | quint64(p & 0xff0000) << 16;
}

int lane(quint64 sums, int shift)
{
    return int((sums >> shift) & 0xffff);
}

// round(s / 10) for every sum of nine channels.
constexpr auto tenthTable = [] {
    std::array<quint8, 9 * 255 + 1> t{};
    for (int s = 0; s < int(t.size()); ++s) {
        const int q = s / 10;
        const int r = s % 10;
        t[size_t(s)] = quint8(q + int(r > 5 || (r == 5 && (q & 1))));
    }
    return t;
}();

int tenth(int sum)
{
    return tenthTable[size_t(sum)];
}

// A sum with `outside` cells past the picture, each adding red -1.
QRgb softenPixel(quint64 sums, int outside)
{
    return pack(tenth(std::abs(lane(sums, 32) - outside)), tenth(lane(sums, 16)),
                tenth(lane(sums, 0)));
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
                const QRgb *n = pass.in(y + 1) + 1;
                for (; x < w - 1; ++x)
                    o[x] = embossPixel(c[x], n[x]);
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
            const QRgb *c = pass.in(y);
            const QRgb *n = pass.in(y - 1) - 1;
            QRgb *o = pass.out(y);
            o[0] = c[0];
            for (int x = 1; x < w; ++x)
                o[x] = sharpenPixel(c[x], n[x]);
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
    // Pixels are numbered columns first, as the loops of one walk would meet them; pixel p
    // draws numbers 3p, 3p + 1 and 3p + 2.
    const quint64 columnDraws = 3 * quint64(std::max(h - 4, 0));
    pass.run(progress, 2, w - 3, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            if (y < 2 || y > h - 3 || w < 5) {
                pass.keepRow(y);
                continue;
            }
            const QRgb *rows[5] = {pass.in(y - 2), pass.in(y - 1), pass.in(y), pass.in(y + 1),
                                   pass.in(y + 2)};
            const QRgb *c = rows[2];
            QRgb *o = pass.out(y);
            pass.keepColumns(y, 0, 2);
            pass.keepColumns(y, w - 2, w);
            quint64 n = 3 * quint64(y - 2);
            for (int x = 2; x <= w - 3; ++x, n += columnDraws) {
                const int a = random.offsetAt(n);
                const int b = random.offsetAt(n + 1);
                const int d = random.offsetAt(n + 2);
                o[x] = pack(red(rows[2 + a][x]), green(c[x + b]), blue(rows[2 + d][x + d]));
            }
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
        std::vector<quint64> column(static_cast<size_t>(w));
        for (int y = first; y < end; ++y) {
            if (y == 0 || w < 2) {
                pass.keepRow(y);
                continue;
            }
            const QRgb *up = pass.in(y - 1);
            const QRgb *mid = pass.in(y);
            QRgb *o = pass.out(y);
            // Sums down each column; the row past the picture adds no green or blue.
            if (y + 1 < h) {
                const QRgb *down = pass.in(y + 1);
                for (int x = 0; x < w; ++x)
                    column[size_t(x)] = spread(up[x]) + spread(mid[x]) + spread(down[x]);
            } else {
                for (int x = 0; x < w; ++x)
                    column[size_t(x)] = spread(up[x]) + spread(mid[x]);
            }
            const int rowOutside = y + 1 < h ? 0 : 3;
            o[0] = mid[0];
            if (rowOutside == 0) {
                for (int x = 1; x < w - 1; ++x) {
                    const quint64 s =
                        column[size_t(x - 1)] + column[size_t(x)] + column[size_t(x + 1)];
                    o[x] = pack(tenth(lane(s, 32)), tenth(lane(s, 16)), tenth(lane(s, 0)));
                }
            } else {
                for (int x = 1; x < w - 1; ++x)
                    o[x] = softenPixel(
                        column[size_t(x - 1)] + column[size_t(x)] + column[size_t(x + 1)], 3);
            }
            // The last column also sums the column past the picture: three cells, and with the
            // row past the picture two more.
            o[w - 1] =
                softenPixel(column[size_t(w - 2)] + column[size_t(w - 1)], rowOutside == 0 ? 3 : 5);
        }
    });
    return pass.result();
}

} // namespace velisto::effects
