/*
 * Checks PngText against PNG files assembled byte by byte. chunk, deflated and png build a minimal
 * 1 x 1 grey picture around any text chunks. read must pull keys and values out of tEXt, zTXt and
 * iTXt chunks within a size bound and refuse damaged files. withText must insert tEXt chunks right
 * after the header while keeping every CRC valid.
 */
#include "browse/pngtext.h"
#include "thumbnailfixtures.h"

#include <QtEndian>
#include <gtest/gtest.h>
#include <zlib.h>

using namespace ThumbnailFixtures;

namespace
{

// PNG chunks written from the layout: length, type, data, CRC of type and data.
QByteArray chunk(const char *type, const QByteArray &data)
{
    QByteArray out(4, '\0');
    // The length counts only the data, and the CRC covers the type and data but not the length.
    qToBigEndian<quint32>(quint32(data.size()), out.data());
    const QByteArray body = QByteArray(type, 4) + data;
    out += body;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(
        quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))),
        crc.data());
    return out + crc;
}

QByteArray deflated(const QByteArray &text)
{
    // compressBound gives the worst-case size, and the buffer is cut to what compress actually
    // wrote.
    QByteArray out(int(compressBound(uLong(text.size()))), '\0');
    uLongf length = uLongf(out.size());
    compress(reinterpret_cast<Bytef *>(out.data()), &length,
             reinterpret_cast<const Bytef *>(text.constData()), uLong(text.size()));
    out.truncate(qsizetype(length));
    return out;
}

// A 1 x 1 grey PNG with the given chunks between its header and its pixels.
QByteArray png(const QByteArray &texts)
{
    QByteArray header(13, '\0');
    // Width and height are 1, and the remaining header bytes stay zero for the standard methods
    // and no interlace.
    qToBigEndian<quint32>(1, header.data());
    qToBigEndian<quint32>(1, header.data() + 4);
    header[8] = 8; // bit depth; colour type 0 (grey)
    // The IDAT holds two zero bytes: the filter byte of the single scanline and its one grey
    // pixel.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + texts +
           chunk("IDAT", deflated(QByteArray(2, '\0'))) + chunk("IEND", {});
}

} // namespace

TEST(PngText, ReadsPlainDeflatedAndInternationalTexts)
{
    const QByteArray uri = "file:///home/someone/Pictures/a%20b.jpg";
    struct Case {
        const char *what;
        QByteArray chunks;
        QByteArray value; // of Thumb::URI; null when none is read
    };
    // iTXt puts a compression flag, a method, a language tag and a translated keyword between the
    // key and the text. The deflated case sets the flag to 1 with the language en.
    const Case cases[] = {
        {"tEXt", chunk("tEXt", QByteArray("Thumb::URI\0", 11) + uri), uri},
        {"zTXt", chunk("zTXt", QByteArray("Thumb::URI\0\0", 12) + deflated(uri)), uri},
        {"iTXt", chunk("iTXt", QByteArray("Thumb::URI\0\0\0\0\0", 15) + uri), uri},
        {"iTXt deflated", chunk("iTXt", QByteArray("Thumb::URI\0\1\0en\0\0", 17) + deflated(uri)),
         uri},
        {"the first of a key wins",
         chunk("tEXt", QByteArray("Thumb::URI\0", 11) + uri) +
             chunk("tEXt", QByteArray("Thumb::URI\0other", 16)),
         uri},
        {"zTXt of an unknown method",
         chunk("zTXt", QByteArray("Thumb::URI\0\1", 12) + deflated(uri)), QByteArray()},
        {"zTXt broken", chunk("zTXt", QByteArray("Thumb::URI\0\0", 12) + "garbage"), QByteArray()},
        {"zTXt longer than the bound",
         chunk("zTXt", QByteArray("Thumb::URI\0\0", 12) + deflated(QByteArray(100000, 'a'))),
         QByteArray()},
        {"no key", chunk("tEXt", QByteArray("\0value", 6)), QByteArray()},
    };
    for (const Case &c : cases) {
        QMap<QByteArray, QByteArray> texts;
        // read succeeds on every file even when the key is dropped. The bound of 4096 is what the
        // 100000-byte inflated text exceeds.
        ASSERT_TRUE(PngText::read(png(c.chunks), &texts, 4096)) << c.what;
        EXPECT_EQ(texts.value("Thumb::URI"), c.value) << c.what;
    }
}

TEST(PngText, RefusesFilesThatAreNoPngOrEndInsideAChunk)
{
    QMap<QByteArray, QByteArray> texts;
    const QByteArray good = png(chunk("tEXt", QByteArray("Software\0Velisto", 16)));
    EXPECT_TRUE(PngText::read(good, &texts));
    EXPECT_EQ(texts.value("Software"), "Velisto");
    // A chunk that claims more than the file holds, as a hostile file would.
    QByteArray claims = good;
    // The signature takes 8 bytes and the IHDR chunk 25 (4 length, 4 type, 13 data, 4 CRC), so
    // offset 33 is the tEXt chunk's length field.
    qToBigEndian<quint32>(0x7fffffff, claims.data() + 8 + 25);
    for (const QByteArray &bad : {QByteArray("not a png"), good.left(good.size() - 6), claims}) {
        EXPECT_FALSE(PngText::read(bad, &texts));
        // A failed read leaves the map empty, even though the earlier read had filled it.
        EXPECT_TRUE(texts.isEmpty());
    }
}

TEST(PngText, WrittenTextsStandAfterTheHeaderAndTheFileStaysValid)
{
    const QByteArray before = png({});
    const QByteArray after =
        PngText::withText(before, {{"Thumb::URI", "file:///x.jpg"}, {"Thumb::MTime", "12"}});
    const QList<Chunk> chunks = pngChunks(after);
    // The five chunks are IHDR, the two new tEXt chunks, IDAT and IEND.
    ASSERT_EQ(chunks.size(), 5);
    EXPECT_EQ(chunks.at(0).type, "IHDR");
    EXPECT_EQ(chunks.at(1).type, "tEXt");
    EXPECT_EQ(chunks.at(1).data, QByteArray("Thumb::URI\0file:///x.jpg", 24));
    // The literal is split so that the \0 and the 12 after it are not read as one octal escape.
    EXPECT_EQ(chunks.at(2).data, QByteArray("Thumb::MTime\0"
                                            "12",
                                            15));
    for (const Chunk &c : chunks)
        EXPECT_TRUE(c.crcOk) << c.type.constData();
    // Qt's PNG reader still accepts the result.
    EXPECT_FALSE(QImage::fromData(after, "png").isNull());
    // Input that is not a PNG yields an empty array.
    EXPECT_TRUE(PngText::withText("no png", {{"a", "b"}}).isEmpty());
}
