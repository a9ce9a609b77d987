/*
 * Paints the bar pattern once and counts how many side-by-side copies of it cover a bar.
 * ProgressStrip keeps one tile, draws that many copies and clips them to its filled width.
 */
#include "progresspattern.h"

#include "core/base/twips.h"

#include <QLinearGradient>
#include <QPainter>

QImage ProgressPattern::tile()
{
    const int w = qMax(1, Twips::toPixels(1455)), h = qMax(1, Twips::toPixels(270));
    QImage tile(w, h, QImage::Format_RGB32);
    tile.fill(QColor(0xEE, 0xF2, 0xF7));
    QPainter p(&tile);
    // Rounded green blocks with a light top, as the chunks of a classic progress bar.
    QLinearGradient shade(0, 0, 0, h);
    shade.setColorAt(0, QColor(0xC9, 0xF0, 0xB8));
    shade.setColorAt(0.45, QColor(0x4C, 0xC2, 0x3A));
    shade.setColorAt(1, QColor(0x2E, 0x8B, 0x22));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    // A block is half the tile's height and a gap an eighth of it: a tile 18 high gives blocks 9
    // wide with gaps of 2, the first block starting at x 1.
    const int block = qMax(2, h / 2), gap = qMax(1, h / 8);
    for (int x = 1; x < w; x += block + gap)
        p.drawRoundedRect(QRectF(x, 1.5, qMin(block, w - x), h - 3), 1.5, 1.5);
    return tile;
}

int ProgressPattern::copies(int barWidth, int tileWidth)
{
    if (tileWidth <= 0)
        return 0;
    // Integer division plus one: a bar 250 wide with tiles 100 wide takes 3 copies, reaching 300;
    // a negative bar width counts as 0, which still takes one copy.
    return qMax(0, barWidth) / tileWidth + 1;
}
