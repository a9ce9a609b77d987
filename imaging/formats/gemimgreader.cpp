/*
 * Decodes GEM raster pictures into an 8-bit indexed image. headerOf checks the fixed header and
 * returns an all-zero Header when it is not sane; recognises, size and read all depend on that.
 * read fills one buffer holding a scan line of every plane, one plane after another. It then
 * combines the plane bits into pixel indices for each image row. The colour table comes from the
 * XIMG block when one is present, and otherwise from the built-in colours.
 */
#include "gemimgreader.h"

#include "bytereader.h"
#include "pictureallocation.h"
#include "reducedpicture.h"

#include <QList>
#include <QRgb>
#include <algorithm>
#include <vector>

namespace
{

// All fields stay zero when the header is rejected, so callers test width and height above zero.
// words is the header length in 16-bit words.
struct Header {
    int words = 0, planes = 0, patternLength = 0, width = 0, height = 0;
};

Header headerOf(const ByteReader &in)
{
    Header h;
    if (in.size() < 16)
        return h;
    const uint version = in.be16(0);
    h.words = int(in.be16(2));
    h.planes = int(in.be16(4));
    h.patternLength = int(in.be16(6));
    h.width = int(in.be16(12));
    h.height = int(in.be16(14));
    // Accepts version 1 or 2, a header of 8 to 779 words (8 + 3 + 3 * 256), 1 to 8 planes, and a
    // pattern length of 1 to 8. The big-endian words at offsets 8 and 10 must be nonzero, though
    // nothing else uses them.
    const bool sane = (version == 1 || version == 2) && h.words >= 8 &&
                      h.words <= 8 + 3 + 3 * 256 && h.planes >= 1 && h.planes <= 8 &&
                      h.patternLength >= 1 && h.patternLength <= 8 && in.be16(8) > 0 &&
                      in.be16(10) > 0;
    if (!sane)
        return {};
    return h;
}

// The VDI's sixteen colours, by pixel value.
QRgb standardColour(int i)
{
    static const QRgb colours[16] = {
        qRgb(255, 255, 255), qRgb(0, 0, 0),       qRgb(255, 0, 0),   qRgb(0, 255, 0),
        qRgb(0, 0, 255),     qRgb(0, 255, 255),   qRgb(255, 255, 0), qRgb(255, 0, 255),
        qRgb(192, 192, 192), qRgb(128, 128, 128), qRgb(128, 0, 0),   qRgb(0, 128, 0),
        qRgb(0, 0, 128),     qRgb(0, 128, 128),   qRgb(128, 128, 0), qRgb(128, 0, 128)};
    return colours[i & 15];
}

QList<QRgb> paletteOf(const ByteReader &in, const Header &h)
{
    // One entry for each possible pixel value; for example, 4 planes give 16 entries.
    const int count = 1 << h.planes;
    QList<QRgb> colours;
    const qsizetype table = 22;
    // The XIMG table is used only when the header is long enough for 22 bytes plus 6 for each
    // colour. With 4 planes that is 118 bytes, so words must be at least 59. The word after the
    // tag must also be zero.
    if (h.words * 2 >= table + 6 * count && in.matches(16, "XIMG", 4) && in.be16(20) == 0) {
        // Scales 0..1000 to 0..255 with rounding and clamps anything above 1000. For example, 500
        // gives (500 * 255 + 500) / 1000 = 128.
        auto sample = [](uint v) { return int((std::min(v, 1000u) * 255 + 500) / 1000); };
        for (int i = 0; i < count; ++i)
            colours << qRgb(sample(in.be16(table + 6 * i)), sample(in.be16(table + 6 * i + 2)),
                            sample(in.be16(table + 6 * i + 4)));
        return colours;
    }
    for (int i = 0; i < count; ++i) {
        // With no table and one plane, the standard order makes 0 white and 1 black. Above 16
        // colours, a grey ramp runs from 255 at index 0 down to 0 at index 255.
        if (count <= 16)
            colours << standardColour(i);
        else
            colours << qRgb(255 - i, 255 - i, 255 - i);
    }
    return colours;
}

} // namespace

bool GemImgReader::recognises(const QByteArray &head)
{
    const ByteReader in(head);
    return headerOf(in).width > 0 && headerOf(in).height > 0;
}

QSize GemImgReader::size(const QByteArray &bytes)
{
    const Header h = headerOf(ByteReader(bytes));
    if (h.width <= 0 || h.height <= 0)
        return {};
    return QSize(h.width, h.height);
}

QImage GemImgReader::read(const QByteArray &bytes, QSize wanted)
{
    const ByteReader in(bytes);
    const Header h = headerOf(in);
    const QSize size(h.width, h.height);
    if (h.width <= 0 || h.height <= 0 || !PictureAllocation::allows(size))
        return {};
    ReducedPicture image(size, wanted, QImage::Format_Indexed8);
    if (image.isNull())
        return {};
    image.setColorTable(paletteOf(in, h));
    image.fill(0);

    // Each plane's row is rounded up to whole bytes; width 10 gives 2. The line buffer holds every
    // plane's row back to back.
    const int rowBytes = (h.width + 7) / 8;
    const int lineBytes = rowBytes * h.planes;
    std::vector<uchar> line(size_t(lineBytes), 0);
    // Pixel data starts right after the header, which is words * 2 bytes long.
    qsizetype at = qsizetype(h.words) * 2;
    const qsizetype end = in.size();
    int y = 0;
    while (y < h.height && at < end) {
        int repeat = 1;
        // The record 00 00 FF n makes the next decoded line count n times. A count of 0 is treated
        // as 1.
        if (in.has(at, 4) && in.u8(at) == 0 && in.u8(at + 1) == 0 && in.u8(at + 2) == 0xff) {
            repeat = std::max(1, int(in.u8(at + 3)));
            at += 4;
        }
        int filled = 0;
        bool complete = true;
        // Every kind of run is clipped to the bytes still free in the line, and whatever is left
        // of a run is dropped.
        while (filled < lineBytes) {
            if (at >= end) {
                complete = false;
                break;
            }
            const uint op = in.u8(at++);
            if (op == 0) {
                // A pattern repeated: count, then the pattern.
                const int count = int(in.u8(at++));
                const qsizetype pattern = at;
                at += h.patternLength;
                // The pattern's bytes must lie inside the data, or decoding stops.
                if (at > end) {
                    complete = false;
                    break;
                }
                for (int i = 0; i < count && filled < lineBytes; ++i)
                    for (int k = 0; k < h.patternLength && filled < lineBytes; ++k)
                        line[size_t(filled++)] = uchar(in.u8(pattern + k));
            } else if (op == 0x80) {
                // Bytes as they are: count, then the bytes.
                const int count = int(in.u8(at++));
                if (at + count > end) {
                    complete = false;
                    break;
                }
                const int fit = std::min(count, lineBytes - filled);
                std::copy_n(in.at(at), fit, line.data() + filled);
                filled += fit;
                at += count;
            } else {
                // A run of all-set or all-clear bytes.
                const int fit = std::min(int(op & 0x7f), lineBytes - filled);
                std::fill_n(line.data() + filled, fit, uchar(op & 0x80 ? 0xff : 0));
                filled += fit;
            }
        }
        // A line cut short is never drawn; the lines already drawn stay.
        if (!complete)
            break;
        for (int r = 0; r < repeat && y < h.height; ++r, ++y) {
            uchar *out = image.row(y);
            for (int x = 0; x < h.width; ++x) {
                int v = 0;
                // Plane p sets bit p of the value. Pixel x is bit 0x80 >> (x & 7) of byte x >> 3;
                // x = 10 gives byte 1, mask 0x20.
                for (int p = 0; p < h.planes; ++p)
                    if (line[size_t(p * rowBytes + (x >> 3))] & (0x80 >> (x & 7)))
                        v |= 1 << p;
                out[x] = uchar(v);
            }
            image.done(y);
        }
    }
    // y counts the lines drawn, so a file whose first line is already cut short passes false.
    return image.take(y > 0);
}
