#include "thumbnailmaker.h"

#include "exifthumbnail.h"
#include "imaging/picturelimit.h"
#include "imaging/pictureloader.h"
#include "lists/addrule.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>
#include <QTransform>
#include <cmath>

namespace
{

// An Exif preview is a few hundred pixels wide at most; anything claiming more is refused.
constexpr qint64 MaxExifPixels = 2048 * 2048;

// The turn and mirroring a JPEG's orientation asks for, as Qt's reader applies them.
QImage oriented(QImage image, QImageIOHandler::Transformations t)
{
    if (t & (QImageIOHandler::TransformationMirror | QImageIOHandler::TransformationFlip))
        image = image.mirrored(t & QImageIOHandler::TransformationMirror,
                               t & QImageIOHandler::TransformationFlip);
    if (t & QImageIOHandler::TransformationRotate90)
        image = image.transformed(QTransform().rotate(90));
    return image;
}

QSize fitted(QSize size, int pixels)
{
    if (size.width() <= pixels && size.height() <= pixels)
        return size;
    return size.scaled(pixels, pixels, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

// The picture's Exif preview scaled to the thumbnail, when it is at least that large and shows
// the same picture (no bars added to fit another aspect).
QImage fromExif(const QString &path, int pixels, QSize *pictureSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = file.read(ExifThumbnail::HeadBytes);
    if (!head.startsWith("\xff\xd8\xff"))
        return {};
    QByteArray jpeg = ExifThumbnail::find(head);
    if (jpeg.isEmpty())
        return {};

    file.seek(0);
    QImageReader picture(&file, "jpeg");
    QSize size = picture.size();
    const QImageIOHandler::Transformations turn = picture.transformation();
    if (size.isEmpty())
        return {};
    if (turn & QImageIOHandler::TransformationRotate90)
        size.transpose();
    const QSize wanted = fitted(size, pixels);
    if (wanted == size)
        return {};

    QBuffer buffer(&jpeg);
    QImageReader reader(&buffer, "jpeg");
    reader.setAutoTransform(false);
    if (!PictureLimit::allows(reader.size(), MaxExifPixels))
        return {};
    QImage image = oriented(reader.read(), turn);
    if (image.isNull() || image.width() < wanted.width() || image.height() < wanted.height())
        return {};
    const double pictureAspect = double(size.width()) / size.height();
    const double aspect = double(image.width()) / image.height();
    if (std::abs(aspect - pictureAspect) > pictureAspect * 0.02)
        return {};
    *pictureSize = size;
    return image.size() == wanted
               ? image
               : image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

ThumbnailMaker::Result ThumbnailMaker::make(const QString &path, int pixels)
{
    Result r;
    // A pipe or a device named like a picture would block the open.
    if (pixels < 1 || !QFileInfo(path).isFile())
        return r;
    r.image = fromExif(path, pixels, &r.pictureSize);
    if (!r.image.isNull()) {
        r.ok = true;
        r.fromExif = true;
        return r;
    }
    PictureLoader::Result loaded = PictureLoader::load(path, QSize(pixels, pixels));
    if (loaded.status != PictureLoader::Status::Ok)
        return r;
    const QSize wanted = fitted(loaded.image.size(), pixels);
    r.image = loaded.image.size() == wanted
                  ? std::move(loaded.image)
                  : loaded.image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    r.pictureSize = loaded.pictureSize;
    r.ok = !r.image.isNull();
    return r;
}

bool ThumbnailMaker::isPicture(const QString &path)
{
    // The picture kinds the static wallpaper list takes, in any case; its pages are no pictures.
    static const QSet<QString> kinds = [] {
        QStringList list = AddRule::extensions(ListKind::Static);
        list.removeAll(QStringLiteral("htm"));
        return QSet<QString>(list.cbegin(), list.cend());
    }();
    return kinds.contains(QFileInfo(path).suffix().toLower());
}
