#pragma once

#include "imaging/jpegwriter.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QString>

// Real picture files and files that are no picture, for the batch jobs.
namespace testfiles
{

inline QImage solid(QRgb colour, int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray jpegOf(const QImage &img, int quality = 95)
{
    JpegOptions o;
    o.quality = QString::number(quality);
    return JpegWriter::encode(img, o);
}

// A GIF of one colour (Qt reads GIF but does not write it). The LZW data restarts every two
// pixels so that every code stays three bits wide.
inline QByteArray gifOf(QRgb colour, int w, int h)
{
    QByteArray b("GIF89a");
    auto u16 = [&b](int v) {
        b.append(char(v & 0xFF));
        b.append(char((v >> 8) & 0xFF));
    };
    u16(w);
    u16(h);
    b.append(char(0x91)).append(char(0)).append(char(0));
    const char table[12] = {char(qRed(colour)), char(qGreen(colour)), char(qBlue(colour))};
    b.append(table, 12);
    b.append(char(0x2C));
    u16(0);
    u16(0);
    u16(w);
    u16(h);
    b.append(char(0)).append(char(2));
    QByteArray data;
    quint32 bits = 0;
    int count = 0;
    auto code = [&](int c) {
        bits |= quint32(c) << count;
        count += 3;
        while (count >= 8) {
            data.append(char(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    const int pixels = w * h;
    for (int i = 0; i < pixels; ++i) {
        if (i % 2 == 0)
            code(4); // clear
        code(0);
    }
    code(5); // end
    if (count > 0)
        data.append(char(bits & 0xFF));
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        b.append(char(block.size())).append(block);
    }
    b.append(char(0)).append(char(0x3B));
    return b;
}

// A JPEG whose EXIF says how the camera was turned (1..8).
inline QByteArray withOrientation(const QByteArray &jpeg, int orientation)
{
    QByteArray exif("\xFF\xE1\x00\x22"
                    "Exif\x00\x00"
                    "MM\x00\x2A\x00\x00\x00\x08"
                    "\x00\x01"
                    "\x01\x12\x00\x03\x00\x00\x00\x01\x00\x00\x00\x00"
                    "\x00\x00\x00\x00",
                    36);
    exif[6 + 4 + 8 + 2 + 9] = char(orientation);
    return jpeg.left(2) + exif + jpeg.mid(2);
}

// The start of a movie file: a RIFF AVI header and nothing a picture reader takes.
inline QByteArray movieBytes()
{
    QByteArray b("RIFF\x24\x10\x00\x00"
                 "AVI LIST",
                 16);
    b.append(4000, '\x01');
    return b;
}

inline QSize sizeOf(const QString &path)
{
    return QImageReader(path).size();
}

inline bool isJpeg(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(3) == QByteArray("\xFF\xD8\xFF", 3);
}

} // namespace testfiles
