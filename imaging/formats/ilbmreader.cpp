/*
 * Decodes IFF ILBM and PBM pictures. chunksOf walks the chunks inside the FORM length and records
 * where the BMHD, CMAP and BODY data lie, plus the CAMG view mode. read takes width, height,
 * planes, masking and compression from BMHD. It chooses an indexed, RGB32 or ARGB32 image and
 * builds the colour table. Then, for each row, unpackRow expands the stored bytes, the planes are
 * merged into one value per pixel, and those values are written as indices, as true-colour samples
 * or through hold-and-modify.
 */
#include "ilbmreader.h"

#include "bytereader.h"
#include "pictureallocation.h"
#include "reducedpicture.h"

#include <QList>
#include <QRgb>
#include <algorithm>
#include <vector>

namespace
{

// Bits tested in the CAMG view-mode word.
constexpr quint32 HamFlag = 0x800;
constexpr quint32 HalfBriteFlag = 0x80;

// An offset stays -1 when its chunk is missing. Byte counts are clipped to what the FORM and the
// data actually hold.
struct Chunks {
    bool pbm = false;
    qsizetype header = -1, colours = -1, body = -1;
    quint32 colourBytes = 0, bodyBytes = 0;
    quint32 viewMode = 0;
};

Chunks chunksOf(const ByteReader &in)
{
    Chunks c;
    c.pbm = in.matches(8, "PBM ", 4);
    // The FORM length counts from byte 8, so the form ends at length + 8. The end is capped at the
    // data size so that a truncated file still reads.
    const qint64 formEnd = std::min<qint64>(in.size(), qint64(in.be32(4)) + 8);
    qint64 at = 12;
    while (at + 8 <= formEnd) {
        const quint32 length = in.be32(at + 4);
        const qint64 data = at + 8;
        const quint32 usable = quint32(std::min<qint64>(length, formEnd - data));
        if (in.matches(at, "BMHD", 4) && usable >= 20)
            c.header = data;
        else if (in.matches(at, "CMAP", 4)) {
            c.colours = data;
            c.colourBytes = usable;
        } else if (in.matches(at, "CAMG", 4) && usable >= 4)
            c.viewMode = in.be32(data);
        else if (in.matches(at, "BODY", 4)) {
            c.body = data;
            c.bodyBytes = usable;
        }
        // Chunks are padded to even length, so a 7-byte chunk advances 8 + 7 + 1 = 16 bytes. A
        // later chunk with the same id replaces an earlier one.
        at = data + qint64(length) + (length & 1);
    }
    return c;
}

// ByteRun1 into out[0..count); false when the data ends first.
bool unpackRow(const ByteReader &in, qsizetype &at, qsizetype end, uchar *out, int count,
               bool packed)
{
    if (!packed) {
        if (!in.has(at, count) || at + count > end)
            return false;
        std::copy_n(in.at(at), count, out);
        at += count;
        return true;
    }
    int filled = 0;
    while (filled < count) {
        if (at >= end)
            return false;
        // ByteRun1 codes: n from 0 to 127 copies the next n + 1 bytes; n from -1 to -127 repeats
        // the next byte 1 - n times; -128 does nothing. For example, 0xFD (-3) gives the next byte
        // four times.
        const int n = qint8(in.u8(at++));
        if (n >= 0) {
            const int take = n + 1;
            if (at + take > end)
                return false;
            // Bytes beyond count are discarded, but at still moves past them.
            const int fit = std::min(take, count - filled);
            std::copy_n(in.at(at), fit, out + filled);
            filled += fit;
            at += take;
        } else if (n != -128) {
            if (at >= end)
                return false;
            const uchar value = uchar(in.u8(at++));
            const int fit = std::min(1 - n, count - filled);
            std::fill_n(out + filled, fit, value);
            filled += fit;
        }
    }
    return true;
}

QList<QRgb> paletteOf(const ByteReader &in, const Chunks &c, int planes)
{
    QList<QRgb> colours;
    if (c.colours >= 0) {
        // At most 256 entries of three bytes each; any bytes left over are ignored.
        const int count = int(std::min<quint32>(c.colourBytes / 3, 256));
        bool lowNibbles = false;
        for (int i = 0; i < count * 3; ++i)
            lowNibbles = lowNibbles || (in.u8(c.colours + i) & 0x0f);
        for (int i = 0; i < count; ++i) {
            uint rgb[3];
            for (int k = 0; k < 3; ++k) {
                const uint v = in.u8(c.colours + 3 * i + k);
                // Old writers kept 4 bits a sample in the high nibble.
                rgb[k] = lowNibbles ? v : v | v >> 4;
            }
            colours << qRgb(int(rgb[0]), int(rgb[1]), int(rgb[2]));
        }
    }
    // planes is capped at 8. Without a CMAP the table is a grey ramp; for example, 2 planes give
    // 0, 85, 170, 255.
    const int wanted = 1 << std::min(planes, 8);
    if (colours.isEmpty())
        for (int i = 0; i < wanted; ++i)
            colours << qRgb(i * 255 / std::max(1, wanted - 1), i * 255 / std::max(1, wanted - 1),
                            i * 255 / std::max(1, wanted - 1));
    // Half-brite applies when CAMG says so, or when 6 planes without HAM bring at most 32 colours.
    const bool halfBrite = (c.viewMode & HalfBriteFlag) ||
                           (planes == 6 && !(c.viewMode & HamFlag) && colours.size() <= 32);
    // Entries 32 to 63 become the first 32 at half strength; for example, (200, 100, 51) gives
    // (100, 50, 25). Any entries beyond 32 are dropped first.
    if (halfBrite && planes == 6) {
        colours.resize(32, qRgb(0, 0, 0));
        for (int i = 0; i < 32; ++i)
            colours << qRgb(qRed(colours[i]) / 2, qGreen(colours[i]) / 2, qBlue(colours[i]) / 2);
    }
    // Padded with black so that every index the planes can form has an entry.
    if (colours.size() < wanted)
        colours.resize(wanted, qRgb(0, 0, 0));
    return colours;
}

} // namespace

bool IlbmReader::recognises(const QByteArray &head)
{
    const ByteReader in(head);
    return in.matches(0, "FORM", 4) && (in.matches(8, "ILBM", 4) || in.matches(8, "PBM ", 4));
}

QSize IlbmReader::size(const QByteArray &bytes)
{
    const ByteReader in(bytes);
    if (!recognises(bytes))
        return {};
    const Chunks c = chunksOf(in);
    if (c.header < 0)
        return {};
    // No sanity check here: the first two BMHD words are returned as they stand.
    return QSize(int(in.be16(c.header)), int(in.be16(c.header + 2)));
}

QImage IlbmReader::read(const QByteArray &bytes, QSize wanted)
{
    const ByteReader in(bytes);
    if (!recognises(bytes))
        return {};
    const Chunks c = chunksOf(in);
    if (c.header < 0 || c.body < 0)
        return {};
    const int width = int(in.be16(c.header));
    const int height = int(in.be16(c.header + 2));
    // In BMHD, the plane count is byte 8, masking is byte 9 and compression is byte 10.
    const int planes = int(in.u8(c.header + 8));
    const int masking = int(in.u8(c.header + 9));
    const int compression = int(in.u8(c.header + 10));
    const QSize size(width, height);
    // Only compression 0 (stored) and 1 (ByteRun1) are read.
    if (!PictureAllocation::allows(size) || compression > 1)
        return {};
    const bool packed = compression == 1;
    // HAM applies only to 6 or 8 planes. Its base palette has planes - 2 bits: 16 entries or 64.
    const bool ham = (c.viewMode & HamFlag) && (planes == 6 || planes == 8);
    const bool trueColour = !c.pbm && (planes == 24 || planes == 32);
    // PBM needs exactly 8 planes; ILBM needs 1 to 8, or 24 or 32.
    if (c.pbm ? planes != 8 : !(trueColour || (planes >= 1 && planes <= 8)))
        return {};

    const QImage::Format format =
        trueColour || ham ? (planes == 32 ? QImage::Format_ARGB32 : QImage::Format_RGB32)
                          : QImage::Format_Indexed8;
    ReducedPicture image(size, wanted, format);
    QList<QRgb> colours;
    // The HAM palette is kept for the pixel loop, indexed images get a colour table, and true
    // colour needs none.
    if (ham)
        colours = paletteOf(in, c, planes == 6 ? 4 : 6);
    else if (!trueColour && !image.isNull())
        image.setColorTable(paletteOf(in, c, planes));
    if (image.isNull())
        return {};
    image.fill(0);

    // Bytes of one stored row: chunky (PBM) or every plane and the mask plane (ILBM).
    const int planeBytes = c.pbm ? (width + 1) & ~1 : ((width + 15) / 16) * 2;
    const int stored = c.pbm ? planeBytes : planeBytes * (planes + (masking == 1 ? 1 : 0));
    std::vector<uchar> row(size_t(stored), 0);
    std::vector<quint32> values(size_t(width), 0);
    qsizetype at = c.body;
    const qsizetype end = c.body + c.bodyBytes;
    int y = 0;
    for (; y < height; ++y) {
        if (!unpackRow(in, at, end, row.data(), stored, packed))
            break;
        if (c.pbm) {
            std::copy_n(row.data(), width, image.row(y));
            image.done(y);
            continue;
        }
        std::fill(values.begin(), values.end(), 0);
        // Eight pixels a byte of each plane; clear bytes change nothing.
        for (int p = 0; p < planes; ++p) {
            const uchar *plane = row.data() + size_t(p) * planeBytes;
            // b * 8 < width skips the padding bytes at the end of a plane row.
            for (int b = 0; b < planeBytes && b * 8 < width; ++b) {
                const uint byte = plane[b];
                if (!byte)
                    continue;
                quint32 *out = values.data() + size_t(b) * 8;
                const int count = std::min(8, width - b * 8);
                for (int k = 0; k < count; ++k)
                    out[k] |= ((byte >> (7 - k)) & 1u) << p;
            }
        }
        if (format == QImage::Format_Indexed8) {
            uchar *line = image.row(y);
            for (int x = 0; x < width; ++x)
                line[x] = uchar(values[size_t(x)]);
        } else if (trueColour) {
            auto *line = reinterpret_cast<QRgb *>(image.row(y));
            for (int x = 0; x < width; ++x) {
                const quint32 v = values[size_t(x)];
                line[x] = qRgba(int(v & 0xff), int(v >> 8 & 0xff), int(v >> 16 & 0xff),
                                planes == 32 ? int(v >> 24) : 255);
            }
        } else {
            // Hold and modify: the two top bits keep the last colour and change one sample.
            const int bits = planes - 2;
            auto *line = reinterpret_cast<QRgb *>(image.row(y));
            QRgb last = colours.value(0);
            for (int x = 0; x < width; ++x) {
                const quint32 v = values[size_t(x)];
                // The top two bits are the control and the rest is the value. With 6 planes, low *
                // 17 turns 15 into 255. With 8 planes, the six bits widen as (low << 2) | (low >>
                // 4), so 63 gives 255.
                const int control = int(v >> bits);
                const int low = int(v & ((1u << bits) - 1));
                const int sample = bits == 4 ? low * 17 : (low << 2) | (low >> 4);
                // Control 0 loads a palette entry, 1 sets blue, 2 sets red and 3 sets green. Each
                // row starts from palette entry 0.
                switch (control) {
                case 0:
                    last = colours.value(low);
                    break;
                case 1:
                    last = qRgb(qRed(last), qGreen(last), sample);
                    break;
                case 2:
                    last = qRgb(sample, qGreen(last), qBlue(last));
                    break;
                default:
                    last = qRgb(qRed(last), sample, qBlue(last));
                    break;
                }
                line[x] = last;
            }
        }
        image.done(y);
    }
    // y counts the rows drawn, so a body that fails on its first row passes false.
    return image.take(y > 0);
}
