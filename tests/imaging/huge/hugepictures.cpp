/*
 * Builds in memory the test pictures whose headers claim huge sizes. Two GIFs are fixed byte
 * tables. A JPEG is a small picture encoded by Qt whose frame header is then patched to claim
 * another size. A PNG is assembled chunk by chunk with zlib, so the stated size is real but the
 * file stays small. write puts any of them on disk; jpegClaiming and write return an empty value
 * when their step fails.
 */
#include "hugepictures.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QtEndian>
#include <vector>
#include <zlib.h>

namespace HugePictures
{

QByteArray tinyGif()
{
    static const unsigned char bytes[] = {
        0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0xfd, 0xfd, 0x00, 0x08, 0xf0, 0x00, 0x00,
        0xff, 0x00, 0x00, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x00, 0x00, 0x00, 0x56,
        0x00, 0x21, 0xff, 0x0b, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x34,
        0x2e, 0x30, 0x03, 0x01, 0x00, 0x00, 0x00, 0x2c, 0x03, 0x00, 0x03, 0x00, 0x00,
        0x02, 0x03, 0x84, 0x00, 0x80, 0x00, 0x00, 0x7f, 0x05, 0x00, 0x3b};
    return QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes);
}

QSize tinyGifSize()
{
    return QSize(65021, 2048);
}

QByteArray slowGif()
{
    QByteArray b = QByteArray::fromHex("47494638396103030000f00000ff000000000021f904000000560021ff"
                                       "00002c");
    b += QByteArray(80, char(0x9b));
    b += QByteArray::fromHex("00000000030003000002038400000003000300800003000002038400000003"
                             "000300800000ff0000000203847f050003");
    return b;
}

QByteArray jpegClaiming(QSize size)
{
    // A real 16 x 16 picture is encoded first so that everything after the frame header is a valid
    // scan.
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    small.save(&buffer, "JPEG", 90);
    // The baseline frame header: FFC0, length, precision, then height and width.
    const qsizetype sof = bytes.indexOf(QByteArray("\xff\xc0", 2));
    if (sof < 0)
        return {};
    // The cast keeps only the 16 bits the field holds: a height of 70000 would be written as 4464.
    qToBigEndian<quint16>(quint16(size.height()), bytes.data() + sof + 5);
    qToBigEndian<quint16>(quint16(size.width()), bytes.data() + sof + 7);
    return bytes;
}

namespace
{

// Chunk layout: big-endian length of the data alone, the four-letter type, the data, then a CRC-32
// over type and data. For IEND, empty data gives length 0 and a CRC of just "IEND".
void chunk(QByteArray &out, const char *type, const QByteArray &data)
{
    char word[4];
    qToBigEndian<quint32>(quint32(data.size()), word);
    out.append(word, 4);
    const QByteArray typed = QByteArray(type, 4) + data;
    out += typed;
    qToBigEndian<quint32>(
        quint32(crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size()))),
        word);
    out.append(word, 4);
}

} // namespace

QByteArray blackPng(QSize size)
{
    // IHDR holds width, height and bit depth, then colour type, compression, filter and interlace,
    // all left zero by the zero-filled array.
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(size.width()), header.data());
    qToBigEndian<quint32>(quint32(size.height()), header.data() + 4);
    header[8] = 8; // bit depth; colour type 0 (grey), no interlace
    QByteArray idat;
    z_stream z{};
    deflateInit(&z, Z_BEST_COMPRESSION);
    // Each row is filter byte 0 (no filter) followed by width zero bytes, so 16000 wide makes
    // 16001 bytes; the same buffer is fed for every row.
    std::vector<Bytef> row(size_t(size.width()) + 1, 0); // filter byte, then the pixels
    std::vector<Bytef> out(1 << 16);
    for (int y = 0; y < size.height(); ++y) {
        z.next_in = row.data();
        z.avail_in = uInt(row.size());
        // Only the last row finishes the stream; earlier rows add input without forcing output,
        // which lets deflate compress across rows.
        const int flush = y + 1 == size.height() ? Z_FINISH : Z_NO_FLUSH;
        // The inner loop drains output: a buffer filled to all 64 KB means deflate may have more
        // to give, and at the finish it keeps going while input remains.
        do {
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            deflate(&z, flush);
            idat.append(reinterpret_cast<const char *>(out.data()),
                        qsizetype(out.size() - z.avail_out));
        } while (z.avail_out == 0 || (flush == Z_FINISH && z.avail_in > 0));
    }
    deflateEnd(&z);
    // The PNG signature, then the three chunks in the order the format requires.
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", idat);
    chunk(png, "IEND", {});
    return png;
}

QString write(const QString &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = folder + QLatin1Char('/') + name;
    QFile f(path);
    // A failed open or a short write gives an empty string, the value callers can test for.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return {};
    return path;
}

} // namespace HugePictures
