#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QList>
#include <QString>
#include <QtEndian>
#include <zlib.h>

// Real picture files for the thumbnail tests, and a reader of PNG chunks written from the PNG
// layout (length, type, data, CRC over type and data), apart from the program's own.
namespace ThumbnailFixtures
{

inline bool writePicture(const QString &path, QSize size, const QColor &colour,
                         const char *format = nullptr)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path, format, 90);
}

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline bool setModified(const QString &path, const QDateTime &when)
{
    QFile f(path);
    return f.open(QIODevice::ReadWrite) && f.setFileTime(when, QFileDevice::FileModificationTime);
}

struct Chunk {
    QByteArray type;
    QByteArray data;
    bool crcOk = false;
};

inline QList<Chunk> pngChunks(const QByteArray &png)
{
    QList<Chunk> chunks;
    if (!png.startsWith("\x89PNG\r\n\x1a\n"))
        return chunks;
    qsizetype at = 8;
    while (at + 12 <= png.size()) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        if (at + 12 + qsizetype(length) > png.size())
            break;
        Chunk c;
        c.type = png.mid(at + 4, 4);
        c.data = png.mid(at + 8, length);
        const quint32 stored = qFromBigEndian<quint32>(png.constData() + at + 8 + length);
        c.crcOk = stored == crc32(0, reinterpret_cast<const Bytef *>(png.constData() + at + 4),
                                  uInt(length + 4));
        chunks << c;
        at += 12 + length;
    }
    return chunks;
}

// The value of a tEXt chunk, or a null array.
inline QByteArray textChunk(const QByteArray &png, const QByteArray &key)
{
    for (const Chunk &c : pngChunks(png))
        if (c.type == "tEXt" && c.data.startsWith(key + '\0'))
            return c.data.mid(key.size() + 1);
    return {};
}

// The PNG file with its pixels painted over in one colour, every other chunk kept as it was.
inline bool paintOver(const QString &path, const QColor &colour)
{
    const QByteArray png = readAll(path);
    QImage image = QImageReader(path).read();
    if (image.isNull())
        return false;
    image.fill(colour);
    QByteArray pixels;
    QBuffer buffer(&pixels);
    buffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&buffer, "png").write(image))
        return false;
    // The new file's header and pixel data, the old file's texts.
    QByteArray out = pixels.left(8 + 25);
    const QList<Chunk> old = pngChunks(png);
    qsizetype at = 8;
    for (const Chunk &c : old) {
        if (c.type == "tEXt" || c.type == "zTXt" || c.type == "iTXt")
            out += png.mid(at, 12 + c.data.size());
        at += 12 + c.data.size();
    }
    out += pixels.mid(8 + 25);
    return writeAll(path, out);
}

inline QByteArray encodeJpeg(QSize size, const QColor &colour, int quality = 90)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpg", quality);
    return bytes;
}

// The Exif block of a camera: a little-endian TIFF structure whose first directory holds the
// orientation and whose second names the embedded JPEG, stored right after the directories.
struct ExifLayout {
    int orientation = 1;
    bool bigEndian = false;
    qint64 offsetShift = 0; // added to the thumbnail's offset, to break it
    bool loop = false;      // the second directory's link points back at the first
};

inline QByteArray exifBlock(const QByteArray &thumbnail, const ExifLayout &layout = {})
{
    QByteArray tiff;
    auto u16 = [&](quint32 v) {
        char b[2];
        if (layout.bigEndian)
            qToBigEndian<quint16>(quint16(v), b);
        else
            qToLittleEndian<quint16>(quint16(v), b);
        tiff.append(b, 2);
    };
    auto u32 = [&](quint32 v) {
        char b[4];
        if (layout.bigEndian)
            qToBigEndian<quint32>(v, b);
        else
            qToLittleEndian<quint32>(v, b);
        tiff.append(b, 4);
    };
    auto entry = [&](quint32 tag, quint32 type, quint32 value) {
        u16(tag);
        u16(type);
        u32(1);
        if (type == 3) {
            u16(value);
            u16(0);
        } else {
            u32(value);
        }
    };
    tiff.append(layout.bigEndian ? "MM" : "II");
    u16(42);
    u32(8);
    // First directory at 8: one entry, then the link to the second at 8 + 2 + 12 + 4 = 26.
    u16(1);
    entry(0x0112, 3, quint32(layout.orientation));
    u32(layout.loop ? 8 : 26);
    // Second directory at 26: three entries, no link; the JPEG follows at 26 + 2 + 36 + 4 = 68.
    u16(3);
    entry(0x0103, 3, 6);
    entry(0x0201, 4, quint32(68 + layout.offsetShift));
    entry(0x0202, 4, quint32(thumbnail.size()));
    u32(0);
    tiff.append(thumbnail);
    return QByteArray("Exif\0\0", 6) + tiff;
}

// A JPEG with an APP1 Exif block right after its start.
inline QByteArray withExif(const QByteArray &jpeg, const QByteArray &exif)
{
    QByteArray segment("\xff\xe1", 2);
    char length[2];
    qToBigEndian<quint16>(quint16(exif.size() + 2), length);
    segment.append(length, 2);
    segment.append(exif);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

} // namespace ThumbnailFixtures
