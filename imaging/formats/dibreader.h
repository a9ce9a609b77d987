#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// Device-independent bitmaps (.dib): a BMP without its 14-byte file header, or with it. The
// header a headerless one lacks is put in front and Qt's BMP reader does the rest.
class DibReader
{
public:
    // A bitmap header of a known kind and sane values at the start (no file header).
    static bool recognisesHeaderless(const QByteArray &head);
    static QSize size(const QByteArray &bytes);
    // wanted: the size asked for (aspect kept); the picture comes at least that large, whole when
    // invalid.
    static QImage read(const QByteArray &bytes, QSize wanted = QSize());

    // A bitmap given as its header (with its colours) and its pixels apart, as metafiles hold
    // them. Null when they do not make a picture.
    static QImage fromParts(const QByteArray &info, const QByteArray &bits, QSize wanted = QSize());
    // The size a bitmap header claims; invalid when it is none.
    static QSize infoSize(const QByteArray &info);
};
