#include "desktopiconprovider.h"

#include "desktopentry.h"

#include "browse/thumbnailcache.h"

#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QPixmap>

namespace velisto::desktophost
{

QIcon DesktopIconProvider::icon(IconType type) const
{
    if (type == Folder)
        return QIcon::fromTheme(QStringLiteral("folder"), QAbstractFileIconProvider::icon(type));
    return QIcon::fromTheme(QStringLiteral("text-x-generic"),
                            QAbstractFileIconProvider::icon(type));
}

QIcon DesktopIconProvider::namedIcon(const QString &nameOrPath)
{
    if (nameOrPath.isEmpty())
        return {};
    if (QFileInfo(nameOrPath).isAbsolute())
        return QFileInfo::exists(nameOrPath) ? QIcon(nameOrPath) : QIcon();
    return QIcon::fromTheme(nameOrPath);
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
        return QIcon::fromTheme(QStringLiteral("application-x-executable"), icon(File));
    }
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    if (type.name().startsWith(QLatin1String("image/"))) {
        const ThumbnailCache cache;
        const QImage thumbnail = cache.read(ThumbnailCache::source(info.absoluteFilePath()),
                                            ThumbnailCache::Flavor::Normal);
        if (!thumbnail.isNull())
            return QIcon(QPixmap::fromImage(thumbnail));
    }
    QIcon themed = QIcon::fromTheme(type.iconName());
    if (themed.isNull())
        themed = QIcon::fromTheme(type.genericIconName());
    return themed.isNull() ? icon(File) : themed;
}

} // namespace velisto::desktophost
