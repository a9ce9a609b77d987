#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// IFF pictures of Deluxe Paint and the Amiga: ILBM (1 to 8 bit planes with a colour map,
// extra half-brite, hold-and-modify, 24 and 32 planes of true colour) and PBM (8-bit chunky),
// uncompressed or ByteRun1.
class IlbmReader
{
public:
    static bool recognises(const QByteArray &head);
    // The size in the header; invalid when there is none.
    static QSize size(const QByteArray &bytes);
    // Null when the file is no such picture, is damaged before its first row, or is larger than
    // the program reads; rows missing at the end stay black.
    // wanted: the size asked for (aspect kept); the picture comes at least that large, whole when
    // invalid.
    static QImage read(const QByteArray &bytes, QSize wanted = QSize());
};
