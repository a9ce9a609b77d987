/*
 * Finds the picture in an enhanced metafile by walking its records and keeping the bitmap with the
 * most pixels. largest steps from record to record by each record's length. For the
 * bitmap-carrying kinds it reads the offsets of the bitmap header and pixels, and keeps the
 * biggest bitmap whose parts lie inside its record. size and read first check the header record,
 * then call largest; read hands the two parts to DibReader::fromParts.
 */
#include "emfreader.h"

#include "bytereader.h"
#include "dibreader.h"

namespace
{

constexpr quint32 HeaderRecord = 1;
constexpr quint32 EndRecord = 0x0e;
constexpr quint32 Signature = 0x464d4520; // " EMF"

struct Bitmap {
    // info and bits are offsets from the start of the whole file; -1 with an invalid size means no
    // bitmap was found.
    qsizetype info = -1, infoBytes = 0, bits = -1, bitsBytes = 0;
    QSize size;
};

// Where a record keeps the offsets of its bitmap header and pixels; 0 for a record without.
int offsetsAt(quint32 type)
{
    switch (type) {
    case 0x4c: // EMR_BITBLT
    case 0x4d: // EMR_STRETCHBLT
    case 0x72: // EMR_ALPHABLEND
    case 0x74: // EMR_TRANSPARENTBLT
        return 84;
    case 0x50: // EMR_SETDIBITSTODEVICE
    case 0x51: // EMR_STRETCHDIBITS
        return 48;
    default:
        return 0;
    }
}

Bitmap largest(const QByteArray &bytes)
{
    const ByteReader in(bytes);
    Bitmap best;
    qsizetype at = 0;
    while (in.has(at, 8)) {
        const quint32 type = in.le32(at);
        const quint32 length = in.le32(at + 4);
        // A length under 8, not a multiple of 4, or running past the data ends the walk; bitmaps
        // found before it still count.
        if (length < 8 || length % 4 || !in.has(at, length))
            break;
        if (type == EndRecord)
            break;
        // The record must hold four 32-bit fields at offsets: header offset, header length, pixel
        // offset, pixel length.
        if (const int offsets = offsetsAt(type); offsets && length >= quint32(offsets) + 16) {
            Bitmap b;
            const quint32 info = in.le32(at + offsets), infoBytes = in.le32(at + offsets + 4);
            const quint32 bits = in.le32(at + offsets + 8), bitsBytes = in.le32(at + offsets + 12);
            // Both parts lie inside the record.
            if (infoBytes >= 12 && info <= length && infoBytes <= length - info && bits <= length &&
                bitsBytes <= length - bits) {
                b.info = at + info;
                b.infoBytes = infoBytes;
                b.bits = at + bits;
                b.bitsBytes = bitsBytes;
                b.size = DibReader::infoSize(bytes.mid(b.info, b.infoBytes));
                // Areas are compared in 64 bits; on a tie the earlier bitmap stays, since only a
                // strictly larger one replaces it.
                if (b.size.isValid() && !b.size.isEmpty() &&
                    (!best.size.isValid() || qint64(b.size.width()) * b.size.height() >
                                                 qint64(best.size.width()) * best.size.height()))
                    best = b;
            }
        }
        at += length;
    }
    return best;
}

} // namespace

bool EmfReader::recognises(const QByteArray &head)
{
    const ByteReader in(head);
    return in.le32(0) == HeaderRecord && in.le32(4) >= 88 && in.le32(40) == Signature &&
           !in.overrun();
}

QSize EmfReader::size(const QByteArray &bytes)
{
    if (!recognises(bytes))
        return {};
    return largest(bytes).size;
}

QImage EmfReader::read(const QByteArray &bytes, QSize wanted)
{
    if (!recognises(bytes))
        return {};
    const Bitmap b = largest(bytes);
    // An invalid size means no record held a usable bitmap.
    if (!b.size.isValid())
        return {};
    return DibReader::fromParts(bytes.mid(b.info, b.infoBytes), bytes.mid(b.bits, b.bitsBytes),
                                wanted);
}
