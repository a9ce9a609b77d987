/*
 * Builds small in-memory files whose headers claim a picture of a given size while holding very
 * little data, plus a sparse file, a named pipe and a way to unblock a reader of that pipe. Four
 * anonymous helpers append 16- and 32-bit integers in big- or little-endian order, and the format
 * builders stack them into headers and short bodies. sparse and fifo create on the file system and
 * give back the path, or an empty string when creating fails.
 */
#include "hostilefiles.h"

#include "tests/support/picturefixtures.h"

#include <QFile>
#include <QtEndian>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Keeps only the low 16 bits of v, high byte first; be32 writes the high half and then the low
// half, so 0x00010002 becomes 00 01 00 02.
void be16(QByteArray &b, int v)
{
    b += char((v >> 8) & 0xff);
    b += char(v & 0xff);
}

void be32(QByteArray &b, quint32 v)
{
    be16(b, int(v >> 16));
    be16(b, int(v & 0xffff));
}

// The little-endian twin of be16: 0x1234 is written 34 12, and le32 writes the low half first.
void le16(QByteArray &b, int v)
{
    b += char(v & 0xff);
    b += char((v >> 8) & 0xff);
}

void le32(QByteArray &b, quint32 v)
{
    le16(b, int(v & 0xffff));
    le16(b, int(v >> 16));
}

} // namespace

QByteArray HostileFiles::gemClaiming(QSize size)
{
    QByteArray b;
    // Eight big-endian words make a 16-byte header whose last two words are the claimed width and
    // height.
    for (const int v : {1, 8, 1, 1, 85, 85, size.width(), size.height()})
        be16(b, v);
    // Bytes in a row at one bit a pixel, rounded up: width 10000 gives 1250.
    const int rowBytes = (size.width() + 7) / 8;
    // One group covers 255 rows, so height 12000 needs 48 groups, not 12000 rows.
    for (int y = 0; y < size.height(); y += 255) {
        // The next row 255 times, made of all-set runs.
        b += QByteArray("\0\0\xff\xff", 4);
        // Each byte covers at most 127 row bytes: 1250 bytes take ten of them (nine of 127, one of
        // 107), so a group is 14 bytes and the whole file about 688.
        for (int left = rowBytes; left > 0; left -= 127)
            b += char(0x80 | qMin(127, left));
    }
    return b;
}

QByteArray HostileFiles::dibClaiming(QSize size)
{
    QByteArray b;
    // The width and height are written as given, cast to unsigned, into the 40-byte little-endian
    // header.
    le32(b, 40);
    le32(b, quint32(size.width()));
    le32(b, quint32(size.height()));
    le16(b, 1);
    le16(b, 24);
    for (const quint32 v : {0u, 0u, 2835u, 2835u, 0u, 0u})
        le32(b, v);
    // Only 64 bytes of pixels follow, a tiny part of what the claimed size needs at 24 bits a
    // pixel.
    b += QByteArray(64, '\x80');
    return b;
}

QByteArray HostileFiles::ilbmClaiming(QSize size)
{
    QByteArray header;
    be16(header, size.width());
    be16(header, size.height());
    be32(header, 0);
    header += QByteArray("\x18\x00\x01\x00", 4); // 24 planes, no mask, ByteRun1
    be16(header, 0);
    header += QByteArray("\x01\x01", 2);
    be16(header, size.width());
    be16(header, size.height());
    // Each row: its planes' bytes in runs of 128 equal bytes.
    const int stored = ((size.width() + 15) / 16) * 2 * 24;
    QByteArray body;
    // Only eight rows are written; 30000 bytes at 128 a pair take 235 pairs a row.
    for (int y = 0; y < 8; ++y)
        for (int left = stored; left > 0; left -= 128)
            body += QByteArray("\x81\x55", 2);
    // Each chunk's size follows its name and precedes its data; the outer FORM size counts
    // everything after it, the ILBM name included.
    QByteArray form("ILBM");
    form += "BMHD";
    be32(form, quint32(header.size()));
    form += header;
    form += "BODY";
    be32(form, quint32(body.size()));
    form += body;
    QByteArray b("FORM");
    be32(b, quint32(form.size()));
    return b + form;
}

QByteArray HostileFiles::wmfEllipses(int count)
{
    QByteArray records;
    // Each record is 14 bytes, matching the seven 16-bit words its size field states; the modulo
    // terms make neighbouring ellipses differ while keeping every value between 0 and 3000.
    for (int i = 0; i < count; ++i) {
        le32(records, 7);
        le16(records, 0x0418);
        for (const int v : {3000 - i % 1000, 3000 - i % 997, i % 1000, i % 991})
            le16(records, v);
    }
    // A three-word record of function 0 closes the list before it is wrapped in a 3000 × 3000
    // frame.
    le32(records, 3);
    le16(records, 0);
    return PictureFixtures::wmfFile(records, 0, QSize(3000, 3000));
}

QString HostileFiles::sparse(const QString &folder, const QString &name, qint64 megabytes)
{
    const QString path = folder + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    // Eight bytes at the start, then resize pads with zeros to megabytes × 1 MiB, which the file
    // system can keep as a hole; 1000 gives 1048576000 bytes.
    file.write(QByteArray("\x01\x00\x01\x00\x00\x00\x02\x00", 8));
    file.resize(megabytes << 20);
    return path;
}

QString HostileFiles::fifo(const QString &folder, const QString &name)
{
    const QString path = folder + QLatin1Char('/') + name;
    // mkfifo fails when the name already exists, and the caller then gets an empty string.
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
}

void HostileFiles::release(const QString &fifo)
{
    // Opening the write end without blocking lets a reader stuck opening the read end go on, and
    // closing it at once gives that reader end of file; with no reader waiting, the open fails and
    // nothing else happens.
    const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0)
        ::close(fd);
}
