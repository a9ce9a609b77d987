#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// Pictures read through GraphicsMagick, by the coder's name ("PCX", "SUN", "PICT", ...), never
// by guessing: the caller knows the format from the content. The first frame is read. Safe to
// call from any thread.
class MagickReader
{
public:
    // The size the coder finds in the header without decoding; invalid when it finds none.
    static QSize size(const char *coder, const QByteArray &bytes);
    // Null when the coder cannot read the bytes, or the picture is larger than the program reads
    // (found out before any pixel is decoded).
    static QImage read(const char *coder, const QByteArray &bytes);
};
