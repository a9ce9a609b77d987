/*
 * Presents the desktop folder as a file system model rooted at the folder's absolute path, showing
 * launchers (.desktop files) under the name read from their entry instead of their file name.
 * Those names are cached by path in m_launchers: data() fills the cache lazily on a display or
 * tooltip request, and three model signals wired in the constructor drop the entry of a changed,
 * removed or renamed file, so the next request reads it again. Drops onto a folder row go to
 * DesktopFileActions::bringIn, not to the base model's own drop handling.
 */
#include "desktopfoldermodel.h"

#include "desktopentry.h"
#include "desktopfileactions.h"

#include <QDir>
#include <QIcon>
#include <QMimeData>
#include <QStandardPaths>
#include <QUrl>

namespace velisto::desktophost
{

DesktopFolderModel::DesktopFolderModel(const QString &folder, QObject *parent)
    : QFileSystemModel(parent), m_folder(QDir(folder).absolutePath())
{
    // Outside a desktop's own session Qt knows no icon theme with file types in it.
    if (QIcon::fallbackThemeName().isEmpty() ||
        QIcon::fallbackThemeName() == QLatin1String("hicolor"))
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    // The provider is a member, so it lives as long as the model that asks it for icons.
    setIconProvider(&m_icons);
    // Writable, so the view's editor can rename files through the model.
    setReadOnly(false);
    setFilter(QDir::AllEntries | QDir::NoDotAndDotDot);
    // Starts the loading and watching of the folder; rows arrive after this call returns, not
    // during it.
    setRootPath(m_folder);
    // A launcher changed on disk (or gone) is read again.
    connect(this, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &from, const QModelIndex &to) {
                // Every row from the first to the last, inclusive, loses its cached name; the
                // sibling of the first index at each row gives that row's index under the same
                // parent.
                for (int row = from.row(); row <= to.row(); ++row)
                    m_launchers.remove(filePath(from.siblingAtRow(row)));
            });
    connect(this, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &parent, int first, int last) {
                for (int row = first; row <= last; ++row)
                    m_launchers.remove(filePath(index(row, 0, parent)));
            });
    connect(this, &QFileSystemModel::fileRenamed, this,
            [this](const QString &folder, const QString &from, const QString &) {
                // The old path is rebuilt from the folder and the old name, the same form that
                // data() uses as the key.
                m_launchers.remove(QDir(folder).filePath(from));
            });
}

QString DesktopFolderModel::userFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

bool DesktopFolderModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int, int,
                                      const QModelIndex &parent)
{
    // A drop on empty space has an invalid parent and is refused, as is a drop onto a file, a drop
    // without URLs, or a link action.
    if (!data || !data->hasUrls() || !parent.isValid() || !isDir(parent) ||
        (action != Qt::MoveAction && action != Qt::CopyAction))
        return false;
    QStringList paths;
    // URLs that are not local files are skipped; when none is local, bringIn gets an empty list
    // and the drop reports false.
    for (const QUrl &url : data->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    // True when at least one name was brought in; a drop where every name was already taken
    // reports false.
    return !DesktopFileActions::bringIn(paths, filePath(parent), action == Qt::MoveAction)
                .isEmpty();
}

QVariant DesktopFolderModel::data(const QModelIndex &index, int role) const
{
    if ((role == Qt::DisplayRole || role == Qt::ToolTipRole) && index.isValid() &&
        index.column() == 0) {
        // Asked at every repaint of the page below: a lookup, the file read only when it changed.
        const QString path = filePath(index);
        // The suffix check is case-sensitive, so "x.DESKTOP" shows its plain file name from the
        // base model.
        if (path.endsWith(QLatin1String(".desktop"))) {
            auto it = m_launchers.constFind(path);
            if (it == m_launchers.constEnd()) {
                const DesktopEntry entry = DesktopEntry::read(path, DesktopEntry::userLocale());
                // An entry that does not read as valid is cached under its file name, so a broken
                // launcher is not read again on each repaint either.
                it = m_launchers.insert(path, entry.isValid() ? entry.name() : fileName(index));
            }
            return *it;
        }
    }
    return QFileSystemModel::data(index, role);
}

} // namespace velisto::desktophost
