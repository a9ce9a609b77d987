#include "pngchunks.h"

#include <QByteArray>
#include <QIODevice>

bool PngChunks::claimMoreThanTheFileHolds(QIODevice *device)
{
    if (!device || !device->isOpen() || !device->isReadable() || device->isSequential())
        return false;
    if (device->peek(8) != QByteArray("\x89PNG\r\n\x1A\n", 8))
        return false;
    const qint64 start = device->pos();
    const qint64 end = device->size();
    bool claimsMore = false;
    // Only the eight bytes of each chunk's length and type are read.
    for (qint64 at = start + 8; at + 8 <= end;) {
        if (!device->seek(at))
            break;
        const QByteArray head = device->read(8);
        if (head.size() < 8)
            break;
        const auto *b = reinterpret_cast<const uchar *>(head.constData());
        const qint64 length = qint64(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3];
        // Picture data is read a piece at a time, so a file cut short there (a download that
        // broke off) still tells its size; every other chunk is reserved whole.
        if (length > end - at - 12) {
            claimsMore = head.mid(4) != "IDAT";
            break;
        }
        if (head.mid(4) == "IEND")
            break;
        at += 12 + length;
    }
    device->seek(start);
    return claimsMore;
}
