#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// GEM raster pictures (.img, .gem): 1 to 8 bit planes, with the XIMG colour table where the
// file holds one; one plane is black on white.
class GemImgReader
{
public:
    static bool recognises(const QByteArray &head);
    static QSize size(const QByteArray &bytes);
    // Null when the file is no such picture or is larger than the program reads; lines missing
    // at the end stay the background colour.
    // wanted: the size asked for (aspect kept); the picture comes at least that large, whole when
    // invalid.
    static QImage read(const QByteArray &bytes, QSize wanted = QSize());
};
