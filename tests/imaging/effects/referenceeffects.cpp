/*
 * ReferenceEffects::run copies the picture into a WorkPicture and works in one of three ways.
 * Effect 14 inverts every pixel without a loop. The direct effects 7, 8, 10, 12, 13 and 16 read
 * and write each pixel in place through Loop. The others first capture a PixelGrid holding the
 * extra column and row, then write from it. Loop records a percentage after each column when a
 * vector is given. Effect 3 draws its offsets from a RandomStream seeded with seed.
 */
#include "referenceeffects.h"

#include "imaging/effects/pixelcolour.h"
#include "imaging/effects/randomstream.h"
#include "pixelgrid.h"
#include "workpicture.h"

#include <cmath>
#include <cstdlib>
#include <functional>

using velisto::makeColour;
using velisto::splitColour;

namespace
{

// Under the default rounding mode, nearbyint rounds to the nearest with ties to even, as
// roundHalfEven does: 2.5 gives 2, 3.5 gives 4.
int roundToEven(double v)
{
    return int(std::nearbyint(v));
}

// Holds the surface, for its width, and an optional vector, and drives any effect's pixel function
// column by column.
struct Loop {
    WorkPicture &surface;
    std::vector<int> *progress;

    // Columns x0..x1 outer, rows y0..y1 inner, the bar after each column.
    void run(int x0, int x1, int y0, int y1, const std::function<void(int x, int y)> &pixel)
    {
        // The percentage uses the picture's width, whatever the loop's bounds. For W = 7, column 1
        // gives 100/6, so 16, and every column from W−1 on gives 100.
        const int w = surface.width();
        for (int x = x0; x <= x1; ++x) {
            for (int y = y0; y <= y1; ++y)
                pixel(x, y);
            if (progress) {
                // A picture one pixel wide has nothing to divide by, so each column counts as
                // full.
                int v = w > 1 ? x * 100 / (w - 1) : 100;
                if (v > 100)
                    v = 100;
                else if (v < 0)
                    v = 0;
                progress->push_back(v);
            }
        }
    }
};

double curtainF(double t)
{
    // For t ≥ 0, sin(atan t) lies in [0, 1). With t = 1, 0.7071 × 125 + 20 is about 108.39, which
    // rounds to 108.
    return roundToEven(std::abs(std::sin(std::atan(t)) * 125 + 20));
}

} // namespace

QImage ReferenceEffects::run(int n, const QImage &picture, quint64 seed, std::vector<int> *progress)
{
    WorkPicture surface(picture);
    const int W = surface.width();
    const int H = surface.height();
    Loop loop{surface, progress};
    // makeColour limits each channel to 255, so the formulas below may produce larger values.
    const auto write = [&](int x, int y, int r, int g, int b) {
        surface.write(x, y, makeColour(r, g, b));
    };
    const auto direct = [&](const std::function<void(int r, int g, int b, int x, int y)> &f) {
        // Like the grid effects, the direct effects visit column W and row H, so their progress
        // reaches the last column.
        loop.run(0, W, 0, H, [&](int x, int y) {
            const velisto::Channels c = splitColour(surface.read(x, y));
            f(c.red, c.green, c.blue, x, y);
        });
    };

    if (n == 14) {
        // The bitwise NOT of every colour, over the whole picture.
        for (int x = 0; x < W; ++x)
            for (int y = 0; y < H; ++y)
                surface.write(x, y, ~surface.read(x, y) & 0xFFFFFF);
        return surface.image();
    }
    if (n == 7 || n == 8 || n == 10 || n == 12 || n == 13 || n == 16) {
        direct([&](int r, int g, int b, int x, int y) {
            switch (n) {
            case 7: {
                // Each channel uses the new values of the ones before it. For 100, 150, 200: r1 =
                // |−250 × 1.5| = 375, g1 = |(150 − 200 − 375) × 1.5| = 637.5, which rounds to 638,
                // and b1 = 1219.5, which rounds to 1220. makeColour then limits all three to 255.
                const int r1 = roundToEven(std::abs((r - g - b) * 1.5));
                const int g1 = roundToEven(std::abs((g - b - r1) * 1.5));
                const int b1 = roundToEven(std::abs((b - r1 - g1) * 1.5));
                write(x, y, r1, g1, b1);
                break;
            }
            case 8: {
                int r1 = roundToEven(std::abs(double(r) * r / (b + g + 10) * 128));
                int b1 = roundToEven(std::abs(double(b) * b / (g + r1 + 10) * 128));
                int g1 = roundToEven(std::abs(double(g) * g / (r1 + b1 + 10) * 128));
                // 32767 comes off the first channel over the limit, one step at a time, until none
                // is over it: r1 = 70000 goes to 37233, then to 4466.
                while (r1 > 32767 || g1 > 32767 || b1 > 32767) {
                    if (r1 > 32767)
                        r1 -= 32767;
                    else if (g1 > 32767)
                        g1 -= 32767;
                    else
                        b1 -= 32767;
                }
                write(x, y, r1, g1, b1);
                break;
            }
            case 10: {
                // Squared differences are divided by 125: g − b = −50 gives 2500 / 125 = 20.
                const int r1 = roundToEven(double(g - b) * (g - b) / 125);
                const int g1 = roundToEven(double(r1 - b) * (r1 - b) / 125);
                const int b1 = roundToEven(double(r1 - g1) * (r1 - g1) / 125);
                write(x, y, r1, g1, b1);
                break;
            }
            case 12: {
                const int r1 = roundToEven(std::abs(g * b / 256.0));
                const int g1 = roundToEven(std::abs(b * r1 / 256.0));
                const int b1 = roundToEven(std::abs(r1 * g1 / 256.0));
                write(x, y, r1, g1, b1);
                break;
            }
            case 13: {
                // The absolute value comes before the division. The round trip through makeColour
                // limits each channel to 255 before averaging: 300, 100, 50 average as (255 + 100
                // + 50) / 3 = 135.
                const int r1 = roundToEven(std::abs(r * (g - b + g + r)) / 256.0);
                const int g1 = roundToEven(std::abs(r1 * (b - g + b + r1)) / 256.0);
                const int b1 = roundToEven(std::abs(g1 * (b - g1 + b + r1)) / 256.0);
                const velisto::Channels c2 = splitColour(makeColour(r1, g1, b1));
                const int v = roundToEven((c2.red + c2.green + c2.blue) / 3.0);
                write(x, y, v, v, v);
                break;
            }
            case 16:
                // Any channel of 200 or more gives white; only a pixel with all three channels
                // below 200 goes black.
                if (r < 200 && g < 200 && b < 200)
                    surface.write(x, y, 0);
                else
                    surface.write(x, y, 0xFFFFFF);
                break;
            }
        });
        return surface.image();
    }

    // The grid is captured before any write, so each pixel reads its neighbours' original
    // channels.
    PixelGrid grid(surface.image());
    const auto C = [&](int plane, int x, int y) { return grid.at(plane, x, y); };
    switch (n) {
    case 1:
        // x+1 and y+1 reach column W and row H, the past-edge entries, for the last column and
        // row.
        loop.run(0, W - 1, 0, H - 1, [&](int x, int y) {
            int v[3];
            for (int p = 0; p < 3; ++p)
                v[p] = std::abs(C(p, x, y) - C(p, x + 1, y + 1) + 128);
            write(x, y, v[0], v[1], v[2]);
        });
        break;
    case 2:
        // Starting at 1 keeps x−1 and y−1 inside the grid. For c = 100 and a neighbour of 41, 100
        // + 29.5 = 129.5, which rounds to 130; results are then limited to 0..255.
        loop.run(1, W, 1, H, [&](int x, int y) {
            int v[3];
            for (int p = 0; p < 3; ++p) {
                v[p] = roundToEven(C(p, x, y) + 0.5 * (C(p, x, y) - C(p, x - 1, y - 1)));
                if (v[p] > 255)
                    v[p] = 255;
                if (v[p] < 0)
                    v[p] = 0;
            }
            write(x, y, v[0], v[1], v[2]);
        });
        break;
    case 3: {
        // Three draws are taken per pixel, columns outer, in a−b−d order, each between −2 and 2.
        // The bounds 2..W−3 keep every offset read inside the grid, and a picture narrower or
        // shorter than 5 gets no pixels here.
        velisto::RandomStream random(seed);
        const auto draw = [&] { return int(std::floor(5 * (random.next() / 2097152.0) - 2)); };
        loop.run(2, W - 3, 2, H - 3, [&](int x, int y) {
            const int a = draw();
            const int b = draw();
            const int d = draw();
            write(x, y, std::abs(C(0, x, y + a)), std::abs(C(1, x + b, y)),
                  std::abs(C(2, x + d, y + d)));
        });
        break;
    }
    case 4:
        // The nine neighbours are summed and divided by 10, not 9: nine channels of 100 give 90.
        loop.run(1, W - 1, 1, H - 1, [&](int x, int y) {
            int v[3];
            for (int p = 0; p < 3; ++p) {
                int s = 0;
                for (int dx = -1; dx <= 1; ++dx)
                    for (int dy = -1; dy <= 1; ++dy)
                        s += C(p, x + dx, y + dy);
                v[p] = roundToEven(std::abs(s) / 10.0);
            }
            write(x, y, v[0], v[1], v[2]);
        });
        break;
    case 5:
        loop.run(0, W, 0, H, [&](int x, int y) {
            // Integer division truncates before adding: 100 + 150 + 200 = 450, and 450 / 15 = 30,
            // so red becomes 130.
            const int l = std::abs((C(0, x, y) + C(1, x, y) + C(2, x, y)) / 15);
            write(x, y, std::abs(l + C(0, x, y)), std::abs(l + C(1, x, y)),
                  std::abs(l + C(2, x, y)));
        });
        break;
    case 6:
        loop.run(0, W, 0, H, [&](int x, int y) {
            write(x, y, std::abs(C(0, x, y) - 45), std::abs(C(1, x, y) - 45),
                  std::abs(C(2, x, y) - 45));
        });
        break;
    case 9:
        loop.run(0, W, 0, H, [&](int x, int y) {
            // A zero in green or blue sets both to 1 in the grid itself, so the divisions below
            // never divide by zero and the change stays in the grid.
            if (grid.at(1, x, y) == 0 || grid.at(2, x, y) == 0) {
                grid.at(1, x, y) = 1;
                grid.at(2, x, y) = 1;
            }
            const double r = C(0, x, y), g = C(1, x, y), b = C(2, x, y);
            write(x, y, int(curtainF(g / b)), int(curtainF(r / b)), int(curtainF(r / g)));
        });
        break;
    case 11:
        loop.run(0, W, 0, H, [&](int x, int y) {
            int v[3];
            for (int p = 0; p < 3; ++p)
                v[p] = roundToEven(std::abs(C(p, x, y) * C(p, x, y) / 256.0));
            write(x, y, v[0], v[1], v[2]);
        });
        break;
    case 15:
        loop.run(0, W, 0, H, [&](int x, int y) {
            // The weights add up to 1, so a grey pixel keeps its level.
            const int v = roundToEven(0.3 * C(0, x, y) + 0.59 * C(1, x, y) + 0.11 * C(2, x, y));
            write(x, y, v, v, v);
        });
        break;
    }
    return surface.image();
}
