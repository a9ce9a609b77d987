#include "pictureresponse.h"

#include "imaging/pictureloader.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

namespace velisto::desktophost
{

namespace
{

// Formats Chromium decodes itself: when the file is no larger than asked for, its own bytes are
// the cheapest answer (and keep a GIF's animation).
QByteArray passThroughType(const QByteArray &format)
{
    if (format == "jpeg" || format == "jpg")
        return QByteArrayLiteral("image/jpeg");
    if (format == "png")
        return QByteArrayLiteral("image/png");
    if (format == "gif")
        return QByteArrayLiteral("image/gif");
    if (format == "webp")
        return QByteArrayLiteral("image/webp");
    return {};
}

} // namespace

PictureResponse PictureResponse::make(const QString &path, QSize box)
{
    PictureResponse r;
    const QFileInfo info(path);
    if (!info.isFile())
        return r;

    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead()) {
        r.m_status = Status::NotAPicture;
        return r;
    }
    const QSize size = reader.size();
    const QByteArray format = reader.format().toLower();
    const bool scalesWhileDecoding = reader.supportsOption(QImageIOHandler::ScaledSize);
    if (size.isValid() && !scalesWhileDecoding &&
        qint64(size.width()) * size.height() * 4 > MaxDecodedBytes) {
        r.m_status = Status::TooLarge;
        return r;
    }

    const QByteArray passType = passThroughType(format);
    const bool fits =
        size.isValid() &&
        (!box.isValid() || (size.width() <= box.width() && size.height() <= box.height()));
    // An animated GIF keeps its frames only as its own file.
    const bool animated = format == "gif" && reader.supportsAnimation() && reader.imageCount() != 1;
    if (!passType.isEmpty() && (fits || animated) && info.size() <= MaxPassedBytes &&
        qint64(size.width()) * size.height() * 4 <= MaxDecodedBytes) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) {
            r.m_body = f.readAll();
            r.m_contentType = passType;
            r.m_status = Status::Ok;
            return r;
        }
    }

    const PictureLoader::Result loaded = PictureLoader::load(path, box);
    if (loaded.status == PictureLoader::Status::Missing)
        return r;
    if (loaded.status != PictureLoader::Status::Ok || loaded.image.isNull()) {
        r.m_status = Status::NotAPicture;
        return r;
    }
    QImage image = loaded.image;
    // Some decoders ignore the size asked for; the answer is never larger than the area.
    if (box.isValid() && (image.width() > box.width() || image.height() > box.height()))
        image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);

    QBuffer buffer(&r.m_body);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(80); // a light zlib level: quick to write, nothing lost
    if (!writer.write(image)) {
        r.m_body.clear();
        r.m_status = Status::NotAPicture;
        return r;
    }
    r.m_contentType = QByteArrayLiteral("image/png");
    r.m_status = Status::Ok;
    return r;
}

} // namespace velisto::desktophost
