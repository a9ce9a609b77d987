#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// PC Paint / Pictor pictures (.pic with the mark 0x1234): 2, 4, 16 and 256 colours with the
// CGA, EGA or VGA palette the file names, packed in blocks or plain, stored bottom row first.
class PcPaintReader
{
public:
    static bool recognises(const QByteArray &head);
    static QSize size(const QByteArray &bytes);
    // Null when the file is no such picture, of a kind not read (text screens) or larger than the
    // program reads; rows missing at the top stay the background colour.
    // wanted: the size asked for (aspect kept); the picture comes at least that large, whole when
    // invalid.
    static QImage read(const QByteArray &bytes, QSize wanted = QSize());
};
