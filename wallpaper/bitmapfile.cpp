/*
 * Converts the picture to BGR888, fills the 54-byte file and info header by hand in little-endian
 * order, then streams the rows bottom-up through one reusable zero-filled chunk into a QSaveFile.
 * Every failure returns false before commit, so nothing replaces the target file.
 */
#include "bitmapfile.h"

#include <QSaveFile>
#include <QtEndian>
#include <cstring>

namespace
{

// Writes the value at p and moves p past it, so successive calls lay the header fields out in
// order.
void put16(uchar *&p, quint16 v)
{
    qToLittleEndian(v, p);
    p += 2;
}

void put32(uchar *&p, quint32 v)
{
    qToLittleEndian(v, p);
    p += 4;
}

} // namespace

bool BitmapFile::write(const QString &path, const QImage &picture)
{
    if (picture.isNull())
        return false;
    // BGR888 stores each pixel as blue, green, red bytes, the order a 24-bit bitmap row uses, so
    // scan lines are copied unchanged.
    const QImage image = picture.format() == QImage::Format_BGR888
                             ? picture
                             : picture.convertToFormat(QImage::Format_BGR888);
    if (image.isNull())
        return false;
    const qint64 width = image.width();
    const qint64 height = image.height();
    const qint64 rowBytes = width * 3;
    // Rounds up to a multiple of four: a width of 5 gives rowBytes 15 and stride 16.
    const qint64 stride = (rowBytes + 3) & ~qint64(3);
    const qint64 pixelBytes = stride * height;
    constexpr int headerBytes = 14 + 40;
    // The file size field is 32 bits; a larger picture is refused before any file is opened.
    if (pixelBytes + headerBytes > qint64(0xFFFFFFFFu))
        return false;

    uchar header[headerBytes];
    uchar *p = header;
    *p++ = 'B';
    *p++ = 'M';
    put32(p, quint32(headerBytes + pixelBytes));
    put32(p, 0);
    put32(p, headerBytes);
    put32(p, 40);
    put32(p, quint32(width));
    put32(p, quint32(height)); // positive: bottom-up rows
    put16(p, 1);
    put16(p, 24);
    put32(p, 0); // BI_RGB
    put32(p, quint32(pixelBytes));
    // 96 DPI, the screen's own resolution.
    put32(p, 3780);
    put32(p, 3780);
    put32(p, 0);
    put32(p, 0);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Returning without commit makes QSaveFile drop its temporary file.
    if (file.write(reinterpret_cast<const char *>(header), headerBytes) != headerBytes)
        return false;

    // Rows go out in chunks of about 4 MiB: few system calls, little extra memory, and the
    // padding bytes always zero.
    const qint64 rowsPerChunk = qMax<qint64>(1, (qint64(4) << 20) / stride);
    QByteArray chunk(qsizetype(rowsPerChunk * stride), '\0');
    qint64 y = height - 1;
    while (y >= 0) {
        // The last chunk may be shorter: height 10 with rowsPerChunk 4 writes 4, 4, then 2 rows.
        const qint64 rows = qMin(rowsPerChunk, y + 1);
        char *out = chunk.data();
        for (qint64 i = 0; i < rows; ++i, --y) {
            std::memcpy(out, image.constScanLine(int(y)), size_t(rowBytes));
            out += stride; // padding stays zero from the first fill
        }
        const qint64 bytes = rows * stride;
        if (file.write(chunk.constData(), bytes) != bytes)
            return false;
    }
    return file.commit();
}
