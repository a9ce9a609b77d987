/*
 * Builds files of several picture formats byte by byte in memory, from a size, a colour table and
 * a Pixel function giving each pixel's value. Small helpers append 16- and 32-bit values in either
 * byte order, ByteRun1 packs a row, and planesOf splits a row into bit planes for both ilbm() and
 * gem(). Each public function first writes its header, then walks the rows, packing them where the
 * format does, and returns one QByteArray. dib8() and emf() take their bitmaps from Qt's BMP
 * writer rather than building them here.
 */
#include "formatbytes.h"

#include "tests/support/picturefixtures.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QtEndian>
#include <algorithm>

namespace FormatBytes
{

namespace
{

void le16(QByteArray &b, quint32 v)
{
    // Low byte first; bits above 16 are dropped, so le16(b, 0x12345) appends 45 23.
    b.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
}
void le32(QByteArray &b, quint32 v)
{
    // Two halves, low first: 0x12345678 gives 78 56 34 12.
    le16(b, v & 0xffff);
    le16(b, v >> 16);
}
void be16(QByteArray &b, quint32 v)
{
    // High byte first: 0x1234 gives 12 34.
    b.append(char((v >> 8) & 0xff)).append(char(v & 0xff));
}
void be32(QByteArray &b, quint32 v)
{
    be16(b, v >> 16);
    be16(b, v & 0xffff);
}

// ByteRun1 / PackBits: runs of three or more equal bytes as runs, the rest as literals.
QByteArray byteRun1(const QByteArray &row)
{
    // For a row of A A A A B: a run of four gives char(1 - 4), that is 0xfd, then A; the B left
    // alone gives a literal header of 0 and then B. Runs and literals stop at 128 bytes so their
    // headers stay within -127 to 127.
    QByteArray out;
    int i = 0;
    const int n = int(row.size());
    while (i < n) {
        int run = 1;
        while (i + run < n && run < 128 && row[i + run] == row[i])
            ++run;
        if (run >= 3) {
            out += char(1 - run);
            out += row[i];
            i += run;
            continue;
        }
        int start = i, count = 0;
        while (i < n && count < 128) {
            // A literal stops where three equal bytes begin so they can go out as a run; pairs
            // stay in literals, where they cost no more.
            if (i + 2 < n && row[i] == row[i + 1] && row[i] == row[i + 2])
                break;
            ++i;
            ++count;
        }
        out += char(count - 1);
        out += row.mid(start, count);
    }
    return out;
}

// Bit planes of one row, each padded to the given number of bytes.
QByteArray planesOf(int y, int width, int planes, int planeBytes, const Pixel &pixel)
{
    // Bit p of each value goes to plane p, leftmost pixel in the high bit: x = 9 sets 0x40 in byte
    // 1 of each plane whose bit is set. Bits above planes are ignored and padding bytes stay zero.
    QByteArray row(planeBytes * planes, '\0');
    for (int x = 0; x < width; ++x) {
        const quint32 v = pixel(x, y);
        for (int p = 0; p < planes; ++p)
            if (v & (1u << p))
                row[p * planeBytes + (x >> 3)] =
                    char(row[p * planeBytes + (x >> 3)] | (0x80 >> (x & 7)));
    }
    return row;
}

} // namespace

QByteArray ilbm(const Ilbm &form, const Pixel &pixel)
{
    const int width = form.size.width(), height = form.size.height();
    // The BMHD fields in order: width, height, a 32-bit zero for the two origin words, plane
    // count, masking, compression, a pad byte, transparent colour, the two aspect bytes, and the
    // page size taken from the picture size.
    QByteArray bmhd;
    be16(bmhd, quint32(width));
    be16(bmhd, quint32(height));
    be32(bmhd, 0);
    bmhd += char(form.planes);
    bmhd += char(form.mask ? 1 : 0);
    bmhd += char(form.packed ? 1 : 0);
    bmhd += '\0';
    be16(bmhd, 0);
    bmhd += char(10);
    bmhd += char(11);
    be16(bmhd, quint32(width));
    be16(bmhd, quint32(height));
    QByteArray body;
    // Chunky rows are padded to an even length, so 17 pixels take 18 bytes; planar rows to whole
    // 16-bit words, so 19 pixels take (19 + 15) / 16 * 2 = 4 bytes a plane.
    const int planeBytes = form.chunky ? (width + 1) & ~1 : ((width + 15) / 16) * 2;
    for (int y = 0; y < height; ++y) {
        QByteArray row;
        if (form.chunky) {
            row = QByteArray(planeBytes, '\0');
            for (int x = 0; x < width; ++x)
                row[x] = char(pixel(x, y));
        } else {
            row = planesOf(y, width, form.planes, planeBytes, pixel);
            // The mask is one more plane, all set, after the colour planes.
            if (form.mask)
                row += QByteArray(planeBytes, char(0xff));
        }
        // Each row is packed on its own, mask included, so no run crosses a row.
        body += form.packed ? byteRun1(row) : row;
    }
    // The form type opens the data the FORM size covers, so it goes first in chunks.
    QByteArray chunks(form.chunky ? "PBM " : "ILBM");
    auto chunk = [&chunks](const char *id, const QByteArray &data) {
        chunks += id;
        be32(chunks, quint32(data.size()));
        chunks += data;
        // Odd-length chunks get a pad byte that their size field leaves out: one colour gives a
        // CMAP of 3 bytes and one pad.
        if (data.size() % 2)
            chunks += '\0';
    };
    chunk("BMHD", bmhd);
    // CAMG and CMAP are written only when asked for; BODY always is, and always last.
    if (form.viewMode) {
        QByteArray camg;
        be32(camg, form.viewMode);
        chunk("CAMG", camg);
    }
    if (!form.colours.isEmpty()) {
        QByteArray cmap;
        for (const QRgb c : form.colours)
            cmap += char(qRed(c)), cmap += char(qGreen(c)), cmap += char(qBlue(c));
        chunk("CMAP", cmap);
    }
    chunk("BODY", body);
    QByteArray out("FORM");
    // The FORM size counts everything after its own field: the form type and all chunks.
    be32(out, quint32(chunks.size()));
    return out + chunks;
}

QByteArray gem(QSize size, int planes, const QList<QRgb> &colours, const Pixel &pixel)
{
    const int width = size.width(), height = size.height();
    QByteArray b;
    // The header length in 16-bit words: 8 alone, and with a table 8 plus two for "XIMG", one for
    // the zero after it and three per colour, so 16 colours give 59.
    const int words = colours.isEmpty() ? 8 : 11 + 3 * int(colours.size());
    // The words in order: version, header length, planes, pattern length, the two pixel-size
    // words, width and height.
    be16(b, 1);
    be16(b, quint32(words));
    be16(b, quint32(planes));
    be16(b, 2);
    be16(b, 85);
    be16(b, 85);
    be16(b, quint32(width));
    be16(b, quint32(height));
    if (!colours.isEmpty()) {
        b += "XIMG";
        be16(b, 0);
        for (const QRgb c : colours) {
            // Samples scaled to thousandths and rounded down: 255 gives 1000 and 128 gives 501,
            // which is why reading them back may be one off.
            be16(b, quint32(qRed(c) * 1000 / 255));
            be16(b, quint32(qGreen(c) * 1000 / 255));
            be16(b, quint32(qBlue(c) * 1000 / 255));
        }
    }
    const int rowBytes = (width + 7) / 8;
    int y = 0;
    while (y < height) {
        const QByteArray line = planesOf(y, width, planes, rowBytes, pixel);
        int same = 1;
        // Following lines whose planes are the same as this one are counted, up to 255 since the
        // count is one byte; the line is then written once after 00 00 ff and the count, and y
        // skips past all of them.
        while (y + same < height && same < 255 &&
               planesOf(y + same, width, planes, rowBytes, pixel) == line)
            ++same;
        if (same > 1)
            b += QByteArray("\0\0\xff", 3) + char(same);
        // Each plane: solid runs where a byte is all clear or all set, bit strings elsewhere.
        for (int p = 0; p < planes; ++p) {
            const QByteArray plane = line.mid(p * rowBytes, rowBytes);
            int i = 0;
            while (i < rowBytes) {
                const char c = plane[i];
                // A run of all-clear or all-set bytes is one byte: the count, with 0x80 added for
                // set. The count is at least 1 and at most 127, so the byte is never the 0 that
                // opens a line repeat.
                if (c == 0 || c == char(0xff)) {
                    int n = 1;
                    while (i + n < rowBytes && n < 127 && plane[i + n] == c)
                        ++n;
                    b += char((c ? 0x80 : 0) | n);
                    i += n;
                } else {
                    int n = 1;
                    while (i + n < rowBytes && n < 255 && plane[i + n] != 0 &&
                           plane[i + n] != char(0xff))
                        ++n;
                    // 0x80 followed by a count marks bytes copied as they stand; a run of set
                    // bytes never has a count of zero, so the two cannot be confused. Each string
                    // ends before the next all-clear or all-set byte.
                    b += char(0x80);
                    b += char(n);
                    b += plane.mid(i, n);
                    i += n;
                }
            }
        }
        y += same;
    }
    return b;
}

QByteArray msp(QSize size, int version, const Pixel &pixel)
{
    const int width = size.width(), height = size.height();
    // The magic chooses the version; the ten words are width and height three times and four
    // zeros.
    QByteArray header(version == 1 ? "DanM" : "LinS");
    for (const int v : {width, height, width, height, width, height, 0, 0, 0, 0})
        le16(header, quint32(v));
    // XOR of all the 16-bit words so far, the magic's two included; with the 6 zero bytes after it
    // the header is 32 bytes.
    quint16 check = 0;
    for (int i = 0; i < header.size(); i += 2)
        check ^= qFromLittleEndian<quint16>(header.constData() + i);
    le16(header, check);
    header += QByteArray(6, '\0');
    const int rowBytes = (width + 7) / 8;
    QByteArray rows, map;
    for (int y = 0; y < height; ++y) {
        QByteArray row(rowBytes, '\0');
        // Any nonzero value sets the bit, leftmost pixel in the high bit.
        for (int x = 0; x < width; ++x)
            if (pixel(x, y))
                row[x >> 3] = char(row[x >> 3] | (0x80 >> (x & 7)));
        // Version 1 stores rows as they are, with no map.
        if (version == 1) {
            rows += row;
            continue;
        }
        // Runs of equal bytes as runs, the rest as literals.
        QByteArray coded;
        int i = 0;
        while (i < rowBytes) {
            int n = 1;
            while (i + n < rowBytes && n < 255 && row[i + n] == row[i])
                ++n;
            // Two or more equal bytes go as 00, count, byte; a single byte as 01 and the byte. A
            // row ff ff ff 00 gives 00 03 ff 01 00.
            if (n >= 2) {
                coded += char(0);
                coded += char(n);
                coded += row[i];
            } else {
                coded += char(1);
                coded += row[i];
            }
            i += n;
        }
        // The map holds each coded row's length, little endian, and goes between header and rows;
        // for version 1 it stays empty.
        le16(map, quint32(coded.size()));
        rows += coded;
    }
    return header + map + rows;
}

QByteArray pcPaint(QSize size, int planeInfo, int paletteKind, const QByteArray &palette,
                   const Pixel &pixel, bool packed)
{
    const int width = size.width(), height = size.height();
    QByteArray b;
    // The header fields before the palette; the 'M' lands at byte 12, after 2 + 2 + 2 + 4 bytes,
    // the plane info and the 0xff byte.
    le16(b, 0x1234);
    le16(b, quint32(width));
    le16(b, quint32(height));
    le32(b, 0);
    b += char(planeInfo);
    b += char(0xff);
    b += 'M';
    le16(b, quint32(paletteKind));
    le16(b, quint32(palette.size()));
    b += palette;
    // Rows bottom first.
    const int bits = planeInfo == 0x31 ? 1 : planeInfo;
    const int rowBytes = (width * bits + 7) / 8;
    QByteArray pixels;
    for (int plane = 0; plane < (planeInfo == 0x31 ? 4 : 1); ++plane)
        for (int y = height - 1; y >= 0; --y) {
            QByteArray row(rowBytes, '\0');
            for (int x = 0; x < width; ++x) {
                quint32 v = pixel(x, y);
                if (planeInfo == 0x31)
                    v = (v >> plane) & 1;
                const int perByte = 8 / bits;
                const int shift = 8 - bits * (x % perByte + 1);
                // The value is not masked to the bit width, so callers keep values within it.
                row[x / perByte] = char(row[x / perByte] | (v << shift));
            }
            pixels += row;
        }
    if (!packed) {
        // Unpacked, the block count is 0 and the rows follow as they are.
        le16(b, 0);
        return b + pixels;
    }
    // Each block is its packed length plus 5, its unpacked length, the marker, then the bytes.
    // Runs of four or more, and any byte equal to the marker, go as marker, count, byte; counts of
    // 256 or more as marker, 0, a 16-bit count, byte, so 300 equal bytes give a5 00 2c 01 and the
    // byte. Runs stop at 60000 so the count fits 16 bits.
    const char marker = char(0xa5);
    QList<QByteArray> blocks;
    QByteArray block;
    int unpacked = 0;
    int i = 0;
    auto close = [&] {
        QByteArray head;
        le16(head, quint32(block.size() + 5));
        le16(head, quint32(unpacked));
        head += marker;
        blocks << head + block;
        block.clear();
        unpacked = 0;
    };
    while (i < pixels.size()) {
        int n = 1;
        while (i + n < pixels.size() && n < 60000 && pixels[i + n] == pixels[i])
            ++n;
        if (n >= 4 || pixels[i] == marker) {
            block += marker;
            if (n < 256) {
                block += char(n);
            } else {
                block += char(0);
                le16(block, quint32(n));
            }
            block += pixels[i];
        } else {
            // Runs of two or three are written one byte at a time, so n must count only the byte
            // written.
            n = 1;
            block += pixels[i];
        }
        unpacked += n;
        i += n;
        // A block is closed once it passes 1000 bytes; the last, shorter one is closed after the
        // loop.
        if (block.size() > 1000)
            close();
    }
    if (!block.isEmpty())
        close();
    // The number of blocks comes before the blocks.
    le16(b, quint32(blocks.size()));
    for (const QByteArray &k : blocks)
        b += k;
    return b;
}

QByteArray dib8(QSize size, const QList<QRgb> &colours, const Pixel &pixel)
{
    // Qt's BMP writer does the layout; setPixel takes each value as an index into colours.
    QImage image(size, QImage::Format_Indexed8);
    image.setColorTable(colours);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, pixel(x, y));
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "bmp").write(image);
    // Dropping the 14-byte file header leaves the info header first, as a headerless DIB has it.
    return bmp.mid(14);
}

QByteArray emf(const QList<std::pair<QSize, QRgb>> &bitmaps)
{
    QByteArray records;
    int count = 0;
    // A drawing record without a bitmap: EMR_RECTANGLE.
    le32(records, 0x2b);
    le32(records, 24);
    for (const int v : {0, 0, 10, 10})
        le32(records, quint32(v));
    ++count;
    // Bitmaps alternate between the stretch record, with 80 bytes before the bitmap, and the
    // other, with 100, starting with stretch.
    bool stretch = true;
    for (const auto &[size, colour] : bitmaps) {
        QImage image(size, QImage::Format_RGB888);
        image.fill(colour);
        QByteArray bmp;
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "bmp").write(image);
        // offBits in the BMP file header says where the pixels begin; everything from byte 14 up
        // to it is the info header with any colour table.
        const quint32 offBits = qFromLittleEndian<quint32>(bmp.constData() + 10);
        const QByteArray info = bmp.mid(14, offBits - 14);
        const QByteArray bits = bmp.mid(offBits);
        const quint32 fixed = stretch ? 80 : 100;
        QByteArray r;
        le32(r, stretch ? 0x51 : 0x4c);
        // The record size covers the fixed part, the info and the pixels; the info sits at offset
        // fixed and the pixels at fixed plus its size.
        le32(r, fixed + quint32(info.size() + bits.size()));
        for (const int v : {0, 0, size.width() - 1, size.height() - 1})
            le32(r, quint32(v));
        if (stretch) {
            // With the 16-byte bounds this makes the pixel count land at byte 60 of a stretch
            // record, the field a reader test overwrites.
            for (const int v : {0, 0, 0, 0, size.width(), size.height()})
                le32(r, quint32(v));
            le32(r, fixed);
            le32(r, quint32(info.size()));
            le32(r, fixed + quint32(info.size()));
            le32(r, quint32(bits.size()));
            le32(r, 0);
            le32(r, 0x00cc0020);
            le32(r, quint32(size.width()));
            le32(r, quint32(size.height()));
        } else {
            for (const int v : {0, 0, size.width(), size.height()})
                le32(r, quint32(v));
            le32(r, 0x00cc0020);
            le32(r, 0);
            le32(r, 0);
            for (const int v : {1, 0, 0, 1, 0, 0}) // the source's transform, as floats
                le32(r, v ? 0x3f800000 : 0);
            le32(r, 0);
            le32(r, 0);
            le32(r, fixed);
            le32(r, quint32(info.size()));
            le32(r, fixed + quint32(info.size()));
            le32(r, quint32(bits.size()));
        }
        r += info + bits;
        records += r;
        ++count;
        stretch = !stretch;
    }
    // The closing record: 20 bytes, ending with its own size.
    le32(records, 0x0e);
    le32(records, 20);
    le32(records, 0);
    le32(records, 16);
    le32(records, 20);
    ++count;
    QByteArray head;
    le32(head, 1);
    // The header is a record of 88 bytes; its file size counts the records too, and the record
    // count count + 1 includes the header itself.
    le32(head, 88);
    for (const int v : {0, 0, 100, 100, 0, 0, 2600, 2600})
        le32(head, quint32(v));
    le32(head, 0x464d4520);
    le32(head, 0x10000);
    le32(head, 88 + quint32(records.size()));
    le32(head, quint32(count + 1));
    le16(head, 1);
    le16(head, 0);
    for (const int v : {0, 0, 0, 1024, 768, 320, 240})
        le32(head, quint32(v));
    return head + records;
}

QByteArray emptyWmf()
{
    // A single record of three words with function 0 and no drawing before it.
    QByteArray records;
    le32(records, 3);
    le16(records, 0);
    return PictureFixtures::wmfFile(records, 0, QSize(16, 8));
}

} // namespace FormatBytes
