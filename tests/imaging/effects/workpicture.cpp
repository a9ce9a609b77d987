/*
 * Keeps an RGB32 copy of the picture and reads or writes one pixel at a time as an integer with
 * red in the lowest byte, green in the middle and blue above.
 */
#include "workpicture.h"

qint32 WorkPicture::read(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width() || y >= height())
        return -1;
    const QRgb p = reinterpret_cast<const QRgb *>(m_image.constScanLine(y))[x];
    // Red 1, green 2 and blue 3 give 1 + 512 + 196608 = 197121; write() takes the same value apart
    // again with % 256 and / 256.
    return qint32(qRed(p) + 256 * qGreen(p) + 65536 * qBlue(p));
}

void WorkPicture::write(int x, int y, qint32 colour)
{
    if (x < 0 || y < 0 || x >= width() || y >= height())
        return;
    reinterpret_cast<QRgb *>(m_image.scanLine(y))[x] =
        qRgb(colour % 256, colour / 256 % 256, colour / 65536 % 256);
}
