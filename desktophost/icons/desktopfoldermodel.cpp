#include "desktopfoldermodel.h"

#include "desktopentry.h"

#include <QDir>
#include <QIcon>
#include <QStandardPaths>

namespace velisto::desktophost
{

DesktopFolderModel::DesktopFolderModel(const QString &folder, QObject *parent)
    : QFileSystemModel(parent), m_folder(QDir(folder).absolutePath())
{
    // Outside a desktop's own session Qt knows no icon theme with file types in it.
    if (QIcon::fallbackThemeName().isEmpty() ||
        QIcon::fallbackThemeName() == QLatin1String("hicolor"))
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    setIconProvider(&m_icons);
    setReadOnly(false);
    setFilter(QDir::AllEntries | QDir::NoDotAndDotDot);
    setRootPath(m_folder);
}

QString DesktopFolderModel::userFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QVariant DesktopFolderModel::data(const QModelIndex &index, int role) const
{
    if ((role == Qt::DisplayRole || role == Qt::ToolTipRole) && index.isValid() &&
        index.column() == 0) {
        const QFileInfo info = fileInfo(index);
        if (info.isFile() && info.suffix() == QLatin1String("desktop")) {
            const QString path = info.absoluteFilePath();
            const QDateTime modified = info.lastModified();
            auto it = m_launchers.find(path);
            if (it == m_launchers.end() || it->modified != modified) {
                const DesktopEntry entry = DesktopEntry::read(path, DesktopEntry::userLocale());
                it = m_launchers.insert(
                    path, {modified, entry.isValid() ? entry.name() : info.fileName()});
            }
            return it->name;
        }
    }
    return QFileSystemModel::data(index, role);
}

} // namespace velisto::desktophost
