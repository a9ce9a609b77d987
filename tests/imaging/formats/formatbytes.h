#pragma once

#include <QByteArray>
#include <QList>
#include <QRgb>
#include <QSize>
#include <functional>

// Files of the formats the program reads with readers of its own, written byte by byte from
// their published layouts, with the size, colours and coding a test asks for.
namespace FormatBytes
{

// The value (colour index, or for 24 planes 0xBBGGRR) of the pixel at x, y.
using Pixel = std::function<quint32(int x, int y)>;

struct Ilbm {
    QSize size;
    int planes = 1;
    QList<QRgb> colours;  // CMAP; none when empty
    quint32 viewMode = 0; // CAMG; none when 0
    bool packed = true;   // ByteRun1
    bool chunky = false;  // PBM instead of ILBM (8 planes)
    bool mask = false;    // a mask plane after the bit planes
};
QByteArray ilbm(const Ilbm &form, const Pixel &pixel);

// GEM IMG; an XIMG colour table when colours is not empty. Equal lines are stored once with a
// repeat count.
QByteArray gem(QSize size, int planes, const QList<QRgb> &colours, const Pixel &pixel);

// Microsoft Paint, version 1 or 2; pixel gives 1 for white.
QByteArray msp(QSize size, int version, const Pixel &pixel);

// PC Paint / Pictor. planeInfo 0x01, 0x02, 0x04, 0x08 or 0x31; paletteKind and palette as the
// file stores them; packed into blocks of at most 1000 bytes with runs (some of them long).
QByteArray pcPaint(QSize size, int planeInfo, int paletteKind, const QByteArray &palette,
                   const Pixel &pixel, bool packed = true);

// A headerless 8-bit DIB with the given colours.
QByteArray dib8(QSize size, const QList<QRgb> &colours, const Pixel &pixel);

// An EMF whose bitmap records hold one bitmap each of the given size and colour, in
// EMR_STRETCHDIBITS and EMR_BITBLT records by turns, between a rectangle drawing record.
QByteArray emf(const QList<std::pair<QSize, QRgb>> &bitmaps);

// A WMF with its placeable header that draws nothing.
QByteArray emptyWmf();

} // namespace FormatBytes
