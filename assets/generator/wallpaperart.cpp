/*
 * Paints three fixed wallpapers into black RGB32 images of a given size: dusk hills, silk waves
 * and a starry night. Each picture seeds its own SeededRandom with a constant and draws its layers
 * back to front with QPainter, so one size always gives the same picture, while adding, removing
 * or reordering any rnd call changes everything drawn after it. Lengths follow the height, with h
 * / 1080 used as one pixel, so other resolutions keep the look. Shared helpers mix colours, paint
 * soft glows, build ridge silhouettes and add grain after the painter has finished.
 */
#include "wallpaperart.h"

#include "seededrandom.h"

#include <QLinearGradient>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace
{

constexpr double Pi = std::numbers::pi;

// Channel by channel, alpha included, rounded: mixing black and white at 0.5 gives 128 on each
// channel.
QColor mix(const QColor &a, const QColor &b, double t)
{
    const auto lerp = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return QColor(lerp(a.red(), b.red()), lerp(a.green(), b.green()), lerp(a.blue(), b.blue()),
                  lerp(a.alpha(), b.alpha()));
}

// Takes the colour by value, so the caller's colour is left unchanged.
QColor withAlpha(QColor c, int alpha)
{
    c.setAlpha(alpha);
    return c;
}

// A soft round glow that fades to nothing at its rim.
void glow(QPainter &p, QPointF centre, double radius, const QColor &colour, double squash = 1.0)
{
    p.save();
    p.translate(centre);
    p.scale(1.0, squash);
    QRadialGradient g(QPointF(0, 0), radius);
    g.setColorAt(0.0, colour);
    g.setColorAt(0.4, withAlpha(colour, colour.alpha() / 2));
    g.setColorAt(1.0, withAlpha(colour, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(0, 0), radius, radius);
    p.restore();
}

// A smooth ridge line: a few sines with random frequencies and phases.
struct Ridge {
    double base, amplitude;
    double freq[3], phase[3], weight[3];

    Ridge(SeededRandom &rnd, double baseY, double amp, double waves) : base(baseY), amplitude(amp)
    {
        for (int i = 0; i < 3; ++i) {
            freq[i] = waves * (1 << i) * rnd.range(0.7, 1.3);
            phase[i] = rnd.range(0, 2 * Pi);
            weight[i] = rnd.range(0.7, 1.1) / (1 << (2 * i));
        }
    }
    double at(double u) const // u from 0 to 1 across the picture
    {
        double y = 0;
        for (int i = 0; i < 3; ++i)
            y += weight[i] * std::sin(u * 2 * Pi * freq[i] + phase[i]);
        // Subtracted because y grows downward: a positive sum lifts the ridge.
        return base - amplitude * y;
    }
};

// A closed shape from the bottom-left corner up to the ridge, sampled every 4 px and run past the
// right edge to width + 4, so the ridge reaches the border for any width.
QPainterPath underRidge(const Ridge &ridge, double width, double height)
{
    QPainterPath path(QPointF(0, height));
    for (double x = 0; x <= width + 4; x += 4)
        path.lineTo(x, ridge.at(x / width));
    path.lineTo(width + 4, height);
    path.closeSubpath();
    return path;
}

// Gentle noise of about a level keeps wide gradients from turning into bands in the JPEG.
void addGrain(QImage &image, quint32 seed)
{
    SeededRandom rnd(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int d = int(std::lround((rnd.unit() + rnd.unit() - 1.0) * 1.2));
            const auto channel = [d](int v) { return std::clamp(v + d, 0, 255); };
            row[x] = qRgb(channel(qRed(row[x])), channel(qGreen(row[x])), channel(qBlue(row[x])));
        }
    }
}

QImage canvas(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

} // namespace

namespace WallpaperArt
{

QImage duskHills(QSize size)
{
    QImage image = canvas(size);
    const double w = size.width(), h = size.height();
    // A constant seed makes the picture the same on every run.
    SeededRandom rnd(1901);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0.00, QColor(0x13, 0x11, 0x33));
    sky.setColorAt(0.28, QColor(0x35, 0x27, 0x5e));
    sky.setColorAt(0.50, QColor(0x7a, 0x45, 0x7e));
    sky.setColorAt(0.66, QColor(0xd2, 0x6f, 0x70));
    sky.setColorAt(0.76, QColor(0xf4, 0xa8, 0x78));
    sky.setColorAt(1.00, QColor(0xfa, 0xd6, 0x9c));
    p.fillRect(image.rect(), sky);

    // The first stars, fading out toward the bright horizon.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 220; ++i) {
        // The power pushes stars toward the top; alpha falls to zero at 0.42h. At y = 0.21h the
        // alpha is 220 * 0.5 times 0.3..1, so 33..110.
        const double y = h * 0.42 * std::pow(rnd.unit(), 1.4);
        const double x = rnd.range(0, w);
        const int alpha = int(220 * (1.0 - y / (h * 0.42)) * rnd.range(0.3, 1.0));
        p.setBrush(QColor(255, 244, 230, alpha));
        // 0.6 to 1.6 px on a 1080-high picture.
        const double r = h / 1080.0 * rnd.range(0.6, 1.6);
        p.drawEllipse(QPointF(x, y), r, r);
    }

    // Sun low over the hills, with a wide warm halo.
    const QPointF sun(w * 0.66, h * 0.64);
    // A wide faint halo first, then a smaller brighter one, then the disc on top.
    glow(p, sun, h * 0.62, QColor(255, 200, 140, 120));
    glow(p, sun, h * 0.20, QColor(255, 226, 170, 170));
    {
        const double r = h * 0.055;
        QRadialGradient disc(sun, r);
        disc.setColorAt(0.0, QColor(255, 252, 240));
        disc.setColorAt(0.85, QColor(255, 232, 180));
        // The transparent rim gives the disc a soft edge.
        disc.setColorAt(1.0, QColor(255, 220, 160, 0));
        p.setBrush(disc);
        p.drawEllipse(sun, r, r);
    }

    // Long thin clouds catching the light.
    for (int i = 0; i < 9; ++i) {
        // x from -0.1w to 1.1w lets clouds run off either side.
        const QPointF at(rnd.range(-0.1, 1.1) * w, h * rnd.range(0.18, 0.55));
        const double warm = at.y() / h;
        // Lower clouds are warmer: at y = 0.5h the mix factor is 0.8.
        const QColor c = mix(QColor(170, 110, 170), QColor(255, 170, 140), warm * 1.6);
        glow(p, at, w * rnd.range(0.12, 0.3), withAlpha(c, int(rnd.range(50, 95))),
             rnd.range(0.035, 0.07));
    }

    // Hills from far to near: each darker and less hazy, with mist pooling in the valleys.
    const QColor haze(0xd9, 0x8a, 0x8e), deep(0x17, 0x10, 0x2a);
    const int layers = 5;
    for (int i = 0; i < layers; ++i) {
        const double t = double(i) / (layers - 1);
        // Far to near: layer 0 has base 0.66h, amplitude 0.03h and 1 wave; layer 4 has base 0.96h,
        // amplitude 0.094h and 2.2 waves.
        const Ridge ridge(rnd, h * (0.66 + 0.075 * i), h * (0.03 + 0.016 * i), 1.0 + 0.3 * i);
        const QColor top = mix(mix(haze, deep, 0.25 + 0.75 * t), QColor(60, 30, 70), 0.1);
        // The fill starts 1.6 amplitudes above the base, above the ridge's highest point, so each
        // layer's full gradient shows.
        QLinearGradient fill(0, ridge.base - ridge.amplitude * 1.6, 0, h);
        fill.setColorAt(0.0, top);
        fill.setColorAt(1.0, mix(top, deep, 0.6));
        p.setBrush(fill);
        p.drawPath(underRidge(ridge, w, h));

        // The mist is laid over this layer and then covered by the next, nearer one, so it stays
        // only where that hill dips. Below its last stop the gradient keeps alpha 80 down to the
        // bottom.
        if (i < layers - 1) {
            // Down to the bottom of the picture: the nearer hills cover it except in valleys.
            const double top = ridge.base - h * 0.02;
            QLinearGradient mist(0, top, 0, ridge.base + h * 0.08);
            mist.setColorAt(0.0, withAlpha(haze, 0));
            mist.setColorAt(1.0, withAlpha(mix(haze, QColor(255, 190, 160), 0.3), 80));
            p.setBrush(mist);
            p.drawRect(QRectF(0, top, w, h - top));
        }
    }
    // The painter must end before addGrain writes the scanlines directly.
    p.end();
    addGrain(image, 11);
    return image;
}

QImage silkWaves(QSize size)
{
    QImage image = canvas(size);
    const double w = size.width(), h = size.height();
    SeededRandom rnd(2207);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient ground(0, 0, w, h);
    ground.setColorAt(0.0, QColor(0x06, 0x10, 0x2a));
    ground.setColorAt(0.5, QColor(0x12, 0x0f, 0x3c));
    ground.setColorAt(1.0, QColor(0x2a, 0x0a, 0x3e));
    p.fillRect(image.rect(), ground);
    // Two large tinted glows at opposite corners break up the flat diagonal ground.
    glow(p, QPointF(w * 0.15, h * 0.3), h * 0.9, QColor(20, 140, 170, 70));
    glow(p, QPointF(w * 0.85, h * 0.75), h * 0.8, QColor(190, 40, 150, 60));

    // The ribbons share one slow swell; small shifts of phase and height from one line to the
    // next make them read as a folded sheet of silk.
    const double f1 = rnd.range(0.8, 1.0), f2 = rnd.range(1.6, 2.0), f3 = rnd.range(2.6, 3.2);
    const double ph1 = rnd.range(0, 2 * Pi), ph2 = rnd.range(0, 2 * Pi), ph3 = rnd.range(0, 2 * Pi);
    // Returns an offset as a fraction of h, at most 0.16; k shifts the three phases by different
    // amounts, so neighbouring lines drift apart gradually.
    const auto wave = [&](double u, double k) {
        return 0.09 * std::sin(2 * Pi * f1 * u + ph1 + 1.6 * k) +
               0.05 * std::sin(2 * Pi * f2 * u + ph2 - 2.3 * k) +
               0.02 * std::sin(2 * Pi * f3 * u + ph3 + 4.0 * k);
    };
    // Teal at 0, blue at 0.5, pink at 1.
    const auto colourAt = [](double u) {
        if (u < 0.5)
            return mix(QColor(40, 230, 210), QColor(80, 110, 255), u * 2);
        return mix(QColor(80, 110, 255), QColor(255, 80, 170), (u - 0.5) * 2);
    };
    // A horizontal gradient with five samples of colourAt, all at one alpha.
    const auto spectrum = [&](double x0, double x1, int alpha) {
        QLinearGradient g(x0, 0, x1, 0);
        for (int i = 0; i <= 4; ++i)
            g.setColorAt(i / 4.0, withAlpha(colourAt(i / 4.0), alpha));
        return g;
    };

    // Broad translucent bands first, added together so that overlaps glow.
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    p.setPen(Qt::NoPen);
    // Band centres step from 0.42h to 0.67h. The top edge runs forward with wave(u, k) and the
    // bottom edge back with wave(u, k + 0.08), each moved out by a thickness that swells and
    // narrows along x.
    for (int band = 0; band < 6; ++band) {
        const double k = band / 6.0;
        const double centre = h * (0.42 + 0.05 * band);
        const double thick = h * rnd.range(0.04, 0.09);
        QPainterPath path;
        for (double x = 0; x <= w + 8; x += 8) {
            const double u = x / w;
            const double y = centre + h * wave(u, k) - thick * (0.6 + 0.4 * std::sin(3 * u + k));
            if (x == 0)
                path.moveTo(x, y);
            else
                path.lineTo(x, y);
        }
        for (double x = w + 8; x >= 0; x -= 8) {
            const double u = x / w;
            path.lineTo(x,
                        centre + h * wave(u, k + 0.08) + thick * (0.6 + 0.4 * std::sin(2 * u - k)));
        }
        path.closeSubpath();
        p.setBrush(spectrum(0, w, 26));
        p.drawPath(path);
    }

    // Then many fine threads through the same swell.
    p.setBrush(Qt::NoBrush);
    const int threads = 90;
    // Centres run from 0.36h to just under 0.74h; the swell grows by up to 60% toward the lower
    // threads.
    for (int i = 0; i < threads; ++i) {
        const double k = double(i) / threads;
        const double centre = h * (0.36 + 0.38 * k);
        QPainterPath path;
        for (double x = 0; x <= w + 6; x += 6) {
            const double u = x / w;
            const double y = centre + h * wave(u, k) * (1.0 + 0.6 * k);
            if (x == 0)
                path.moveTo(x, y);
            else
                path.lineTo(x, y);
        }
        // Threads near the middle of the sheet shine the most.
        const int alpha = int(20 + 70 * std::pow(std::sin(Pi * k), 2));
        // 1.3 px wide on a 1080-high picture.
        p.setPen(QPen(QBrush(spectrum(0, w, alpha)), h / 1080.0 * 1.3));
        p.drawPath(path);
    }

    // Sparks of light drifting along the sheet.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 140; ++i) {
        const double u = rnd.unit(), k = rnd.unit();
        // The same placement as the threads, but with a random k, plus a bell-shaped scatter of
        // about 0.03h.
        const QPointF at(u * w, h * (0.36 + 0.38 * k) + h * wave(u, k) * (1.0 + 0.6 * k) +
                                    h * 0.03 * rnd.bell());
        glow(p, at, h / 1080.0 * rnd.range(3, 9), withAlpha(colourAt(u), int(rnd.range(60, 160))));
    }

    // A soft vignette draws the eye to the middle.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Clear out to 0.55 of a radius of 0.75w, then darkening to alpha 150.
    QRadialGradient vignette(QPointF(w / 2, h / 2), w * 0.75);
    vignette.setColorAt(0.55, QColor(0, 0, 0, 0));
    vignette.setColorAt(1.0, QColor(0, 0, 10, 150));
    p.fillRect(image.rect(), vignette);
    p.end();
    addGrain(image, 22);
    return image;
}

QImage starryNight(QSize size)
{
    QImage image = canvas(size);
    // px is one pixel of a 1080-high picture.
    const double w = size.width(), h = size.height(), px = h / 1080.0;
    SeededRandom rnd(3313);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0.00, QColor(0x02, 0x03, 0x0b));
    sky.setColorAt(0.45, QColor(0x08, 0x11, 0x2b));
    sky.setColorAt(0.75, QColor(0x17, 0x24, 0x4d));
    sky.setColorAt(1.00, QColor(0x3a, 0x36, 0x6c));
    p.fillRect(image.rect(), sky);

    // The Milky Way runs diagonally: clouds of light, darker dust along its spine, and stars
    // crowding toward it.
    const QPointF from(w * 0.05, h * 1.05), to(w * 0.95, h * -0.1);
    const QPointF along = to - from;
    const double length = std::hypot(along.x(), along.y());
    const QPointF normal(-along.y() / length, along.x() / length);
    // s runs along the band from 0 to 1; offset is a distance across it in pixels.
    const auto onBand = [&](double s, double offset) { return from + along * s + normal * offset; };

    p.setPen(Qt::NoPen);
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    for (int i = 0; i < 90; ++i) {
        const double s = rnd.unit();
        const QPointF at = onBand(s, h * 0.07 * rnd.bell());
        const QColor c = mix(QColor(120, 140, 220), QColor(220, 170, 200), rnd.unit());
        glow(p, at, h * rnd.range(0.06, 0.18), withAlpha(c, int(rnd.range(18, 36))));
    }
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Dust is dark and laid on top with normal blending, tighter to the spine and kept off the
    // band's ends. The squash flattens it on screen, not along the band.
    for (int i = 0; i < 40; ++i) {
        const QPointF at = onBand(rnd.range(0.15, 0.9), h * 0.015 * rnd.bell());
        glow(p, at, h * rnd.range(0.03, 0.07), QColor(4, 6, 18, int(rnd.range(40, 90))), 0.5);
    }

    p.setCompositionMode(QPainter::CompositionMode_Plus);
    // Each call draws one random number: 20% warm, 30% blue, the rest white.
    const auto starColour = [&rnd](int alpha) {
        const double tint = rnd.unit();
        if (tint < 0.2)
            return QColor(255, 220, 180, alpha); // warm
        if (tint < 0.5)
            return QColor(190, 210, 255, alpha); // blue
        return QColor(255, 255, 255, alpha);
    };
    for (int i = 0; i < 4000; ++i) {
        // Even indices crowd the band; odd ones are spread over the whole sky.
        const bool inBand = i % 2 == 0;
        const QPointF at = inBand ? onBand(rnd.unit(), h * 0.09 * rnd.bell())
                                  : QPointF(rnd.range(0, w), rnd.range(0, h));
        // The power leaves most stars dim: a draw of 0.5 gives 0.18, so alpha 94 and a radius of
        // 0.64 px.
        const double bright = std::pow(rnd.unit(), 2.5);
        p.setBrush(starColour(int(60 + 195 * bright)));
        const double r = px * (0.45 + 1.1 * bright);
        p.drawEllipse(at, r, r);
    }
    // A few bright stars with halos, and spikes on the brightest.
    for (int i = 0; i < 28; ++i) {
        const QPointF at(rnd.range(0, w), rnd.range(0, h * 0.7));
        const QColor c = starColour(255);
        glow(p, at, px * rnd.range(8, 18), withAlpha(c, 90));
        p.setBrush(c);
        p.drawEllipse(at, px * 1.6, px * 1.6);
        if (i % 4 == 0) {
            const double len = px * rnd.range(14, 26);
            // Transparent at both ends with alpha 160 at the star; the vertical spike reuses these
            // stops.
            QLinearGradient spikeH(at.x() - len, 0, at.x() + len, 0);
            spikeH.setColorAt(0.0, withAlpha(c, 0));
            spikeH.setColorAt(0.5, withAlpha(c, 160));
            spikeH.setColorAt(1.0, withAlpha(c, 0));
            p.fillRect(QRectF(at.x() - len, at.y() - px * 0.5, 2 * len, px), spikeH);
            QLinearGradient spikeV(0, at.y() - len, 0, at.y() + len);
            spikeV.setStops(spikeH.stops());
            p.fillRect(QRectF(at.x() - px * 0.5, at.y() - len, px, 2 * len), spikeV);
        }
    }
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);

    // Light of a town far beyond the mountains.
    glow(p, QPointF(w * 0.3, h * 0.98), w * 0.5, QColor(120, 90, 160, 80), 0.35);

    // A far ridge, jagged by midpoint displacement, then the near hill with its pines.
    {
        const int steps = 256;
        std::vector<double> ridge(steps + 1);
        // Fixed ends at 0.80h and 0.76h. Each pass halves the span and sets its midpoints to the
        // mean of their neighbours plus noise scaled by the span: 0.11h at i = 128, then 64 and
        // 192, down to 0.11h * 2 / 256 at the odd indices.
        ridge[0] = h * 0.80;
        ridge[steps] = h * 0.76;
        for (int span = steps; span > 1; span /= 2) {
            const double rough = h * 0.11 * span / steps;
            for (int i = span / 2; i < steps; i += span)
                ridge[i] = (ridge[i - span / 2] + ridge[i + span / 2]) / 2 + rough * rnd.bell();
        }
        QPainterPath far(QPointF(0, h));
        for (int i = 0; i <= steps; ++i)
            far.lineTo(w * i / steps, ridge[i]);
        far.lineTo(w, h);
        far.closeSubpath();
        QLinearGradient rock(0, h * 0.65, 0, h);
        rock.setColorAt(0.0, QColor(0x1a, 0x1d, 0x3a));
        rock.setColorAt(1.0, QColor(0x0b, 0x0c, 0x1c));
        p.setBrush(rock);
        p.drawPath(far);
    }
    const Ridge hill(rnd, h * 0.9, h * 0.035, 0.8);
    p.setBrush(QColor(0x04, 0x05, 0x0c));
    p.drawPath(underRidge(hill, w, h));
    for (int i = 0; i < 34; ++i) {
        // Pines stand on the right 45% of the picture, a little below the ridge line so they sit
        // into the hill.
        const double x = w * (0.55 + 0.45 * rnd.unit());
        const double base = hill.at(x / w) + h * 0.01;
        const double tall = h * rnd.range(0.06, 0.17), wide = tall * rnd.range(0.38, 0.46);
        // One outline that steps out and in again at each tier of branches, on a short trunk.
        const double top = base - tall;
        QList<QPointF> side;
        const int tiers = 6;
        // Tier f runs from 1/6 to 1: each step widens from 20% to 100% of half the width and drops
        // toward 0.86 of the height. After each tier but the last, a point at 45% of that width,
        // slightly higher, cuts the notch between branches.
        for (int t = 0; t < tiers; ++t) {
            const double f = double(t + 1) / tiers;
            const double y = top + tall * 0.86 * f;
            const double outer = wide / 2 * (0.2 + 0.8 * f) * rnd.range(0.85, 1.1);
            side << QPointF(outer, y);
            if (t + 1 < tiers)
                side << QPointF(outer * 0.45, y - tall * 0.035);
        }
        const double trunk = wide * 0.06, lowest = side.last().y();
        // From the tip down the right side, round the trunk, then up the left side mirrored with a
        // 0.9 to 1.1 jitter so the tree is not symmetric.
        QPainterPath pine(QPointF(x, top));
        for (const QPointF &q : side)
            pine.lineTo(x + q.x(), q.y());
        pine.lineTo(x + trunk, lowest);
        pine.lineTo(x + trunk, base + h * 0.02);
        pine.lineTo(x - trunk, base + h * 0.02);
        pine.lineTo(x - trunk, lowest);
        for (auto q = side.crbegin(); q != side.crend(); ++q)
            pine.lineTo(x - q->x() * rnd.range(0.9, 1.1), q->y());
        pine.closeSubpath();
        p.setBrush(QColor(0x03, 0x04, 0x09));
        p.drawPath(pine);
    }
    p.end();
    addGrain(image, 33);
    return image;
}

} // namespace WallpaperArt
