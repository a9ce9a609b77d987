#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

// Small files whose headers claim enormous pictures, written on demand into a folder. Each is a
// well-formed file of its kind as far as the header goes; what follows may be short or damaged.
namespace HugePictures
{

// 63 bytes claiming a logical screen of 65021 x 2048.
QByteArray tinyGif();
QSize tinyGifSize();
// 160 bytes claiming 771 x 61440; Qt's reader spends long in it before giving up.
QByteArray slowGif();

// A JPEG of a few KB whose frame header claims the given size; its scan holds 16 x 16 pixels.
QByteArray jpegClaiming(QSize size);

// A complete 8-bit grey PNG of the given size, all black, deflated row by row so that neither
// the writer nor the file is large (16000 x 16000 is a few hundred KB).
QByteArray blackPng(QSize size);

// Writes the bytes to folder/name and gives back the path.
QString write(const QString &folder, const QString &name, const QByteArray &bytes);

} // namespace HugePictures
