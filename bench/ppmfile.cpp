/*
 * Reads and writes binary PPM (P6) pictures as 32-bit RGB QImages. Reading parses three header
 * numbers from the first 1024 bytes and checks that the file holds every pixel row. It then
 * converts the rows in parallel bands into a picture from PictureAllocator, straight from a memory
 * map on Linux, or through a 4 MB chunk buffer otherwise. Writing always produces 8-bit samples
 * through QSaveFile. It converts the next chunk on a second thread while the current one is
 * written, alternating between two buffers.
 */
#include "ppmfile.h"

#include "imaging/effects/pictureallocator.h"
#include "imaging/effects/rowbands.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cctype>

#ifdef __linux__
#include <sys/mman.h>
#endif
#include <cstring>
#include <future>
#include <vector>

namespace
{

// Rows move between file and picture a few megabytes at a time, converted on every core.
constexpr qint64 chunkBytes = 4 << 20;

// Header fields are separated by whitespace and "#" comments to the end of the line.
bool readHeaderNumber(const char *&p, const char *end, qint64 &value)
{
    // Whitespace and comments are skipped in any order until a character that is neither.
    for (;;) {
        while (p < end && std::isspace(uchar(*p)))
            ++p;
        if (p < end && *p == '#') {
            while (p < end && *p != '\n')
                ++p;
            continue;
        }
        break;
    }
    // A header that runs past the 1024 peeked bytes fails here.
    if (p == end || !std::isdigit(uchar(*p)))
        return false;
    value = 0;
    // Stopping at 2^30 keeps value from overflowing. Any number that large is then rejected by the
    // size limits in read.
    while (p < end && std::isdigit(uchar(*p)) && value < (1 << 30))
        value = value * 10 + (*p++ - '0');
    return true;
}

// Four bytes from every third: red, green, blue and the next pixel's red.
void fromRgb(const uchar *in, QRgb *out, qint64 count)
{
    // The 4-byte load at 3 * i takes one byte of the next pixel. For bytes 12 34 56 78, the
    // big-endian value 0x12345678 shifted right by 8 gives 0x123456, and the OR makes it
    // 0xff123456. The last pixel is read bytewise so no load passes the row's 3 * count bytes.
    for (qint64 i = 0; i + 1 < count; ++i) {
        quint32 v;
        std::memcpy(&v, in + 3 * i, 4);
        out[i] = qFromBigEndian(v) >> 8 | 0xff000000u;
    }
    if (count > 0) {
        const uchar *p = in + 3 * (count - 1);
        out[count - 1] = qRgb(p[0], p[1], p[2]);
    }
}

void toRgb(const QRgb *in, uchar *out, qint64 count)
{
    for (qint64 i = 0; i + 1 < count; ++i) {
        // Shifting by 8 drops alpha, giving RRGGBB00. The trailing zero byte is overwritten by the
        // next pixel's red, and the last pixel is stored bytewise so nothing is written past the
        // row.
        const quint32 v = qToBigEndian(in[i] << 8);
        std::memcpy(out + 3 * i, &v, 4);
    }
    if (count > 0) {
        uchar *p = out + 3 * (count - 1);
        p[0] = uchar(qRed(in[count - 1]));
        p[1] = uchar(qGreen(in[count - 1]));
        p[2] = uchar(qBlue(in[count - 1]));
    }
}

} // namespace

QImage PpmFile::read(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    // peek leaves the file position at the start.
    const QByteArray head = file.peek(1024);
    const char *p = head.constData();
    const char *end = p + head.size();
    qint64 width = 0, height = 0, maxValue = 0;
    if (head.size() < 2 || p[0] != 'P' || p[1] != '6') {
        *error = QStringLiteral("not a binary PPM (P6) file");
        return {};
    }
    p += 2;
    // Exactly one whitespace byte must follow the maximum value, and the pixels begin right after
    // it. The side limit of 2^20 keeps the size arithmetic within 64 bits.
    if (!readHeaderNumber(p, end, width) || !readHeaderNumber(p, end, height) ||
        !readHeaderNumber(p, end, maxValue) || p == end || !std::isspace(uchar(*p)) || width < 1 ||
        height < 1 || maxValue < 1 || maxValue > 65535 || width > 1 << 20 || height > 1 << 20) {
        *error = QStringLiteral("damaged PPM header");
        return {};
    }
    const qint64 offset = p + 1 - head.constData();
    // Samples above 255 take two bytes, high byte first.
    const int bytes = maxValue > 255 ? 2 : 1;
    const qint64 rowBytes = width * 3 * bytes;
    // Trailing bytes after the last row are allowed; only a shortfall is refused.
    if (file.size() - offset < rowBytes * height || !file.seek(offset)) {
        *error = QStringLiteral("PPM file is shorter than its header says");
        return {};
    }
    QImage picture = velisto::PictureAllocator::rgb32(int(width), int(height));
    if (picture.isNull()) {
        *error = QStringLiteral("picture too large for memory");
        return {};
    }
    uchar *bits = picture.bits();
    const qsizetype stride = picture.bytesPerLine();
    // Scaling rounds to nearest: with maxValue 1023, sample 512 gives (130560 + 511) / 1023 = 128.
    // Samples above maxValue are clamped first, so they give 255.
    const auto scale = [maxValue](int v) {
        return int((qint64(std::min<int>(v, int(maxValue))) * 255 + maxValue / 2) / maxValue);
    };
    // Converts rows first to last - 1 of a block, writing them to picture rows that start at
    // firstRow. A maximum of 255 takes the fromRgb path without scaling.
    const auto convert = [&](const uchar *rowsIn, int firstRow, int first, int last) {
        for (int i = first; i < last; ++i) {
            const uchar *in = rowsIn + i * rowBytes;
            auto *out = reinterpret_cast<QRgb *>(bits + (firstRow + i) * stride);
            if (maxValue == 255) {
                fromRgb(in, out, width);
                continue;
            }
            for (qint64 x = 0; x < width; ++x) {
                int c[3];
                for (int &v : c) {
                    v = scale(bytes == 2 ? in[0] << 8 | in[1] : in[0]);
                    in += bytes;
                }
                out[x] = qRgb(c[0], c[1], c[2]);
            }
        }
    };
#ifdef __linux__
    // The whole file mapped at once, its pages filled in one call rather than one fault each:
    // the rows are converted straight from the page cache on every core.
    const size_t mapped = size_t(offset + rowBytes * height);
    // The map starts at file offset 0 and the pixels are read at offset. If the mapping fails, the
    // chunked read below is used instead.
    void *map = mmap(nullptr, mapped, PROT_READ, MAP_PRIVATE | MAP_POPULATE, file.handle(), 0);
    if (map != MAP_FAILED) {
        const auto *pixels = static_cast<const uchar *>(map) + offset;
        velisto::RowBands::run(int(height), int(width), nullptr,
                               [&](int first, int last) { convert(pixels, 0, first, last); });
        // The mapping is released right after run returns, before the picture is handed back.
        munmap(map, mapped);
        return picture;
    }
#endif
    // Example: width 6000 at one byte per sample gives rowBytes 18000, so 4194304 / 18000 = 233
    // rows per chunk. At least one row is read even when a single row exceeds 4 MB.
    const int chunkRows = int(std::clamp<qint64>(chunkBytes / rowBytes, 1, height));
    std::vector<uchar> chunk(size_t(rowBytes * chunkRows));
    for (int done = 0; done < height; done += chunkRows) {
        const int rows = int(std::min<qint64>(chunkRows, height - done));
        // A short read discards the whole picture rather than returning it partly filled.
        if (file.read(reinterpret_cast<char *>(chunk.data()), rowBytes * rows) != rowBytes * rows) {
            *error = file.errorString();
            return {};
        }
        velisto::RowBands::run(rows, int(width), nullptr, [&](int first, int last) {
            convert(chunk.data(), done, first, last);
        });
    }
    return picture;
}

bool PpmFile::write(const QImage &picture, const QString &path, QString *error)
{
    // Conversion lets every scanline be read as QRgb; a null input stays null.
    const QImage rgb = picture.format() == QImage::Format_RGB32
                           ? picture
                           : picture.convertToFormat(QImage::Format_RGB32);
    if (rgb.isNull()) {
        *error = QStringLiteral("nothing to write");
        return false;
    }
    QSaveFile file(path);
    const QByteArray header = "P6\n" + QByteArray::number(rgb.width()) + " " +
                              QByteArray::number(rgb.height()) + "\n255\n";
    if (!file.open(QIODevice::WriteOnly) || file.write(header) != header.size()) {
        *error = file.errorString();
        return false;
    }
    const qint64 rowBytes = qint64(rgb.width()) * 3;
    const int chunkRows = int(std::clamp<qint64>(chunkBytes / rowBytes, 1, rgb.height()));
    // Chunks round up: 4000 rows at 233 per chunk make 18 chunks, and the last one holds 39 rows.
    const int chunks = (rgb.height() + chunkRows - 1) / chunkRows;
    // One thread converts the next chunk while this one writes the last.
    std::vector<uchar> buffers[2];
    for (auto &b : buffers)
        b.resize(size_t(rowBytes * chunkRows));
    // Chunk k uses buffers[k % 2]. A buffer is refilled only after its earlier chunk's write has
    // returned, because the next conversion starts one iteration later.
    const auto convert = [&](int chunk) {
        const int first = chunk * chunkRows;
        const int end = std::min(first + chunkRows, rgb.height());
        uchar *out = buffers[chunk % 2].data();
        for (int y = first; y < end; ++y, out += rowBytes)
            toRgb(reinterpret_cast<const QRgb *>(rgb.constScanLine(y)), out, rgb.width());
    };
    std::future<void> ready = std::async(std::launch::async, convert, 0);
    for (int chunk = 0; chunk < chunks; ++chunk) {
        ready.get();
        if (chunk + 1 < chunks)
            ready = std::async(std::launch::async, convert, chunk + 1);
        const qint64 bytes =
            rowBytes * (std::min(rgb.height(), (chunk + 1) * chunkRows) - chunk * chunkRows);
        if (file.write(reinterpret_cast<const char *>(buffers[chunk % 2].data()), bytes) != bytes) {
            // The pending conversion still uses buffers and rgb, which go out of scope on return,
            // so it must finish first.
            if (ready.valid())
                ready.wait();
            *error = file.errorString();
            return false;
        }
    }
    // Until commit succeeds the target file is left untouched, and QSaveFile drops its temporary
    // file.
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}
