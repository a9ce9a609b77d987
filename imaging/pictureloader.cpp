#include "pictureloader.h"

#include "picturelimit.h"

#include <QFileInfo>
#include <QImageReader>

PictureLoader::Result PictureLoader::load(const QString &path, QSize limit)
{
    Result r;
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || info.isDir())
        return r;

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
