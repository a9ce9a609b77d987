/*
 * Draws the program icon in one shared routine on a 64-unit grid, and renders it either as a
 * square raster image of the requested size or as a 64 × 64 SVG held in memory. paintIcon picks a
 * simpler layout below 32 px. It then paints in back-to-front order: a tilted back card, a shadow,
 * the frame, and a clipped landscape made of a gradient sky, a sun and two hill layers. Each later
 * shape covers the earlier ones.
 */
#include "iconart.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>

namespace IconArt
{

namespace
{

// Draws the icon for a size in pixels onto a painter laid out on a 64-unit grid.
void paintIcon(QPainter &p, int size)
{
    p.setPen(Qt::NoPen);

    // At tray sizes the card behind would only blur the picture.
    const bool detailed = size >= 32;
    // The detailed frame sits lower to leave the back card showing above it; the small one fills
    // nearly the whole grid, e.g. at 16 px it spans units 2 to 62, about 0.5 to 15.5 pixels.
    const QRectF front = detailed ? QRectF(4, 15, 54, 42) : QRectF(2, 9, 60, 46);
    if (detailed) {
        // save and restore keep the rotation from tilting the frame drawn afterwards.
        p.save();
        p.translate(36, 30);
        p.rotate(-12);
        p.setBrush(QColor(0x6d, 0x7c, 0xf2));
        p.drawRoundedRect(QRectF(-26, -20, 52, 40), 5, 5);
        p.restore();
    }

    // Shadow, frame, then the picture inside it.
    p.setBrush(QColor(10, 10, 40, 70));
    // The shadow is offset down and right and drawn before the frame, so only its lower right edge
    // stays visible.
    p.drawRoundedRect(front.translated(1.2, 1.8), 5, 5);
    p.setBrush(QColor(0xf6, 0xf7, 0xff));
    p.drawRoundedRect(front, 5, 5);

    const double border = detailed ? 3.5 : 5.0;
    const QRectF picture = front.adjusted(border, border, -border, -border);
    QPainterPath clip;
    clip.addRoundedRect(picture, 2, 2);
    // The clip keeps the sky, sun and hills inside the picture's rounded corners, since the hill
    // paths run out to its edges.
    p.setClipPath(clip);

    QLinearGradient sky(picture.topLeft(), picture.bottomLeft());
    sky.setColorAt(0.0, QColor(0x3b, 0x3f, 0xc8));
    sky.setColorAt(0.55, QColor(0xb0, 0x62, 0xb8));
    sky.setColorAt(1.0, QColor(0xff, 0xa8, 0x70));
    p.fillRect(picture, sky);

    // Every landscape position is a fraction of the picture, so both layouts share it; e.g. the
    // detailed picture is 47 × 35 at (7.5, 18.5), putting the sun's centre at (40.4, 31.8) with
    // radius 5.95.
    const double x = picture.left(), y = picture.top(), w = picture.width(), h = picture.height();
    p.setBrush(QColor(0xff, 0xe2, 0x8a));
    p.drawEllipse(QPointF(x + w * 0.7, y + h * 0.38), h * 0.17, h * 0.17);

    // The outline starts bottom left, climbs, crosses by two curves and drops down the right edge;
    // filling closes it along the bottom.
    QPainterPath far(QPointF(x, y + h));
    far.lineTo(x, y + h * 0.62);
    far.cubicTo(x + w * 0.25, y + h * 0.35, x + w * 0.45, y + h * 0.55, x + w * 0.6, y + h * 0.6);
    far.cubicTo(x + w * 0.8, y + h * 0.66, x + w * 0.9, y + h * 0.5, x + w, y + h * 0.55);
    far.lineTo(x + w, y + h);
    p.setBrush(QColor(0x6a, 0x3f, 0x9e));
    p.drawPath(far);

    QPainterPath near(QPointF(x, y + h));
    near.lineTo(x, y + h * 0.85);
    near.cubicTo(x + w * 0.3, y + h * 0.62, x + w * 0.6, y + h * 0.95, x + w, y + h * 0.72);
    near.lineTo(x + w, y + h);
    p.setBrush(QColor(0x2b, 0x1d, 0x5c));
    p.drawPath(near);
}

} // namespace

QImage programIcon(int size)
{
    // The image starts fully transparent so everything outside the cards stays see-through.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Scaling makes 64 units equal the requested size, while paintIcon still gets the pixel size
    // to choose its layout.
    p.scale(size / 64.0, size / 64.0); // drawn on a 64-unit grid
    paintIcon(p, size);
    p.end();
    return image;
}

QByteArray programIconSvg()
{
    QBuffer buffer;
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(QSize(64, 64));
    // The view box equals the drawing grid, so no scaling is needed, and passing 64 selects the
    // detailed layout.
    svg.setViewBox(QRect(0, 0, 64, 64));
    svg.setTitle(QStringLiteral("Velisto"));
    QPainter p(&svg);
    p.setRenderHint(QPainter::Antialiasing);
    paintIcon(p, 64);
    p.end();
    // The bytes are read only after end() so the generator has finished writing the document.
    return buffer.data();
}

} // namespace IconArt
