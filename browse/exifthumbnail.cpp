/*
 * Finds the thumbnail JPEG stored in a JPEG file's Exif block. ExifThumbnail::find walks the JPEG
 * segments of the file's head until it reaches an APP1 segment that begins with the Exif
 * signature. It hands the TIFF data after that signature to thumbnailOf, which uses Tiff to check
 * the header and follow the first directory's link to the second one. From that directory it takes
 * the offset, length and compression entries. Every read goes through Tiff's bounds-checked
 * accessors, so a truncated or damaged head yields an empty array, never a read past the end.
 */
#include "exifthumbnail.h"

#include <QtEndian>

namespace
{

// Reads the numbers of a TIFF structure in its byte order, every offset checked.
class Tiff
{
public:
    explicit Tiff(const QByteArray &data) : m_data(data) {}

    // Eight bytes are needed for the byte-order mark, the magic number and the first directory's
    // offset; "II" means little-endian and "MM" big-endian, and the magic 42 is read in the order
    // just chosen.
    bool open()
    {
        if (m_data.size() < 8)
            return false;
        if (m_data.startsWith("II"))
            m_little = true;
        else if (m_data.startsWith("MM"))
            m_little = false;
        else
            return false;
        quint32 magic = 0;
        return u16(2, &magic) && magic == 42;
    }

    bool u16(qsizetype at, quint32 *value) const
    {
        // Offsets come from the file's own claims, so both a negative offset and one running past
        // the end are refused rather than read.
        if (at < 0 || at + 2 > m_data.size())
            return false;
        const char *p = m_data.constData() + at;
        *value = m_little ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
        return true;
    }

    bool u32(qsizetype at, quint32 *value) const
    {
        if (at < 0 || at + 4 > m_data.size())
            return false;
        const char *p = m_data.constData() + at;
        *value = m_little ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
        return true;
    }

    // The value of a one-element SHORT or LONG entry, which sits in the entry itself.
    bool entryValue(qsizetype entry, quint32 *value) const
    {
        quint32 type = 0, count = 0;
        // An entry is 12 bytes: tag at +0, type at +2, count at +4 and the value at +8; only
        // single values are accepted.
        if (!u16(entry + 2, &type) || !u32(entry + 4, &count) || count != 1)
            return false;
        if (type == 3)
            return u16(entry + 8, value);
        if (type == 4)
            return u32(entry + 8, value);
        return false;
    }

    qsizetype size() const { return m_data.size(); }
    const QByteArray &data() const { return m_data; }

private:
    // Only a reference is kept, so a Tiff must not outlive the array it was built on.
    const QByteArray &m_data;
    bool m_little = true;
};

QByteArray thumbnailOf(const QByteArray &tiffData)
{
    Tiff tiff(tiffData);
    quint32 first = 0, count = 0, second = 0;
    // The first directory's offset sits at byte 4, and like every offset here it counts from the
    // start of tiffData.
    if (!tiff.open() || !tiff.u32(4, &first) || !tiff.u16(first, &count))
        return {};
    // The second directory describes the thumbnail; the first one's link names it.
    if (!tiff.u32(qsizetype(first) + 2 + qsizetype(count) * 12, &second) || second == 0 ||
        second == first || !tiff.u16(second, &count))
        return {};
    quint32 offset = 0, length = 0, compression = 6;
    bool haveOffset = false, haveLength = false;
    for (quint32 i = 0; i < count; ++i) {
        // Worked example: with the second directory at 200, entry 3 starts at 200 + 2 + 3 × 12 =
        // 238.
        const qsizetype entry = qsizetype(second) + 2 + qsizetype(i) * 12;
        quint32 tag = 0;
        if (!tiff.u16(entry, &tag))
            return {};
        if (tag == 0x0201)
            haveOffset = tiff.entryValue(entry, &offset);
        else if (tag == 0x0202)
            haveLength = tiff.entryValue(entry, &length);
        else if (tag == 0x0103)
            tiff.entryValue(entry, &compression);
    }
    // offset + length is summed in 64 bits so a huge claimed length cannot wrap; compression stays
    // 6 when the directory has no such entry.
    if (!haveOffset || !haveLength || compression != 6 || length < 4 ||
        qint64(offset) + qint64(length) > tiff.size())
        return {};
    const QByteArray jpeg = tiff.data().mid(offset, length);
    // The slice must itself begin with the JPEG start marker to count as a thumbnail.
    return jpeg.startsWith("\xff\xd8") ? jpeg : QByteArray();
}

} // namespace

QByteArray ExifThumbnail::find(const QByteArray &head)
{
    if (!head.startsWith("\xff\xd8"))
        return {};
    // Segments start right after the two-byte start marker; at + 4 bytes must be present to read a
    // marker and its length.
    qsizetype at = 2;
    while (at + 4 <= head.size()) {
        if (uchar(head.at(at)) != 0xff)
            return {};
        const uchar marker = uchar(head.at(at + 1));
        if (marker == 0xff) { // fill byte
            ++at;
            continue;
        }
        // The picture's data starts: no Exif block came before it.
        if (marker == 0xda || marker == 0xd9)
            return {};
        // The big-endian length counts its own two bytes: a length of 4096 means 4094 bytes of
        // payload starting at at + 4, and the next segment at at + 2 + 4096.
        const qsizetype length = qFromBigEndian<quint16>(head.constData() + at + 2);
        if (length < 2 || at + 2 + length > head.size())
            return {};
        if (marker == 0xe1) {
            const QByteArray block = head.mid(at + 4, length - 2);
            // An APP1 segment with some other signature is skipped, and the walk goes on.
            if (block.startsWith(QByteArray("Exif\0\0", 6)))
                return thumbnailOf(block.mid(6));
        }
        at += 2 + length;
    }
    return {};
}
