#include "pictureloader.h"

#include "decoderclient.h"
#include "picturelimit.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <optional>

namespace
{

std::atomic_bool everythingHere = false;

// Missing, or something that is no regular file (a folder, a pipe, a device): neither is read.
// A pipe named like a picture would block its reader for as long as nobody writes to it.
std::optional<PictureLoader::Status> notAFile(const QString &path)
{
    if (path.isEmpty())
        return PictureLoader::Status::Missing;
    const QFileInfo info(path);
    if (!info.exists())
        return PictureLoader::Status::Missing;
    if (info.isDir())
        return PictureLoader::Status::Missing;
    if (!info.isFile())
        return PictureLoader::Status::NotAPicture;
    return std::nullopt;
}

} // namespace

void PictureLoader::decodeHere()
{
    everythingHere = true;
}

bool PictureLoader::readsHere(const QString &path)
{
    if (everythingHere)
        return true;
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(8);
    // A DIB with its file header is read by the program's own reader of its suffix.
    const bool bmp = head.startsWith("BM") && QFileInfo(path).suffix().toLower() != u"dib";
    return head.startsWith("\xff\xd8\xff") || head.startsWith("\x89PNG\r\n\x1a\n") || bmp;
}

PictureLoader::Result PictureLoader::load(const QString &path, QSize limit,
                                          const std::atomic_bool *cancel)
{
    Result r;
    if (const auto status = notAFile(path)) {
        r.status = *status;
        return r;
    }
    if (readsHere(path))
        return read(path, limit);
    const DecoderClient::Result decoded =
        DecoderClient::decode(path, limit, DecoderClient::Mode::Picture, cancel);
    r.pictureSize = decoded.pictureSize;
    switch (decoded.status) {
    case DecoderClient::Status::Ok:
        r.status = Status::Ok;
        r.image = decoded.image;
        if (!r.pictureSize.isValid())
            r.pictureSize = r.image.size();
        break;
    case DecoderClient::Status::Missing:
        r.status = Status::Missing;
        break;
    case DecoderClient::Status::NotAPicture:
    case DecoderClient::Status::Cancelled:
        r.status = Status::NotAPicture;
        break;
    case DecoderClient::Status::TooLarge:
    case DecoderClient::Status::Refused:
        // Beyond what the program decodes, by its header or by what decoding it took.
        r.status = Status::TooLarge;
        break;
    }
    return r;
}

PictureLoader::Result PictureLoader::read(const QString &path, QSize limit)
{
    Result r;
    if (const auto status = notAFile(path)) {
        r.status = *status;
        return r;
    }

    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(PictureLimit::readerAllocationLimit());
    QSize size = PictureLimit::claimedSize(reader);
    // A header that claims no pixels names no picture, whatever a reader would make of it.
    if (size.isValid() && size.isEmpty()) {
        r.status = Status::NotAPicture;
        return r;
    }
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        size.transpose();
    // What the decoder allocates: the whole picture, except that JPEG decodes straight at an
    // eighth of its size or more when a smaller size is asked for.
    QSize decoded = size;
    qint64 decodeLimit = PictureLimit::MaxPixels;
    if (limit.isValid() && size.isValid() &&
        (size.width() > limit.width() || size.height() > limit.height())) {
        QSize scaled = size.scaled(limit, Qt::KeepAspectRatio);
        if (reader.format() == "jpeg") {
            decoded = (scaled * 2)
                          .expandedTo(QSize((size.width() + 7) / 8, (size.height() + 7) / 8))
                          .boundedTo(size);
            decodeLimit = PictureLimit::MaxScaledPixels;
        }
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            scaled.transpose();
        reader.setScaledSize(scaled.expandedTo(QSize(1, 1)));
    }
    if (size.isValid() && !PictureLimit::allows(decoded, decodeLimit)) {
        r.status = Status::TooLarge;
        r.pictureSize = size;
        return r;
    }
    QImage image = reader.read();
    if (image.isNull()) {
        r.status = Status::NotAPicture;
        return r;
    }
    r.status = Status::Ok;
    r.pictureSize = size.isValid() ? size : image.size();
    r.image = std::move(image);
    return r;
}
