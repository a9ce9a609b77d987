/*
 * Builds a 48-frame, 550 × 400 Flash movie through SwfWriter. All shapes are defined first, and
 * each returns an id. The first frame then places the five shapes in order: sky, stars, sun, far
 * hills, near hills. The number given to place names the layer that move later updates. Each
 * following frame only changes the star layer's alpha and the sun's transform before showing the
 * frame, and finish returns the whole file.
 */
#include "samplemovie.h"

#include "seededrandom.h"
#include "swfwriter.h"

#include <QLinearGradient>
#include <QList>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <numbers>

namespace SampleMovie
{

QByteArray make()
{
    const QSize stage(550, 400);
    const int frames = 48;
    SwfWriter swf(stage, 12.0);
    swf.setBackground(QColor(0x1b, 0x17, 0x40));

    QPainterPath whole;
    whole.addRect(0, 0, stage.width(), stage.height());
    QLinearGradient sky(0, 0, 0, stage.height());
    sky.setColorAt(0.0, QColor(0x1b, 0x17, 0x40));
    sky.setColorAt(0.45, QColor(0x5b, 0x3a, 0x78));
    sky.setColorAt(0.75, QColor(0xe0, 0x7a, 0x5f));
    sky.setColorAt(1.0, QColor(0xf6, 0xc0, 0x85));
    const quint16 skyShape = swf.defineShape(whole, sky);

    // Small four-pointed stars in the upper sky, apart enough not to overlap.
    SeededRandom rnd(550);
    QPainterPath stars;
    for (int i = 0; i < 24; ++i) {
        // The 24 stars sit in 3 rows of 8 cells, 68 × 45 apart, with jitter of up to 40 and 25.
        // For example, i = 10 is column 2 of row 1, so its centre falls in x 151 to 191 and y 60
        // to 85.
        const QPointF c(15 + (i % 8) * 68 + rnd.range(0, 40), 15 + (i / 8) * 45 + rnd.range(0, 25));
        // k = 0.3 r places the inner corners close to the centre, giving four thin points.
        const double r = rnd.range(2.5, 5.0), k = r * 0.3;
        stars.moveTo(c.x(), c.y() - r);
        stars.lineTo(c.x() + k, c.y() - k);
        stars.lineTo(c.x() + r, c.y());
        stars.lineTo(c.x() + k, c.y() + k);
        stars.lineTo(c.x(), c.y() + r);
        stars.lineTo(c.x() - k, c.y() + k);
        stars.lineTo(c.x() - r, c.y());
        stars.lineTo(c.x() - k, c.y() - k);
        stars.closeSubpath();
    }
    const quint16 starShape = swf.defineShape(stars, QColor(0xff, 0xf4, 0xd8));

    // The sun is drawn around its own centre so that moving it is a translation.
    const double sunRadius = 70;
    QPainterPath sunDisc;
    sunDisc.addEllipse(QPointF(0, 0), sunRadius, sunRadius);
    QRadialGradient sunFill(QPointF(0, 0), sunRadius);
    sunFill.setColorAt(0.0, QColor(0xff, 0xfb, 0xee));
    sunFill.setColorAt(0.32, QColor(0xff, 0xe4, 0xa0));
    sunFill.setColorAt(0.42, QColor(0xff, 0xb8, 0x70, 150));
    // The last stop fades to full transparency, so the disc's edge becomes a soft glow instead of
    // a hard circle.
    sunFill.setColorAt(1.0, QColor(0xff, 0x90, 0x60, 0));
    const quint16 sunShape = swf.defineShape(sunDisc, sunFill);

    // Rolling hills: crests and dips joined by S-curves that leave and arrive level, so the
    // outline has no corners.
    const auto hills = [&](QList<double> heights) {
        QPainterPath path(QPointF(0, stage.height()));
        path.lineTo(0, heights.first());
        // n heights give n − 1 equal segments across the stage, e.g. six far-hill heights give
        // five segments of 110 px.
        const double step = double(stage.width()) / (heights.size() - 1);
        for (int i = 1; i < heights.size(); ++i) {
            const double x = (i - 1) * step;
            // Both control points sit at the segment's middle x, each at the height of its own
            // end, so the curve leaves and arrives with a horizontal tangent.
            path.cubicTo(x + step / 2, heights[i - 1], x + step / 2, heights[i], x + step,
                         heights[i]);
        }
        path.lineTo(stage.width(), stage.height());
        path.closeSubpath();
        return path;
    };
    const quint16 farHills =
        swf.defineShape(hills({300, 262, 292, 250, 285, 268}), QColor(0x6a, 0x3d, 0x7a));
    const quint16 nearHills =
        swf.defineShape(hills({318, 345, 305, 340, 322}), QColor(0x2a, 0x1a, 0x44));

    // The sun climbs and sinks behind the hills, so the loop's jump back is hidden.
    const auto sunAt = [&](int frame) {
        // t runs from 0 to 47/48, so the sine rises to 1 at frame 24 and falls back toward 0.
        const double t = double(frame) / frames;
        const double height = std::sin(std::numbers::pi * t);
        const double scale = 0.85 + 0.2 * height;
        // Frame 0 gives scale 0.85 and centre (120, 390), low behind the hills; frame 24 gives t =
        // 0.5, scale 1.05 and centre (275, 140).
        return QTransform(scale, 0, 0, scale, 120 + 310 * t, 390 - 250 * height);
    };
    const auto starAlpha = [&](int frame) {
        // The stars fade from alpha 1 down to 0.15 at frame 24, while the sun is highest, and
        // brighten again.
        return 1.0 - 0.85 * std::sin(std::numbers::pi * frame / frames);
    };

    // Only the first frame places shapes; later frames just move the two layers that change.
    swf.place(skyShape, 1, {});
    swf.place(starShape, 2, {}, starAlpha(0));
    swf.place(sunShape, 3, sunAt(0));
    swf.place(farHills, 4, {});
    swf.place(nearHills, 5, {});
    swf.showFrame();
    // Starting at 1 makes 48 shown frames in all, matching the t used by sunAt.
    for (int frame = 1; frame < frames; ++frame) {
        swf.move(2, {}, starAlpha(frame));
        swf.move(3, sunAt(frame));
        swf.showFrame();
    }
    return swf.finish();
}

} // namespace SampleMovie
