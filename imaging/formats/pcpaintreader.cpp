/*
 * Decodes PC Paint pictures into an 8-bit indexed image. The header must start with the word
 * 0x1234 and carry 0xff at byte 11. After it come the palette bytes, a block count and the pixel
 * data. layoutOf reads the header, unpack expands the blocks into one buffer of packed rows, and
 * paletteOf picks colours by plane info and palette kind. read unpacks each stored row, filling
 * the image from the bottom up.
 */
#include "pcpaintreader.h"

#include "bytereader.h"
#include "pictureallocation.h"
#include "reducedpicture.h"

#include <QList>
#include <QRgb>
#include <algorithm>
#include <vector>

namespace
{

constexpr int HeaderBytes = 17;

// The sixteen colours of the EGA and VGA in their default order.
QRgb egaDefault(int i)
{
    static const QRgb colours[16] = {
        qRgb(0, 0, 0),     qRgb(0, 0, 170),    qRgb(0, 170, 0),    qRgb(0, 170, 170),
        qRgb(170, 0, 0),   qRgb(170, 0, 170),  qRgb(170, 85, 0),   qRgb(170, 170, 170),
        qRgb(85, 85, 85),  qRgb(85, 85, 255),  qRgb(85, 255, 85),  qRgb(85, 255, 255),
        qRgb(255, 85, 85), qRgb(255, 85, 255), qRgb(255, 255, 85), qRgb(255, 255, 255)};
    return colours[i & 15];
}

// One of the EGA's 64 colours: bits rgbRGB, the low three worth 2/3, the high three 1/3.
QRgb ega64(int v)
{
    // For example, v = 0x04 (bit 2 only) gives red 170, and v = 0x3F gives white.
    auto level = [v](int high, int low) { return ((v >> high) & 1) * 85 + ((v >> low) & 1) * 170; };
    return qRgb(level(5, 2), level(4, 1), level(3, 0));
}

// The CGA's four-colour palettes: 0 green, red, brown; 1 cyan, magenta, light grey; 2 and 3 the
// same, bright.
QRgb cgaColour(int palette, int i, QRgb background)
{
    static const int indices[4][3] = {{2, 4, 6}, {3, 5, 7}, {10, 12, 14}, {11, 13, 15}};
    // Index 0 is the background, and 1 to 3 come from the table. For example, palette 1 with i = 2
    // gives egaDefault(5), which is (170, 0, 170).
    return i == 0 ? background : egaDefault(indices[palette & 3][i - 1]);
}

// A width of zero means the header was rejected.
struct Layout {
    int width = 0, height = 0, planeInfo = 0, paletteKind = 0, paletteBytes = 0;
    qsizetype data = 0;
    int blocks = 0;
};

Layout layoutOf(const ByteReader &in)
{
    Layout l;
    if (in.size() < HeaderBytes + 2 || in.le16(0) != 0x1234 || in.u8(11) != 0xff)
        return {};
    l.width = int(in.le16(2));
    l.height = int(in.le16(4));
    l.planeInfo = int(in.u8(10));
    l.paletteKind = int(in.le16(13));
    l.paletteBytes = int(in.le16(15));
    // The block count follows the palette bytes, and the data follows the count.
    l.blocks = int(in.le16(HeaderBytes + l.paletteBytes));
    l.data = HeaderBytes + l.paletteBytes + 2;
    // 1, 2, 4 and 8 are packed bits per pixel. 0x31 is four separate one-bit planes.
    static const int known[] = {0x01, 0x02, 0x04, 0x08, 0x31};
    if (std::find(std::begin(known), std::end(known), l.planeInfo) == std::end(known))
        return {};
    return l;
}

// Bytes of the picture once unpacked: rows of (width * bits + 7) / 8 bytes, four such planes
// one after the other for 0x31.
qsizetype unpackedBytes(const Layout &l)
{
    const int bits = l.planeInfo == 0x31 ? 1 : l.planeInfo;
    // For example, width 100 at 4 bits gives 50-byte rows. With 0x31, each plane holds row *
    // height bytes and the four planes follow each other.
    const qsizetype row = (qsizetype(l.width) * bits + 7) / 8;
    return row * l.height * (l.planeInfo == 0x31 ? 4 : 1);
}

QByteArray unpack(const ByteReader &in, const Layout &l)
{
    const qsizetype want = unpackedBytes(l);
    // A block count of 0 means the data is stored unpacked and is copied as it is, up to want
    // bytes.
    if (l.blocks == 0)
        return in.has(l.data, 0) ? QByteArray(reinterpret_cast<const char *>(in.at(l.data)),
                                              std::min(want, in.size() - l.data))
                                 : QByteArray();
    QByteArray out;
    out.reserve(want);
    qsizetype at = l.data;
    for (int b = 0; b < l.blocks && out.size() < want && in.has(at, 5); ++b) {
        // Each block starts with a 16-bit length that counts its 5 header bytes (at least 5 is
        // used), with the run marker at byte 4. The end is clipped to the data.
        const qsizetype blockEnd = std::min<qsizetype>(at + std::max(5u, in.le16(at)), in.size());
        const uchar marker = uchar(in.u8(at + 4));
        at += 5;
        while (at < blockEnd && out.size() < want) {
            const uchar c = uchar(in.u8(at++));
            if (c != marker) {
                out.append(char(c));
                continue;
            }
            // A marker is followed by a count byte; a count of 0 means a 16-bit count follows.
            // Then comes the value. For example, marker, 0x05, 0x41 gives five 0x41 bytes.
            qsizetype count = in.u8(at++);
            if (count == 0) {
                count = in.le16(at);
                at += 2;
            }
            const char value = char(in.u8(at++));
            // A run whose value lies past the block end is dropped, and the block ends.
            if (at > blockEnd)
                break;
            out.append(std::min(count, want - out.size()), value);
        }
        at = blockEnd;
    }
    return out;
}

QList<QRgb> paletteOf(const ByteReader &in, const Layout &l)
{
    const qsizetype table = HeaderBytes;
    auto triples = [&](int count) {
        QList<QRgb> colours;
        // Samples are taken as 6-bit unless any sample exceeds 63. For example, 63 gives (63 * 255
        // + 31) / 63 = 255, and 32 gives 130.
        bool eightBit = false;
        for (int i = 0; i < std::min(count * 3, l.paletteBytes); ++i)
            eightBit = eightBit || in.u8(table + i) > 63;
        for (int i = 0; i < count; ++i) {
            // Entries missing from the stored palette are black.
            if (3 * i + 2 >= l.paletteBytes) {
                colours << qRgb(0, 0, 0);
                continue;
            }
            auto sample = [&](int k) {
                const int v = int(in.u8(table + 3 * i + k));
                return eightBit ? v : (v * 255 + 31) / 63;
            };
            colours << qRgb(sample(0), sample(1), sample(2));
        }
        return colours;
    };
    QList<QRgb> colours;
    switch (l.planeInfo) {
    case 0x01:
        if (l.paletteKind == 4 || l.paletteKind == 5)
            return triples(2);
        return {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    case 0x02: {
        int palette = 2;
        QRgb background = egaDefault(0);
        // In kind 1, the first byte selects the CGA palette and the second gives the background's
        // EGA index. Otherwise palette 2 on black is used.
        if (l.paletteKind == 1 && l.paletteBytes >= 2) {
            palette = int(in.u8(table));
            background = egaDefault(int(in.u8(table + 1)));
        }
        for (int i = 0; i < 4; ++i)
            colours << cgaColour(palette, i, background);
        return colours;
    }
    case 0x04:
    case 0x31:
        // In kind 3, each byte is an EGA 64-colour value; entries with no byte fall back to the
        // EGA default.
        if (l.paletteKind == 3) {
            for (int i = 0; i < 16; ++i)
                colours << (i < l.paletteBytes ? ega64(int(in.u8(table + i))) : egaDefault(i));
            return colours;
        }
        if (l.paletteKind == 5)
            return triples(16);
        for (int i = 0; i < 16; ++i)
            colours << egaDefault(i);
        return colours;
    default:
        if (l.paletteKind == 4)
            return triples(256);
        // The default 256 entries are the 16 EGA colours, then the grey i for each index i from 16
        // up.
        for (int i = 0; i < 256; ++i)
            colours << (i < 16 ? egaDefault(i) : qRgb(i, i, i));
        return colours;
    }
}

} // namespace

bool PcPaintReader::recognises(const QByteArray &head)
{
    return layoutOf(ByteReader(head)).width > 0;
}

QSize PcPaintReader::size(const QByteArray &bytes)
{
    const Layout l = layoutOf(ByteReader(bytes));
    if (l.width <= 0)
        return {};
    return QSize(l.width, l.height);
}

QImage PcPaintReader::read(const QByteArray &bytes, QSize wanted)
{
    const ByteReader in(bytes);
    const Layout l = layoutOf(in);
    const QSize size(l.width, l.height);
    // Video modes '0' to '3' are text screens, not pictures.
    const int mode = int(in.u8(12));
    if (l.width <= 0 || (mode >= '0' && mode <= '3') || !PictureAllocation::allows(size))
        return {};
    ReducedPicture image(size, wanted, QImage::Format_Indexed8);
    if (image.isNull())
        return {};
    image.setColorTable(paletteOf(in, l));
    image.fill(0);

    const QByteArray pixels = unpack(in, l);
    const ByteReader px(pixels);
    const int bits = l.planeInfo == 0x31 ? 1 : l.planeInfo;
    const qsizetype row = (qsizetype(l.width) * bits + 7) / 8;
    const qsizetype plane = row * l.height;
    int rows = 0;
    for (; rows < l.height; ++rows) {
        const qsizetype from = row * rows;
        // With 0x31, the row's copy in the fourth plane must also be present.
        const qsizetype last = l.planeInfo == 0x31 ? from + 3 * plane : from;
        if (!px.has(last, row))
            break;
        // Rows are stored bottom to top, so the first stored row becomes the last image row.
        const int y = l.height - 1 - rows;
        uchar *out = image.row(y);
        for (int x = 0; x < l.width; ++x) {
            if (l.planeInfo == 0x31) {
                int v = 0;
                for (int p = 0; p < 4; ++p)
                    if (px.u8(from + p * plane + (x >> 3)) & (0x80 >> (x & 7)))
                        v |= 1 << p;
                out[x] = uchar(v);
            } else {
                const int perByte = 8 / bits;
                const uint byte = px.u8(from + x / perByte);
                // Pixels are packed most significant first. With 2 bits per pixel (4 per byte), x
                // = 5 reads byte 1 with shift 8 - 2 * 2 = 4.
                const int shift = 8 - bits * (x % perByte + 1);
                out[x] = uchar((byte >> shift) & ((1u << bits) - 1));
            }
        }
        image.done(y);
    }
    // rows counts the rows drawn, so data too short for even one row passes false.
    return image.take(rows > 0);
}
