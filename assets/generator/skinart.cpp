/*
 * Paints the window frame pieces and the control strips pixel by pixel. For each Look, coloursOf
 * gives one set of colours. titleRow turns that set into the title's vertical gradient; title()
 * uses it for the stretched middle and paintTitleEnd for the corner columns, so the ends match the
 * middle row for row. The side and bottom strips repeat the title end's last-row column pattern,
 * so the frame joins at the corners. Button and check-box images are drawn as separate cells, and
 * the strip functions lay them side by side in a fixed cell order.
 */
#include "skinart.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <array>

namespace SkinArt
{
namespace
{

// Used only by rounded title ends, for the pixels outside the curved corner.
const QRgb Key = qRgb(255, 0, 255);

// Indigo frame with a glossy title; the inactive look is the same frame washed out.
struct FrameColours {
    // outline is the outermost line, rim the line next to it, and inner the line nearest the
    // window contents, as the border strips use them.
    QColor outline, highlight1, highlight2, inner, rim;
    // titleRow blends between neighbouring entries for the rows between these stops.
    std::array<QColor, 4> body; // title rows 3, 10, 20 and 27
};

FrameColours coloursOf(Look look)
{
    // Both looks fill the same fields, so every piece switches look by colour alone.
    if (look == Look::Active)
        return {QColor(0x17, 0x26, 0x7a),
                QColor(0x9a, 0xb0, 0xff),
                QColor(0x6f, 0x8c, 0xf6),
                QColor(0x1c, 0x30, 0x8e),
                QColor(0x62, 0x80, 0xf0),
                {QColor(0x55, 0x76, 0xf2), QColor(0x37, 0x59, 0xdc), QColor(0x2a, 0x4b, 0xcb),
                 QColor(0x34, 0x55, 0xd6)}};
    return {QColor(0x72, 0x7f, 0xb4),
            QColor(0xe2, 0xe8, 0xfd),
            QColor(0xc9, 0xd3, 0xf7),
            QColor(0x7c, 0x8a, 0xc6),
            QColor(0xbc, 0xc8, 0xf4),
            {QColor(0xb6, 0xc3, 0xf4), QColor(0xa3, 0xb3, 0xee), QColor(0x95, 0xa6, 0xe6),
             QColor(0x9c, 0xad, 0xea)}};
}

QColor mix(const QColor &a, const QColor &b, double t)
{
    // Each channel, alpha included, moves linearly from a at t = 0 to b at t = 1; t = 0.5 gives
    // the midpoint.
    return QColor::fromRgbF(
        a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
        a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

// The side strips and the columns of the title ends below the corners share this colour.
QColor sideBody(const FrameColours &c)
{
    // This is the colour at row 27, the last body stop, so the side strips continue the title's
    // colour just above its inner line.
    return c.body[3];
}

// Colour of title row y away from the ends: outline, a bright gloss, the body, a dark inner line.
QColor titleRow(const FrameColours &c, int y)
{
    // Rows map as follows: 0 is outline, 1 and 2 are gloss, 3 to 27 blend the body stops, and 28
    // onward is the inner line. For example, y = 15 lies between stops 10 and 20, so it gives
    // mix(body[1], body[2], 0.5).
    if (y <= 0)
        return c.outline;
    if (y == 1)
        return c.highlight1;
    if (y == 2)
        return c.highlight2;
    if (y >= 28)
        return c.inner;
    static constexpr std::array<int, 4> at = {3, 10, 20, 27};
    // The first stop at or below y picks the pair to blend; y = 3 gives t = 0, that is body[0].
    for (int i = 0; i < 3; ++i) {
        if (y <= at[i + 1])
            return mix(c.body[i], c.body[i + 1], double(y - at[i]) / (at[i + 1] - at[i]));
    }
    return c.body[3];
}

// The five columns of the title's left end; the right end is its mirror.
void paintTitleEnd(QImage &image, const FrameColours &c, bool rounded)
{
    for (int y = 0; y < image.height(); ++y) {
        const QColor row = titleRow(c, y);
        // Columns run outline, rim blended into the row, then the row itself, matching the order
        // of the left border's columns.
        QColor cols[5] = {c.outline, mix(row, c.rim, 0.6), row, row, row};
        if (y == 0)
            cols[1] = cols[2] = cols[3] = cols[4] = c.outline;
        // The last row copies the left border's column pattern exactly, so the corner flows into
        // the side strip beneath it.
        if (y == 28)
            cols[1] = c.rim, cols[2] = cols[3] = sideBody(c), cols[4] = c.inner;
        for (int x = 0; x < 5; ++x)
            image.setPixel(x, y, cols[x].rgb());
    }
    // A maximized title keeps square ends and has no key pixels.
    if (!rounded)
        return;
    // Key pixels: 5, 3, 2, 1 and 1 from the end in rows 0 to 4; an outline follows the step.
    static constexpr std::array<int, 5> keyed = {5, 3, 2, 1, 1};
    // Keying 5, 3, 2, 1, 1 pixels in rows 0 to 4 cuts a stepped quarter circle out of the corner.
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < keyed[y]; ++x)
            image.setPixel(x, y, Key);
    }
    // These pixels trace the outline just inside the keyed step, and the blended ones soften the
    // stair.
    image.setPixel(3, 1, c.outline.rgb());
    image.setPixel(4, 1, c.outline.rgb());
    image.setPixel(2, 2, c.outline.rgb());
    image.setPixel(3, 2, mix(c.outline, c.highlight1, 0.55).rgb());
    image.setPixel(1, 3, c.outline.rgb());
    image.setPixel(2, 3, mix(c.outline, titleRow(c, 3), 0.6).rgb());
    image.setPixel(1, 4, c.outline.rgb());
    image.setPixel(2, 4, mix(c.rim, titleRow(c, 4), 0.5).rgb());
}

QImage mirrored(const QImage &image)
{
    // Horizontal flip only, which turns a left piece into the matching right piece.
    return image.mirrored(true, false);
}

QImage rgbImage(int w, int h)
{
    // Frame pieces are opaque RGB32; the control cells use ARGB so their corners can stay
    // transparent.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

QImage argbImage(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// Title buttons: a rounded glossy tile with a white glyph.
struct TileColours {
    QColor top, bottom, rim, glyph;
};

TileColours tileColours(int kind, int face)
{
    // Only close (kind 0) uses the warm set; the other three kinds share the cool one.
    const bool warm = kind == 0;
    // Face numbers follow the strip order: 0 normal, 1 hover, 2 pressed, 3 disabled.
    switch (face) {
    case 1: // hover
        return warm ? TileColours{QColor(0xff, 0xae, 0x94), QColor(0xee, 0x5e, 0x3e),
                                  QColor(255, 255, 255, 230), Qt::white}
                    : TileColours{QColor(0xa2, 0xb8, 0xff), QColor(0x4d, 0x6e, 0xee),
                                  QColor(255, 255, 255, 230), Qt::white};
    case 2: // pressed
        return warm ? TileColours{QColor(0xb0, 0x36, 0x1c), QColor(0xd4, 0x5e, 0x42),
                                  QColor(255, 255, 255, 170), QColor(0xf4, 0xe4, 0xe0)}
                    : TileColours{QColor(0x24, 0x3e, 0xac), QColor(0x48, 0x64, 0xd4),
                                  QColor(255, 255, 255, 170), QColor(0xe2, 0xe8, 0xfa)};
    case 3: // disabled
        return warm ? TileColours{QColor(0xe9, 0xc8, 0xbe), QColor(0xd6, 0xab, 0x9f),
                                  QColor(255, 255, 255, 150), QColor(255, 255, 255, 150)}
                    : TileColours{QColor(0xbd, 0xc7, 0xea), QColor(0x9d, 0xab, 0xd9),
                                  QColor(255, 255, 255, 150), QColor(255, 255, 255, 140)};
    default:
        return warm ? TileColours{QColor(0xf4, 0x8e, 0x70), QColor(0xd6, 0x44, 0x26),
                                  QColor(255, 255, 255, 215), Qt::white}
                    : TileColours{QColor(0x80, 0x9c, 0xfa), QColor(0x33, 0x55, 0xd6),
                                  QColor(255, 255, 255, 215), Qt::white};
    }
}

void paintGlyph(QPainter &p, int kind, const QColor &colour, const QColor &fill)
{
    // Only the diagonal close cross is antialiased; the other glyphs are whole-pixel rectangles
    // that stay sharp.
    p.setRenderHint(QPainter::Antialiasing, kind == 0);
    switch (kind) {
    case 0: {
        QPen pen(colour, 2.2, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        p.drawLine(QPointF(6.5, 6.5), QPointF(14.5, 14.5));
        p.drawLine(QPointF(14.5, 6.5), QPointF(6.5, 14.5));
        break;
    }
    case 1:
        p.fillRect(QRect(5, 5, 11, 3), colour);
        p.fillRect(QRect(5, 8, 1, 8), colour);
        p.fillRect(QRect(15, 8, 1, 8), colour);
        p.fillRect(QRect(5, 15, 11, 1), colour);
        break;
    case 2:
        p.fillRect(QRect(6, 13, 8, 3), colour);
        break;
    case 3:
        // A window behind and one in front of it.
        p.fillRect(QRect(8, 4, 9, 2), colour);
        p.fillRect(QRect(8, 6, 1, 2), colour);
        p.fillRect(QRect(16, 6, 1, 7), colour);
        p.fillRect(QRect(13, 12, 4, 1), colour);
        // The front window's interior is filled with the tile's middle colour, hiding the back
        // window's lines behind it.
        p.fillRect(QRect(4, 8, 9, 9), fill);
        p.fillRect(QRect(4, 8, 9, 2), colour);
        p.fillRect(QRect(4, 10, 1, 7), colour);
        p.fillRect(QRect(12, 10, 1, 7), colour);
        p.fillRect(QRect(4, 16, 9, 1), colour);
        break;
    default:
        break;
    }
}

QImage titleButton(int kind, int face)
{
    QImage image = argbImage(21, 21);
    const TileColours c = tileColours(kind, face);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient runs from row 1 to row 20, covering the tile's height.
    QLinearGradient fill(0, 1, 0, 20);
    fill.setColorAt(0, c.top);
    fill.setColorAt(1, c.bottom);
    p.setPen(QPen(c.rim, 1));
    p.setBrush(fill);
    // The half-pixel offset puts the 1-pixel rim pen exactly on whole pixels.
    p.drawRoundedRect(QRectF(0.5, 0.5, 20, 20), 3.5, 3.5);
    // Gloss over the upper half, unless the tile is pushed in.
    if (face != 2) {
        QLinearGradient gloss(0, 2, 0, 10);
        gloss.setColorAt(0, QColor(255, 255, 255, face == 3 ? 40 : 90));
        gloss.setColorAt(1, QColor(255, 255, 255, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(gloss);
        p.drawRoundedRect(QRectF(2, 2, 17, 8), 2.5, 2.5);
    }
    // A pressed tile shifts its glyph one pixel down and right, so it looks pushed in.
    const QPoint shift = face == 2 ? QPoint(1, 1) : QPoint(0, 0);
    const QColor middle = mix(c.top, c.bottom, 0.55);
    // A faint copy one pixel lower, drawn first, acts as a shadow under the glyph; disabled tiles
    // get none.
    if (face != 3) {
        p.save();
        p.translate(shift + QPoint(0, 1));
        paintGlyph(p, kind, QColor(0, 0, 40, 70), middle);
        p.restore();
    }
    p.translate(shift);
    paintGlyph(p, kind, c.glyph, middle);
    p.end();
    return image;
}

// Push button faces: a dark rounded rim, the face, and for hover and marked faces a two-pixel
// coloured ring just inside the rim.
struct ButtonColours {
    QColor rim;
    std::array<QColor, 4> face;  // rows 1, 4, 15 and 19
    QColor ringOuter, ringInner; // invalid: no ring
};

ButtonColours buttonColours(int cell)
{
    const QColor rim(0x23, 0x36, 0x7f);
    const std::array<QColor, 4> plain = {QColor(0xff, 0xff, 0xff), QColor(0xfa, 0xfa, 0xf6),
                                         QColor(0xee, 0xec, 0xe2), QColor(0xd2, 0xce, 0xbb)};
    switch (cell) {
    case 1:
        return {rim,
                {QColor(0xcf, 0xcc, 0xbd), QColor(0xdf, 0xdd, 0xd1), QColor(0xee, 0xed, 0xe6),
                 QColor(0xf6, 0xf5, 0xf0)},
                {},
                {}};
    case 2:
        return {QColor(0xc4, 0xc2, 0xb4),
                {QColor(0xf6, 0xf5, 0xf0), QColor(0xf4, 0xf3, 0xee), QColor(0xf4, 0xf3, 0xee),
                 QColor(0xee, 0xed, 0xe6)},
                {},
                {}};
    case 3:
        return {rim, plain, QColor(0xf6, 0xbb, 0x3e), QColor(0xfc, 0xd9, 0x8a)};
    case 4:
        return {rim, plain, QColor(0x8d, 0xa8, 0xf2), QColor(0xc4, 0xd3, 0xfc)};
    default:
        return {rim, plain, {}, {}};
    }
}

QColor faceRow(const ButtonColours &c, int y, int height)
{
    // For the cell height of 21 these stops are rows 1, 4, 15 and 19.
    const std::array<double, 4> at = {1, 4, height - 6.0, height - 2.0};
    if (y <= at[0])
        return c.face[0];
    for (int i = 0; i < 3; ++i) {
        if (y <= at[i + 1])
            return mix(c.face[i], c.face[i + 1], (y - at[i]) / (at[i + 1] - at[i]));
    }
    return c.face[3];
}

// In the 18 × 21 cell, the face fills x 1 to 16 and y 1 to 19. Rings are drawn next and the rim
// last over the outer pixels, leaving each image corner transparent.
QImage pushButtonCell(int cell)
{
    const int w = 18, h = 21;
    QImage image = argbImage(w, h);
    const ButtonColours c = buttonColours(cell);
    for (int y = 1; y < h - 1; ++y) {
        for (int x = 1; x < w - 1; ++x)
            image.setPixel(x, y, faceRow(c, y, h).rgba());
    }
    if (c.ringOuter.isValid()) {
        for (int ring = 0; ring < 2; ++ring) {
            const QRgb colour = (ring == 0 ? c.ringOuter : c.ringInner).rgba();
            // Ring 0 traces the face's outermost pixels (x 1 to 16, y 1 to 19), and ring 1 runs
            // one pixel further in.
            const int lo = 1 + ring, right = w - 2 - ring, bottom = h - 2 - ring;
            for (int x = lo; x <= right; ++x) {
                image.setPixel(x, lo, colour);
                image.setPixel(x, bottom, colour);
            }
            for (int y = lo; y <= bottom; ++y) {
                image.setPixel(lo, y, colour);
                image.setPixel(right, y, colour);
            }
        }
    }
    // Rim with rounded corners: the corner pixel left out, its neighbours half covered.
    const QRgb rim = c.rim.rgba();
    // Each straight rim edge stops two pixels short of the corners; the loop below fills those
    // spots.
    for (int x = 2; x < w - 2; ++x) {
        image.setPixel(x, 0, rim);
        image.setPixel(x, h - 1, rim);
    }
    for (int y = 2; y < h - 2; ++y) {
        image.setPixel(0, y, rim);
        image.setPixel(w - 1, y, rim);
    }
    QColor soft = c.rim;
    soft.setAlpha(110);
    for (const QPoint corner :
         {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)}) {
        // dx and dy point inward from the corner. For the top right corner (17, 0), (16, 1) gets
        // full rim, (16, 0) and (17, 1) get the half-transparent rim, and (17, 0) stays empty.
        const int dx = corner.x() == 0 ? 1 : -1, dy = corner.y() == 0 ? 1 : -1;
        image.setPixel(corner.x() + dx, corner.y() + dy, rim);
        image.setPixel(corner.x() + dx, corner.y(), soft.rgba());
        image.setPixel(corner.x(), corner.y() + dy, soft.rgba());
    }
    return image;
}

// Check box faces: a sunken white box, a ring on hover, darker when pressed, and the mark of the
// value: a tick when checked, a filled square when grayed.
QImage checkBoxCell(int value, int face)
{
    // The 16 × 16 cell has its face at 2 to 13 and the rim square at 1 and 14; the outermost row
    // and column stay transparent.
    QImage image = argbImage(16, 16);
    const bool disabled = face == 3;
    const QColor rim = disabled ? QColor(0xc4, 0xc2, 0xb4) : QColor(0x23, 0x36, 0x7f);
    QColor top(0xdc, 0xda, 0xce), bottom(0xff, 0xff, 0xff);
    // Pressed darkens the gradient, and disabled flattens it to one colour.
    if (face == 2)
        top = QColor(0xb9, 0xb6, 0xa4), bottom = QColor(0xe4, 0xe2, 0xd8);
    if (disabled)
        top = bottom = QColor(0xf4, 0xf3, 0xee);
    for (int y = 2; y <= 13; ++y) {
        // t runs from 0 at row 2 to 1 at row 13.
        const QColor row = mix(top, bottom, (y - 2) / 11.0);
        for (int x = 2; x <= 13; ++x)
            image.setPixel(x, y, row.rgba());
    }
    for (int i = 1; i <= 14; ++i) {
        image.setPixel(i, 1, rim.rgba());
        image.setPixel(i, 14, rim.rgba());
        image.setPixel(1, i, rim.rgba());
        image.setPixel(14, i, rim.rgba());
    }
    // The hover ring is two one-pixel squares over the face's edge, in the same colours as the
    // push button's hover ring.
    if (face == 1) {
        const QRgb outer = QColor(0xf6, 0xbb, 0x3e).rgba(), inner = QColor(0xfc, 0xd9, 0x8a).rgba();
        for (int i = 2; i <= 13; ++i) {
            image.setPixel(i, 2, outer);
            image.setPixel(i, 13, outer);
            image.setPixel(2, i, outer);
            image.setPixel(13, i, outer);
        }
        for (int i = 3; i <= 12; ++i) {
            image.setPixel(i, 3, inner);
            image.setPixel(i, 12, inner);
            image.setPixel(3, i, inner);
            image.setPixel(12, i, inner);
        }
    }
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Value 0 draws no mark, 1 draws a tick and 2 a filled square.
    if (value == 1) {
        const QColor tick = disabled ? QColor(0xb4, 0xb2, 0xa4) : QColor(0x2b, 0x48, 0xc8);
        p.setPen(QPen(tick, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath path(QPointF(4.6, 7.8));
        path.lineTo(6.9, 10.3);
        path.lineTo(11.4, 5.2);
        p.drawPath(path);
    } else if (value == 2) {
        const QColor square = disabled ? QColor(0xcf, 0xcd, 0xc0) : QColor(0x8a, 0x9a, 0xdc);
        p.fillRect(QRect(5, 5, 6, 6), square);
    }
    p.end();
    return image;
}

} // namespace

QImage leftBorder(Look look)
{
    const FrameColours c = coloursOf(look);
    // Every row is the same, so stretching the strip down the side loses nothing.
    QImage image = rgbImage(5, 31);
    const QColor cols[5] = {c.outline, c.rim, sideBody(c), sideBody(c), c.inner};
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < 5; ++x)
            image.setPixel(x, y, cols[x].rgb());
    }
    return image;
}

QImage rightBorder(Look look)
{
    // Mirroring keeps the outline on the outer side of the right edge.
    return mirrored(leftBorder(look));
}

QImage title(Look look, bool maximized)
{
    const FrameColours c = coloursOf(look);
    // Only columns 5 to 60 are filled here; the two 5-pixel ends are painted over them below.
    QImage image = rgbImage(66, 29);
    for (int y = 0; y < image.height(); ++y) {
        const QRgb row = titleRow(c, y).rgb();
        for (int x = 5; x < image.width() - 5; ++x)
            image.setPixel(x, y, row);
    }
    QImage end = rgbImage(5, 29);
    paintTitleEnd(end, c, !maximized);
    QPainter p(&image);
    p.drawImage(0, 0, end);
    // The mirrored end covers columns 61 to 65.
    p.drawImage(image.width() - 5, 0, mirrored(end));
    p.end();
    return image;
}

QImage bottomBorder(Look look)
{
    const FrameColours c = coloursOf(look);
    QImage image = rgbImage(49, 5);
    // From the top down, the rows go inner line, body, a darkening step, then outline, which is
    // the side strips' column order turned to run horizontally.
    const QColor rows[5] = {c.inner, sideBody(c), sideBody(c), mix(sideBody(c), c.outline, 0.35),
                            c.outline};
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, rows[y].rgb());
    }
    return image;
}

QImage titleButtonStrip(int kind)
{
    // Four 21-pixel faces side by side make the width of 84.
    QImage strip = argbImage(84, 21);
    QPainter p(&strip);
    for (int face = 0; face < 4; ++face)
        p.drawImage(face * 21, 0, titleButton(kind, face));
    p.end();
    return strip;
}

QImage pushButtonStrip()
{
    QImage strip = argbImage(90, 21);
    QPainter p(&strip);
    // Source composition copies each cell's alpha unchanged instead of blending it onto the strip.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (int cell = 0; cell < 5; ++cell)
        p.drawImage(cell * 18, 0, pushButtonCell(cell));
    p.end();
    return strip;
}

QImage checkBoxStrip()
{
    QImage strip = argbImage(192, 16);
    QPainter p(&strip);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (int value = 0; value < 3; ++value) {
        for (int face = 0; face < 4; ++face)
            p.drawImage((4 * value + face) * 16, 0, checkBoxCell(value, face));
    }
    p.end();
    return strip;
}

} // namespace SkinArt
