#include "dibreader.h"

#include "bytereader.h"
#include "pictureallocation.h"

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
        i.height = std::abs(in.sle32(8));
        if (in.le16(12) != 1)
            return {};
        i.bits = int(in.le16(14));
        i.compression = in.le32(16);
        i.coloursUsed = in.le32(32);
        static const int depths[] = {1, 4, 8, 16, 24, 32};
        if (std::find(std::begin(depths), std::end(depths), i.bits) == std::end(depths))
            return {};
        const bool fits =
            i.compression == 0 || (i.compression == 1 && i.bits == 8) ||
            (i.compression == 2 && i.bits == 4) ||
            ((i.compression == 3 || i.compression == 6) && (i.bits == 16 || i.bits == 32));
        if (!fits || i.coloursUsed > 256 * 256)
            return {};
    } else {
        return {};
    }
    if (in.overrun() || i.width <= 0 || i.height <= 0)
        return {};
    return i;
}

// Where the pixels start after a bitmap header: its colours and, for the short header with bit
// fields, its masks.
qsizetype pixelOffset(const Info &i)
{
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
    const QSize size = reader.size();
    if (size.isValid() && !PictureAllocation::allows(size))
        return {};
    return reader.read();
}

QByteArray fileHeader(qsizetype total, qsizetype pixels)
{
    QByteArray h("BM");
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

QImage DibReader::read(const QByteArray &bytes)
{
    if (bytes.startsWith("BM"))
        return readBmp(bytes);
    const Info i = infoOf(ByteReader(bytes));
    if (i.headerBytes == 0 || !PictureAllocation::allows(QSize(i.width, i.height)))
        return {};
    return readBmp(fileHeader(FileHeaderBytes + bytes.size(), FileHeaderBytes + pixelOffset(i)) +
                   bytes);
}

QImage DibReader::fromParts(const QByteArray &info, const QByteArray &bits)
{
    const Info i = infoOf(ByteReader(info));
    if (i.headerBytes == 0 || !PictureAllocation::allows(QSize(i.width, i.height)))
        return {};
    const qsizetype offset = FileHeaderBytes + info.size();
    return readBmp(fileHeader(offset + bits.size(), offset) + info + bits);
}
