/*
 * Decodes black-and-white Microsoft Paint pictures into a one-bit image. The 32-byte header starts
 * with DanM (version 1) or LinS (version 2), and the little-endian width and height sit at offsets
 * 4 and 6. Version 1 rows follow the header plainly. Version 2 has a table of 16-bit row lengths
 * and then run-length coded rows.
 */
#include "mspreader.h"

#include "bytereader.h"
#include "pictureallocation.h"
#include "reducedpicture.h"

#include <algorithm>

namespace
{

constexpr int HeaderBytes = 32;

bool isVersion2(const ByteReader &in)
{
    return in.matches(0, "LinS", 4);
}

} // namespace

bool MspReader::recognises(const QByteArray &head)
{
    const ByteReader in(head);
    // The whole 32-byte header must be present.
    return in.size() >= HeaderBytes && (in.matches(0, "DanM", 4) || in.matches(0, "LinS", 4));
}

QSize MspReader::size(const QByteArray &bytes)
{
    if (!recognises(bytes))
        return {};
    const ByteReader in(bytes);
    return QSize(int(in.le16(4)), int(in.le16(6)));
}

QImage MspReader::read(const QByteArray &bytes, QSize wanted)
{
    const QSize size = MspReader::size(bytes);
    if (!size.isValid() || !PictureAllocation::allows(size))
        return {};
    ReducedPicture image(size, wanted, QImage::Format_Mono);
    if (image.isNull())
        return {};
    // A set bit is white.
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // Index 1 is white, so undecoded rows and row tails stay white.
    image.fill(1);

    const ByteReader in(bytes);
    const int rowBytes = (size.width() + 7) / 8;
    int rows = 0;
    if (!isVersion2(in)) {
        for (; rows < size.height(); ++rows) {
            // Rows are contiguous after the header; reading stops at the first incomplete row.
            const qsizetype at = HeaderBytes + qsizetype(rows) * rowBytes;
            if (!in.has(at, rowBytes))
                break;
            std::copy_n(in.at(at), rowBytes, image.row(rows));
            image.done(rows);
        }
        return image.take(rows > 0);
    }

    // Version 2: a table of each row's stored length, then the rows.
    const qsizetype table = HeaderBytes;
    // Rows follow the length table; for example, 100 rows start at 32 + 200 = 232.
    qsizetype at = table + 2 * qsizetype(size.height());
    if (!in.has(table, 2 * qsizetype(size.height())))
        return {};
    for (; rows < size.height(); ++rows) {
        const qsizetype end = at + in.le16(table + 2 * rows);
        if (end > in.size())
            break;
        uchar *out = image.row(rows);
        int filled = 0;
        while (at < end && filled < rowBytes) {
            const int type = int(in.u8(at++));
            // Type 0 is a count and then a value to repeat. Any other type is the number of
            // literal bytes that follow, clipped to the row and to the row's stored end.
            if (type == 0) {
                const int count = int(in.u8(at));
                const uchar value = uchar(in.u8(at + 1));
                at += 2;
                const int fit = std::min(count, rowBytes - filled);
                std::fill_n(out + filled, fit, value);
                filled += fit;
            } else {
                const int fit =
                    int(std::min<qsizetype>({qsizetype(type), qsizetype(rowBytes - filled),
                                             std::max<qsizetype>(0, end - at)}));
                std::copy_n(in.at(at), fit, out + filled);
                filled += fit;
                at += type;
            }
        }
        image.done(rows);
        at = end;
    }
    return image.take(rows > 0);
}
