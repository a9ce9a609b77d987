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
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        size.transpose();
    if (size.isValid() && !PictureLimit::allows(size)) {
        r.status = Status::TooLarge;
        r.pictureSize = size;
        return r;
    }
    if (limit.isValid() && size.isValid() &&
        (size.width() > limit.width() || size.height() > limit.height())) {
        // JPEG decodes at 1/2, 1/4 or 1/8 directly when asked for a smaller size.
        QSize scaled = size.scaled(limit, Qt::KeepAspectRatio);
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            scaled.transpose();
        reader.setScaledSize(scaled.expandedTo(QSize(1, 1)));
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
