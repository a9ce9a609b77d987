#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QImageReader>
#include <QSize>
#include <QtGlobal>

// The largest picture the program decodes, for every reader alike. A picture is refused by the
// size its header claims, before anything is allocated for it: a file of a few bytes can claim
// billions of pixels, and the readers would otherwise reserve them before finding the data
// missing. The limit keeps the largest camera photos (about 100 megapixels) readable.
class PictureLimit
{
public:
    static constexpr qint64 MaxPixels = 120'000'000;

    // A decoder that reads straight at a reduced size (JPEG at down to an eighth) for a preview
    // allocates only that size, and may do so for pictures larger than the limit; a quarter of
    // the limit is what such a decode may take.
    static constexpr qint64 MaxScaledPixels = MaxPixels / 4;

    static constexpr bool allows(QSize size, qint64 limit = MaxPixels)
    {
        return size.width() > 0 && size.height() > 0 &&
               qint64(size.width()) * size.height() <= limit;
    }

    // The size the file's header claims, or an invalid size when the reader cannot tell. Qt's
    // GIF reader tells the size of a frame, yet allocates the whole logical screen first.
    static QSize claimedSize(QImageReader &reader)
    {
        const QSize size = reader.size();
        QIODevice *device = reader.device();
        if (!device || device->isSequential())
            return size;
        if (!device->isOpen() && !device->open(QIODevice::ReadOnly))
            return size;
        const qint64 at = device->pos();
        if (!device->seek(0))
            return size;
        const QByteArray head = device->read(10);
        device->seek(at);
        if (head.size() < 10 || !(head.startsWith("GIF87a") || head.startsWith("GIF89a")))
            return size;
        auto word = [&head](int i) { return int(uchar(head[i])) | int(uchar(head[i + 1])) << 8; };
        const QSize screen(word(6), word(8));
        if (screen.isEmpty())
            return size;
        return size.isValid() ? size.expandedTo(screen) : screen;
    }

    // The same limit in the terms of QImageReader::setAllocationLimit: megabytes of a picture of
    // four bytes a pixel. It guards the readers that cannot tell a size before decoding.
    static constexpr int readerAllocationLimit()
    {
        return int((MaxPixels * 4 + (1 << 20) - 1) >> 20);
    }
};
