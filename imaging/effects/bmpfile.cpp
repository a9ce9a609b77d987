/*
 * Writes and reads uncompressed BMP files for RGB32 pictures. Writing packs the rows bottom-up
 * into 24-bit chunks of a few megabytes, and a second thread converts the next chunk while the
 * current one is written through QSaveFile. Reading parses the 54-byte header with layoutOf. A 24-
 * or 32-bit uncompressed file that holds all its rows goes through readRows, which unpacks each
 * chunk's rows in parallel bands. Any other file goes to Qt's own BMP reader.
 */
#include "bmpfile.h"

#include "channelmath.h"
#include "pictureallocator.h"
#include "rowbands.h"

#include <QFile>
#include <QImageReader>
#include <QSaveFile>
#include <QtEndian>

#include <array>
#include <cstdlib>
#include <cstring>
#include <future>
#include <limits>
#include <optional>
#include <vector>

namespace velisto
{

namespace
{

constexpr int fileHeaderSize = 14;
constexpr int infoHeaderSize = 40;
constexpr int headerSize = fileHeaderSize + infoHeaderSize;

qint64 rowBytes(qint64 width, int bitsPerPixel)
{
    // Rows are padded to a multiple of four bytes: width 5 at 24 bits gives 15 + 3 = 18, masked
    // down to 16.
    return (width * bitsPerPixel / 8 + 3) & ~qint64(3);
}

// A pixel's four bytes in memory are blue, green, red, alpha: written three bytes apart, each
// pixel's alpha is overwritten by the next one's blue. The last pixel must not spill.
VELISTO_PIXEL_LOOP void toBgr(const QRgb *in, uchar *out, int count)
{
    for (int i = 0; i + 1 < count; ++i) {
        const quint32 v = qToLittleEndian(in[i]);
        std::memcpy(out + 3 * i, &v, 4);
    }
    // Only the last pixel is stored byte by byte, so the bytes after a row's 3 * count are never
    // written.
    if (count > 0) {
        const QRgb last = in[count - 1];
        uchar *o = out + 3 * (count - 1);
        o[0] = uchar(last);
        o[1] = uchar(last >> 8);
        o[2] = uchar(last >> 16);
    }
}

// The reverse: four bytes from every third, the fourth replaced by an opaque alpha. The last
// pixel must not read past the row, which may end the file.
VELISTO_PIXEL_LOOP void fromBgr(const uchar *in, QRgb *out, int count)
{
    for (int i = 0; i + 1 < count; ++i) {
        quint32 v;
        std::memcpy(&v, in + 3 * i, 4);
        // The fourth byte read (the next pixel's blue) lands in the alpha position and is replaced
        // by the opaque alpha.
        out[i] = qFromLittleEndian(v) | 0xff000000u;
    }
    if (count > 0) {
        const uchar *p = in + 3 * (count - 1);
        out[count - 1] = 0xff000000u | quint32(p[2]) << 16 | quint32(p[1]) << 8 | p[0];
    }
}

VELISTO_PIXEL_LOOP void fromBgrx(const uchar *in, QRgb *out, int count)
{
    // The fourth byte of each 32-bit pixel is ignored; every pixel comes out opaque.
    for (int i = 0; i < count; ++i)
        out[i] =
            0xff000000u | quint32(in[4 * i + 2]) << 16 | quint32(in[4 * i + 1]) << 8 | in[4 * i];
}

QImage readWithQt(const QString &path)
{
    QImageReader reader(path, "bmp");
    // A limit of 0 lifts Qt's cap on the memory a decoded picture may take, so a large BMP is not
    // refused.
    reader.setAllocationLimit(0);
    const QImage picture = reader.read();
    return picture.format() == QImage::Format_RGB32 ? picture
                                                    : picture.convertToFormat(QImage::Format_RGB32);
}

} // namespace

bool BmpFile::write(const QImage &picture, const QString &path)
{
    // An empty picture, or one that fails conversion, is null, and then nothing is written.
    const QImage rgb = picture.format() == QImage::Format_RGB32
                           ? picture
                           : picture.convertToFormat(QImage::Format_RGB32);
    if (rgb.isNull())
        return false;
    const int width = rgb.width();
    const int height = rgb.height();
    const qint64 stride = rowBytes(width, 24);
    const qint64 imageSize = stride * height;
    // The file-size field is 32 bits, so a header plus pixels above its maximum is refused.
    if (headerSize + imageSize > std::numeric_limits<quint32>::max())
        return false;

    // The array is zero-filled, so compression, colour counts and reserved fields go out as 0.
    std::array<uchar, headerSize> header{};
    header[0] = 'B';
    header[1] = 'M';
    // Total file size at offset 2, and the offset of the pixel data at 10.
    qToLittleEndian<quint32>(quint32(headerSize + imageSize), header.data() + 2);
    qToLittleEndian<quint32>(headerSize, header.data() + 10);
    uchar *info = header.data() + fileHeaderSize;
    qToLittleEndian<quint32>(infoHeaderSize, info);
    qToLittleEndian<qint32>(width, info + 4);
    // Positive height: rows from the bottom up.
    qToLittleEndian<qint32>(height, info + 8);
    qToLittleEndian<quint16>(1, info + 12);
    qToLittleEndian<quint16>(24, info + 14);
    qToLittleEndian<quint32>(quint32(imageSize), info + 20);
    // 72 dots per inch.
    qToLittleEndian<qint32>(2835, info + 24);
    qToLittleEndian<qint32>(2835, info + 28);

    // QSaveFile replaces path only on commit(), so an early return leaves any earlier file in
    // place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char *>(header.data()), headerSize) != headerSize)
        return false;
    // A few megabytes at a time: one thread converts the next chunk while this one writes.
    const int chunkRows = int(std::clamp<qint64>((4 << 20) / stride, 1, height));
    const int chunks = (height + chunkRows - 1) / chunkRows;
    // Chunk k uses buffers[k % 2]. The zero fill matters: toBgr never writes a row's padding, so
    // those bytes are written as zeros.
    std::vector<uchar> buffers[2];
    for (auto &b : buffers)
        b.assign(size_t(stride * chunkRows), 0);
    const auto convert = [&](int chunk) {
        const int first = chunk * chunkRows;
        const int end = std::min(first + chunkRows, height);
        uchar *out = buffers[chunk % 2].data();
        for (int i = first; i < end; ++i, out += stride)
            toBgr(reinterpret_cast<const QRgb *>(rgb.constScanLine(height - 1 - i)), out, width);
    };
    std::future<void> ready = std::async(std::launch::async, convert, 0);
    for (int chunk = 0; chunk < chunks; ++chunk) {
        // The next conversion starts only after this chunk's conversion finishes. It goes into the
        // other buffer, whose contents the previous iteration already wrote.
        ready.get();
        if (chunk + 1 < chunks)
            ready = std::async(std::launch::async, convert, chunk + 1);
        // The last chunk may be shorter: with height 700 and 349-row chunks, chunk 2 holds 700 -
        // 698 = 2 rows.
        const qint64 bytes =
            stride * (std::min(height, (chunk + 1) * chunkRows) - chunk * chunkRows);
        if (file.write(reinterpret_cast<const char *>(buffers[chunk % 2].data()), bytes) != bytes) {
            // The pending conversion uses buffers and rgb by reference, so it is waited for before
            // they go out of scope.
            if (ready.valid())
                ready.wait();
            return false;
        }
    }
    return file.commit();
}

namespace
{

struct Layout {
    qint64 offset = 0;
    int width = 0;
    int height = 0;
    int bits = 0;
    bool bottomUp = true;
    qint64 stride = 0;
};

// The layout of an uncompressed 24- or 32-bit BMP that holds all its rows; else nothing.
std::optional<Layout> layoutOf(QFile &file)
{
    std::array<uchar, headerSize> header{};
    if (file.read(reinterpret_cast<char *>(header.data()), headerSize) != headerSize ||
        header[0] != 'B' || header[1] != 'M')
        return std::nullopt;
    const uchar *info = header.data() + fileHeaderSize;
    Layout l;
    l.offset = qFromLittleEndian<quint32>(header.data() + 10);
    const quint32 infoSize = qFromLittleEndian<quint32>(info);
    const qint64 width = qFromLittleEndian<qint32>(info + 4);
    const qint64 height = qFromLittleEndian<qint32>(info + 8);
    l.bits = qFromLittleEndian<quint16>(info + 14);
    const quint32 compression = qFromLittleEndian<quint32>(info + 16);
    // Larger info headers pass, because the rows are found through the offset. The width cap keeps
    // a 32-bit row's byte count within int. A height of -2147483648 has a magnitude beyond int and
    // is refused.
    if (infoSize < infoHeaderSize || (l.bits != 24 && l.bits != 32) || compression != 0 ||
        width <= 0 || height == 0 || width > std::numeric_limits<int>::max() / 4 ||
        std::abs(height) > std::numeric_limits<int>::max() || l.offset < headerSize)
        return std::nullopt;
    l.width = int(width);
    l.height = int(std::abs(height));
    l.bottomUp = height > 0;
    l.stride = rowBytes(width, l.bits);
    // A truncated file is refused here, so read() hands it to Qt's reader.
    if (l.offset + l.stride * l.height > file.size())
        return std::nullopt;
    return l;
}

// Reads the rows a few at a time and converts each batch on every core.
bool readRows(QFile &file, const Layout &l, QImage &picture)
{
    // Rows start at offset, which may lie past a longer info header.
    if (!file.seek(l.offset))
        return false;
    const int chunkRows = int(std::clamp<qint64>((4 << 20) / l.stride, 1, l.height));
    std::vector<uchar> chunk(size_t(l.stride * chunkRows));
    uchar *bits = picture.bits();
    const qsizetype outStride = picture.bytesPerLine();
    for (int done = 0; done < l.height; done += chunkRows) {
        const int rows = std::min(chunkRows, l.height - done);
        const qint64 bytes = l.stride * rows;
        // A short read fails the call, and rows converted earlier stay in the picture.
        if (file.read(reinterpret_cast<char *>(chunk.data()), bytes) != bytes)
            return false;
        RowBands::run(rows, l.width, nullptr, [&](int first, int end) {
            for (int i = first; i < end; ++i) {
                // File row done + i: in a bottom-up file of height 10, file row 0 lands in picture
                // row 9.
                const int y = l.bottomUp ? l.height - 1 - (done + i) : done + i;
                auto *out = reinterpret_cast<QRgb *>(bits + y * outStride);
                if (l.bits == 24)
                    fromBgr(chunk.data() + i * l.stride, out, l.width);
                else
                    fromBgrx(chunk.data() + i * l.stride, out, l.width);
            }
        });
    }
    return true;
}

} // namespace

QImage BmpFile::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const std::optional<Layout> layout = layoutOf(file);
    // Other bit depths, compressed files and truncated files are read by Qt, which reopens the
    // path.
    if (!layout)
        return readWithQt(path);
    QImage picture = PictureAllocator::rgb32(layout->width, layout->height);
    if (picture.isNull() || !readRows(file, *layout, picture))
        return {};
    return picture;
}

bool BmpFile::readInto(const QString &path, QImage &picture)
{
    QFile file(path);
    if (picture.format() != QImage::Format_RGB32 || !file.open(QIODevice::ReadOnly))
        return false;
    const std::optional<Layout> layout = layoutOf(file);
    // The size must match exactly, and the picture is untouched until this check passes.
    if (!layout || QSize(layout->width, layout->height) != picture.size())
        return false;
    return readRows(file, *layout, picture);
}

} // namespace velisto
