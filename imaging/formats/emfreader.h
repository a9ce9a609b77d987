#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// Enhanced metafiles (.emf), as far as a wallpaper needs them: the largest bitmap the file holds
// in its bitmap records (EMR_BITBLT, EMR_STRETCHBLT, EMR_SETDIBITSTODEVICE, EMR_STRETCHDIBITS and
// the alpha and transparent kinds) is the picture. A metafile that only draws has none and is not
// read.
class EmfReader
{
public:
    static bool recognises(const QByteArray &head);
    // The size of the largest bitmap; invalid when there is none.
    static QSize size(const QByteArray &bytes);
    // wanted: the size asked for (aspect kept); the picture comes at least that large, whole when
    // invalid.
    static QImage read(const QByteArray &bytes, QSize wanted = QSize());
};
