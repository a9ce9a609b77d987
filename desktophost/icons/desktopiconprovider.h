#pragma once

#include <QAbstractFileIconProvider>
#include <QImage>

namespace velisto::desktophost
{

// The icons of the desktop folder's files: a launcher's own icon, a picture's thumbnail from the
// desktop's shared cache when there is a valid one, else the theme's icon of the file's type.
// Called on the folder model's gatherer thread.
class DesktopIconProvider : public QAbstractFileIconProvider
{
public:
    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo &info) const override;

    // A theme icon name or an absolute path, as launchers give them.
    static QIcon namedIcon(const QString &nameOrPath);
    // A picture's thumbnail from the shared cache, made and stored there when missing.
    static QImage thumbnailOf(const QString &path);
};

} // namespace velisto::desktophost
