/*
 * Reads device-independent bitmaps, with or without the 14-byte "BM" file header, into a QImage.
 * infoOf checks the info header and gives an empty Info, with headerBytes 0, for anything it does
 * not accept, which every caller takes as "not a bitmap". Uncompressed bitmaps asked for at a
 * reduced size are decoded here row by row through ReducedPicture; everything else goes to Qt's
 * bmp reader, with a file header built and put in front when the bytes lack one.
 */
#include "dibreader.h"

#include "bytereader.h"
#include "pictureallocation.h"
#include "reducedpicture.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace
{

constexpr int FileHeaderBytes = 14;

struct Info {
    int headerBytes = 0, width = 0, height = 0, bits = 0;
    quint32 compression = 0, coloursUsed = 0;
};

Info infoOf(const ByteReader &in)
{
    Info i;
    // A 12-byte header has 16-bit sizes and no compression; the other sizes are the 40-byte header
    // and its longer forms, with signed 32-bit sizes.
    i.headerBytes = int(in.le32(0));
    if (i.headerBytes == 12) {
        i.width = int(in.le16(4));
        i.height = int(in.le16(6));
        if (in.le16(8) != 1)
            return {};
        i.bits = int(in.le16(10));
        if (i.bits != 1 && i.bits != 4 && i.bits != 8 && i.bits != 24)
            return {};
    } else if (i.headerBytes == 40 || i.headerBytes == 52 || i.headerBytes == 56 ||
               i.headerBytes == 64 || i.headerBytes == 108 || i.headerBytes == 124) {
        i.width = in.sle32(4);
        // A negative height marks rows stored top down; only its size is kept here.
        i.height = std::abs(in.sle32(8));
        if (in.le16(12) != 1)
            return {};
        i.bits = int(in.le16(14));
        i.compression = in.le32(16);
        i.coloursUsed = in.le32(32);
        static const int depths[] = {1, 4, 8, 16, 24, 32};
        if (std::find(std::begin(depths), std::end(depths), i.bits) == std::end(depths))
            return {};
        // Compression is accepted only with the depths it can carry: run lengths 1 with 8 bits and
        // 2 with 4 bits, bit fields 3 or 6 with 16 or 32 bits.
        const bool fits =
            i.compression == 0 || (i.compression == 1 && i.bits == 8) ||
            (i.compression == 2 && i.bits == 4) ||
            ((i.compression == 3 || i.compression == 6) && (i.bits == 16 || i.bits == 32));
        if (!fits || i.coloursUsed > 256 * 256)
            return {};
    } else {
        return {};
    }
    // A read beyond the supplied bytes gave zeros and marked the reader, so a header cut short is
    // refused here.
    if (in.overrun() || i.width <= 0 || i.height <= 0)
        return {};
    return i;
}

// Where the pixels start after a bitmap header: its colours and, for the short header with bit
// fields, its masks.
qsizetype pixelOffset(const Info &i)
{
    // 8 bits, a 40-byte header and coloursUsed 0 give 40 + 256 * 4 = 1064. Only the 40-byte header
    // is followed by separate masks, 12 bytes for three or 16 for four.
    const qsizetype entry = i.headerBytes == 12 ? 3 : 4;
    qsizetype colours = i.coloursUsed;
    if (i.bits <= 8 && colours == 0)
        colours = qsizetype(1) << i.bits;
    qsizetype masks = 0;
    if (i.headerBytes == 40 && i.compression == 3)
        masks = 12;
    else if (i.headerBytes == 40 && i.compression == 6)
        masks = 16;
    return i.headerBytes + masks + colours * entry;
}

QImage readBmp(const QByteArray &file)
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    // The size is read before decoding, so an oversized picture is refused without allocating it;
    // a size the reader cannot give is left to read().
    const QSize size = reader.size();
    if (size.isValid() && !PictureAllocation::allows(size))
        return {};
    return reader.read();
}

// An uncompressed bitmap read straight at a reduced size: only the rows kept are read. Null for
// the kinds left to Qt's reader (compressed, bit fields, 16 bits).
QImage readReduced(const QByteArray &bytes, qsizetype infoAt, qsizetype pixelsAt, QSize wanted)
{
    const QByteArray header = bytes.mid(infoAt, 124);
    const Info i = infoOf(ByteReader(header));
    if (i.headerBytes == 0 || i.compression != 0 || i.bits == 16)
        return {};
    const bool topDown = i.headerBytes != 12 && ByteReader(header).sle32(8) < 0;
    const QImage::Format format = i.bits <= 8 ? QImage::Format_Indexed8 : QImage::Format_RGB32;
    ReducedPicture picture(QSize(i.width, i.height), wanted, format);
    if (picture.isNull())
        return {};
    const ByteReader in(bytes);
    if (i.bits <= 8) {
        const int count = 1 << i.bits;
        const int stored = i.coloursUsed ? int(std::min<quint32>(i.coloursUsed, 256)) : count;
        const qsizetype entry = i.headerBytes == 12 ? 3 : 4;
        const qsizetype table = infoAt + i.headerBytes;
        QList<QRgb> colours;
        // The table has at least the 1 << bits entries a pixel can index, stored colours first and
        // black after: 4 bits with coloursUsed 3 gives 3 colours from the file and 13 black.
        // Entries are stored blue, green, red.
        for (int k = 0; k < std::max(stored, count); ++k)
            colours << (k < stored
                            ? qRgb(int(in.u8(table + k * entry + 2)),
                                   int(in.u8(table + k * entry + 1)), int(in.u8(table + k * entry)))
                            : qRgb(0, 0, 0));
        picture.setColorTable(colours);
    }
    // Rows and pixels the file does not hold stay 0.
    picture.fill(0);
    // Rows are padded to 4 bytes: 3 pixels of 24 bits take 12.
    const qsizetype stride = ((qsizetype(i.width) * i.bits + 31) / 32) * 4;
    bool any = in.size() > pixelsAt;
    // A bitmap cut short shows what it holds, as Qt's reader shows it.
    for (int y = 0; y < i.height; ++y) {
        // Bottom-up files store the last row first: in a picture 10 high, row 0 is file row 9.
        const qsizetype at = pixelsAt + qsizetype(topDown ? y : i.height - 1 - y) * stride;
        const qsizetype held = std::min(stride, in.size() - at);
        if (!picture.keeps(y) || at < 0 || held <= 0)
            continue;
        const uchar *from = in.at(at);
        uchar *out = picture.row(y);
        auto *rgb = reinterpret_cast<QRgb *>(out);
        // Only pixels wholly within the bytes held: a 24-bit row with 7 bytes left gives 2.
        const int width = int(std::min<qint64>(i.width, held * 8 / i.bits));
        for (int x = 0; x < width; ++x) {
            switch (i.bits) {
            case 1:
                // The leftmost pixel sits in the most significant bits, for 1 and 4 bits alike.
                out[x] = (from[x >> 3] >> (7 - (x & 7))) & 1;
                break;
            case 4:
                out[x] = (from[x >> 1] >> (x & 1 ? 0 : 4)) & 15;
                break;
            case 8:
                out[x] = from[x];
                break;
            case 24:
                rgb[x] = qRgb(from[3 * x + 2], from[3 * x + 1], from[3 * x]);
                break;
            default:
                rgb[x] = qRgb(from[4 * x + 2], from[4 * x + 1], from[4 * x]);
                break;
            }
        }
        picture.done(y);
    }
    return picture.take(any);
}

QByteArray fileHeader(qsizetype total, qsizetype pixels)
{
    QByteArray h("BM");
    // The 14-byte file header: "BM", the total size, four reserved zero bytes and the pixel
    // offset, each number little-endian.
    for (const quint32 v : {quint32(total), quint32(0), quint32(pixels)})
        for (int k = 0; k < 4; ++k)
            h.append(char((v >> (8 * k)) & 0xff));
    return h;
}

} // namespace

bool DibReader::recognisesHeaderless(const QByteArray &head)
{
    return infoOf(ByteReader(head)).headerBytes > 0;
}

QSize DibReader::infoSize(const QByteArray &info)
{
    const Info i = infoOf(ByteReader(info));
    if (i.headerBytes == 0)
        return {};
    return QSize(i.width, i.height);
}

QSize DibReader::size(const QByteArray &bytes)
{
    if (bytes.startsWith("BM"))
        return infoSize(bytes.mid(FileHeaderBytes));
    return infoSize(bytes);
}

QImage DibReader::read(const QByteArray &bytes, QSize wanted)
{
    const bool withFileHeader = bytes.startsWith("BM");
    if (wanted.isValid()) {
        const qsizetype infoAt = withFileHeader ? FileHeaderBytes : 0;
        const Info i = infoOf(ByteReader(bytes.mid(infoAt, 124)));
        // With a file header the pixel offset comes from its bytes 10 to 13; without one it is
        // worked out from the info header.
        const qsizetype pixelsAt =
            withFileHeader ? qsizetype(ByteReader(bytes).le32(10)) : pixelOffset(i);
        if (i.headerBytes > 0)
            if (QImage reduced = readReduced(bytes, infoAt, pixelsAt, wanted); !reduced.isNull())
                return reduced;
    }
    if (withFileHeader)
        return readBmp(bytes);
    const Info i = infoOf(ByteReader(bytes));
    if (i.headerBytes == 0 || !PictureAllocation::allows(QSize(i.width, i.height)))
        return {};
    // Headerless bytes get a file header made for them, with the pixel offset moved past its 14
    // bytes, and go to Qt's reader.
    return readBmp(fileHeader(FileHeaderBytes + bytes.size(), FileHeaderBytes + pixelOffset(i)) +
                   bytes);
}

QImage DibReader::fromParts(const QByteArray &info, const QByteArray &bits, QSize wanted)
{
    const Info i = infoOf(ByteReader(info));
    if (i.headerBytes == 0 || !PictureAllocation::allows(QSize(i.width, i.height)))
        return {};
    if (wanted.isValid())
        if (QImage reduced = readReduced(info + bits, 0, info.size(), wanted); !reduced.isNull())
            return reduced;
    // The pixels are taken to start right after info, so info must carry the header together with
    // any colours or masks.
    const qsizetype offset = FileHeaderBytes + info.size();
    return readBmp(fileHeader(offset + bits.size(), offset) + info + bits);
}
