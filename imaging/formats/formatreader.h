#pragma once

#include "formatdetector.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

// Reads a picture whose format FormatDetector found, with the program's own reader of that
// format or through GraphicsMagick.
class FormatReader
{
public:
    // The size the header claims, without decoding; invalid when it cannot be told.
    static QSize size(FormatDetector::Kind kind, const QByteArray &bytes);
    // The picture; null when it cannot be read or is larger than the program reads. The
    // program's own readers decode straight at a reduced size when wanted is valid (the picture
    // then comes at least that large, aspect kept).
    static QImage read(FormatDetector::Kind kind, const QByteArray &bytes, QSize wanted = QSize());
};
