/*
 * Supplies the icons the desktop folder model shows: folders and plain files from the theme,
 * launchers from their own Icon value, pictures as thumbnails from the shared cache, and any other
 * file from its MIME type's theme icon. icon(QFileInfo) picks the case; thumbnailOf reads the
 * cache and, on a miss, either makes and stores the thumbnail or records the failure, so a picture
 * that cannot be thumbnailed is not tried again on later calls.
 */
#include "desktopiconprovider.h"

#include "desktopentry.h"

#include "browse/thumbnailcache.h"
#include "browse/thumbnailmaker.h"

#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QPixmap>

namespace velisto::desktophost
{

QIcon DesktopIconProvider::icon(IconType type) const
{
    // The base provider's icon is the fallback when the theme has no icon under that name.
    if (type == Folder)
        return QIcon::fromTheme(QStringLiteral("folder"), QAbstractFileIconProvider::icon(type));
    return QIcon::fromTheme(QStringLiteral("text-x-generic"),
                            QAbstractFileIconProvider::icon(type));
}

QIcon DesktopIconProvider::namedIcon(const QString &nameOrPath)
{
    if (nameOrPath.isEmpty())
        return {};
    // An absolute path gives an icon only when that file exists; any other value is taken as a
    // theme icon name, such as "utilities-terminal".
    if (QFileInfo(nameOrPath).isAbsolute())
        return QFileInfo::exists(nameOrPath) ? QIcon(nameOrPath) : QIcon();
    return QIcon::fromTheme(nameOrPath);
}

QImage DesktopIconProvider::thumbnailOf(const QString &path)
{
    // The desktop's shared cache first; a picture it lacks is thumbnailed once, and kept there
    // for every program of the desktop.
    const ThumbnailCache cache;
    const ThumbnailCache::Source source = ThumbnailCache::source(path);
    const QImage stored = cache.read(source, ThumbnailCache::Flavor::Normal);
    // Three cases stop here: a stored thumbnail, a source that does not exist, or a failure
    // recorded earlier; the last two return the null image.
    if (!stored.isNull() || !source.exists || cache.hasFailed(source))
        return stored;
    const ThumbnailMaker::Result made =
        ThumbnailMaker::make(path, ThumbnailCache::pixels(ThumbnailCache::Flavor::Normal));
    if (!made.ok) {
        // The failure is recorded so that the next call stops at the check above instead of trying
        // again.
        cache.writeFailure(source);
        return {};
    }
    cache.write(source, ThumbnailCache::Flavor::Normal, made.image, made.pictureSize);
    return made.image;
}

QIcon DesktopIconProvider::icon(const QFileInfo &info) const
{
    if (info.isDir())
        return icon(Folder);
    if (info.suffix() == QLatin1String("desktop")) {
        const DesktopEntry entry =
            DesktopEntry::read(info.absoluteFilePath(), DesktopEntry::userLocale());
        QIcon own = namedIcon(entry.icon());
        if (!own.isNull())
            return own;
        // A launcher with no usable icon of its own gets the generic executable icon, then the
        // plain file icon.
        return QIcon::fromTheme(QStringLiteral("application-x-executable"), icon(File));
    }
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    if (ThumbnailMaker::isPicture(info.absoluteFilePath())) {
        const QImage thumbnail = thumbnailOf(info.absoluteFilePath());
        if (!thumbnail.isNull())
            return QIcon(QPixmap::fromImage(thumbnail));
    }
    // The type's specific icon first (for a PNG, "image-png"), then its generic one
    // ("image-x-generic"), then the plain file icon.
    QIcon themed = QIcon::fromTheme(type.iconName());
    if (themed.isNull())
        themed = QIcon::fromTheme(type.genericIconName());
    return themed.isNull() ? icon(File) : themed;
}

} // namespace velisto::desktophost
