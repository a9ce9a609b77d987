#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// Microsoft Paint pictures (.msp) of Windows 1 and 2: black and white, version 1 stored plain,
// version 2 run-length coded row by row.
class MspReader
{
public:
    static bool recognises(const QByteArray &head);
    static QSize size(const QByteArray &bytes);
    // Null when the file is no such picture or is larger than the program reads; rows missing
    // at the end stay white.
    // wanted: the size asked for (aspect kept); the picture comes at least that large, whole when
    // invalid.
    static QImage read(const QByteArray &bytes, QSize wanted = QSize());
};
