/*
 * Serves skin pictures from one per-process cache keyed by name. setFolder empties the cache only
 * when the folder really changes, so pictures are read again from the new place. Each picture is
 * read once and converted to ARGB32. A failed read is cached as a null image as well, so it is not
 * retried until the folder changes. cell cuts one frame out of a strip whose cells lie left to
 * right.
 */
#include "skinimages.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>

namespace
{

struct Store {
    QString folder;
    QHash<QString, QImage> images;
};

Store &store()
{
    static Store s;
    return s;
}

} // namespace

void SkinImages::setFolder(const QString &folder)
{
    Store &s = store();
    if (s.folder == folder)
        return;
    s.folder = folder;
    s.images.clear();
}

QString SkinImages::folder()
{
    const Store &s = store();
    if (!s.folder.isEmpty())
        return s.folder;
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

QImage SkinImages::image(const QString &name)
{
    Store &s = store();
    const auto found = s.images.constFind(name);
    if (found != s.images.cend())
        return *found;
    QImage image(QDir(folder()).filePath(QStringLiteral("skin/") + name + QStringLiteral(".png")));
    // One pixel format for every picture keeps the key-colour tests simple.
    if (!image.isNull())
        image = image.convertToFormat(QImage::Format_ARGB32);
    s.images.insert(name, image);
    return image;
}

QImage SkinImages::cell(const QString &strip, QSize cellSize, int index)
{
    const QImage all = image(strip);
    const QRect rect(QPoint(index * cellSize.width(), 0), cellSize);
    // For an 18 x 21 cell, index 2 is columns 36 to 53; a strip narrower than 54 pixels or shorter
    // than 21 gives a null image.
    if (all.isNull() || index < 0 || !all.rect().contains(rect))
        return {};
    return all.copy(rect);
}
