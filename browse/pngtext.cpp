/*
 * Adds tEXt chunks to a PNG and reads its text chunks back. withText copies the signature and
 * header chunk, appends one tEXt chunk per entry, then appends the rest of the file unchanged.
 * read walks the chunks up to IEND and keeps the first text for each key from tEXt, zTXt and iTXt
 * chunks, inflating compressed text of at most maxText bytes.
 */
#include "pngtext.h"

#include <QtEndian>
#include <zlib.h>

namespace
{

const QByteArray Signature("\x89PNG\r\n\x1a\n", 8);

quint32 bigEndian(const QByteArray &data, qsizetype at)
{
    return qFromBigEndian<quint32>(data.constData() + at);
}

void appendChunk(QByteArray &out, const char *type, const QByteArray &data)
{
    char length[4];
    qToBigEndian<quint32>(quint32(data.size()), length);
    out.append(length, 4);
    const qsizetype start = out.size();
    out.append(type, 4);
    out.append(data);
    // The CRC covers the type and the data but not the length, as the PNG standard specifies,
    // which is why start is taken after the length.
    const uLong crc =
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef *>(out.constData() + start),
              uInt(out.size() - start));
    char sum[4];
    qToBigEndian<quint32>(quint32(crc), sum);
    out.append(sum, 4);
}

// A zlib stream inflated into at most maxOut bytes; false when it is broken or longer.
bool inflateBounded(const QByteArray &in, qsizetype maxOut, QByteArray *out)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return false;
    // The buffer is one byte more than allowed, so a longer text either runs out of room before
    // the stream ends or ends past maxOut. With maxOut 4, a 5-byte text fills all 5 bytes and is
    // refused.
    out->resize(maxOut + 1);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef *>(out->data());
    z.avail_out = uInt(out->size());
    const int status = inflate(&z, Z_FINISH);
    const qsizetype produced = out->size() - z.avail_out;
    inflateEnd(&z);
    if (status != Z_STREAM_END || produced > maxOut)
        return false;
    out->truncate(produced);
    return true;
}

} // namespace

QByteArray PngText::withText(const QByteArray &png, const Entries &entries)
{
    // The header chunk comes first and is 13 bytes long: signature, length, type, data, CRC.
    constexpr qsizetype HeaderEnd = 8 + 4 + 4 + 13 + 4;
    // The header chunk must directly follow the signature, with its type at bytes 12 to 15;
    // HeaderEnd works out to 33.
    if (!png.startsWith(Signature) || png.size() < HeaderEnd || png.mid(12, 4) != "IHDR")
        return {};
    QByteArray out = png.left(HeaderEnd);
    for (const auto &[key, value] : entries) {
        QByteArray data = key;
        data.append('\0');
        data.append(value);
        appendChunk(out, "tEXt", data);
    }
    out.append(png.mid(HeaderEnd));
    return out;
}

bool PngText::read(const QByteArray &png, QMap<QByteArray, QByteArray> *texts, qsizetype maxText)
{
    texts->clear();
    if (!png.startsWith(Signature))
        return false;
    qsizetype at = Signature.size();
    while (at < png.size()) {
        // A file that ends inside a chunk tells nothing, not even the texts before.
        if (png.size() - at < 12 || bigEndian(png, at) > quint32(png.size() - at - 12)) {
            texts->clear();
            return false;
        }
        const quint32 length = bigEndian(png, at);
        const QByteArray type = png.mid(at + 4, 4);
        const QByteArray data = png.mid(at + 8, length);
        at += 12 + qsizetype(length);
        // Nothing after the end chunk is read.
        if (type == "IEND")
            break;
        const qsizetype nul = data.indexOf('\0');
        // Chunks without a NUL, or with an empty key, carry no text.
        if (nul < 1 || (type != "tEXt" && type != "zTXt" && type != "iTXt"))
            continue;
        const QByteArray key = data.left(nul);
        // The first chunk with a given key wins; later ones are skipped.
        if (texts->contains(key))
            continue;
        if (type == "tEXt") {
            texts->insert(key, data.mid(nul + 1));
        } else if (type == "zTXt") {
            // Key, NUL, method 0, then the deflated text.
            QByteArray text;
            if (data.size() > nul + 1 && data.at(nul + 1) == 0 &&
                inflateBounded(data.mid(nul + 2), maxText, &text))
                texts->insert(key, text);
        } else {
            // Key, NUL, compressed flag, method, language tag, NUL, translated key, NUL, text.
            if (data.size() < nul + 3)
                continue;
            const bool compressed = data.at(nul + 1) != 0;
            const qsizetype language = data.indexOf('\0', nul + 3);
            const qsizetype translated = language < 0 ? -1 : data.indexOf('\0', language + 1);
            // The chunk is skipped unless both NULs are present.
            if (translated < 0)
                continue;
            QByteArray text = data.mid(translated + 1);
            if (compressed && (data.at(nul + 2) != 0 || !inflateBounded(text, maxText, &text)))
                continue;
            texts->insert(key, text);
        }
    }
    return true;
}
