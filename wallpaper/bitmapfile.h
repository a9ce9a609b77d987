#pragma once

#include <QImage>
#include <QString>

// Writes a picture as a 24-bit Windows bitmap: BITMAPFILEHEADER, BITMAPINFOHEADER, rows from
// the bottom up, each padded to four bytes.
class BitmapFile
{
public:
    // The file is replaced only when all of it was written.
    static bool write(const QString &path, const QImage &picture);
};
