/*
 * Lists one folder as a table of name, size, type and modified columns, and keeps for each
 * absolute path its row and whether it is a picture. setFolder rebuilds the listing together with
 * the path-to-row index. The thumbnail calls look up rows by path, so answers for files that are
 * no longer listed are dropped. A bounded cache holds thumbnails across folders. The asked and
 * none sets are emptied on every listing, so wantsThumbnail asks again after each folder change or
 * refresh.
 */
#include "foldermodel.h"

#include "fileicons.h"
#include "thumbnailmaker.h"

#include <QDir>
#include <QLocale>
#include <QMimeDatabase>

namespace
{

// The thumbnails kept in memory, in kilobytes: some 1,400 of the icon view's usual size.
constexpr qsizetype ThumbnailMemory = 48 * 1024;

} // namespace

// The cache's limit is in kilobytes, the same unit as the cost setThumbnail charges for each
// pixmap.
FolderModel::FolderModel(QObject *parent)
    : QAbstractTableModel(parent), m_icons(std::make_unique<FileIcons>()),
      m_thumbnails(ThumbnailMemory)
{
}

FolderModel::~FolderModel() = default;

bool FolderModel::setFolder(const QString &path)
{
    QDir dir(path);
    // This check comes before beginResetModel, so a folder that cannot be listed leaves the rows,
    // the index and the views untouched.
    if (!dir.exists() || !dir.isReadable())
        return false;
    beginResetModel();
    // Thumbnails in memory stay shown (a folder come back to shows them at once) until the
    // loader has looked at the files again.
    thumbnailsOutdated();
    m_folder = dir.absolutePath();
    // Folders come first, then entries by name regardless of case; the rows that rowOf and the
    // views use follow this order.
    m_items = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System,
                                QDir::DirsFirst | QDir::Name | QDir::IgnoreCase);
    m_rows.clear();
    m_pictures.clear();
    m_rows.reserve(m_items.size());
    m_pictures.reserve(m_items.size());
    for (int i = 0; i < m_items.size(); ++i) {
        const QString path = m_items.at(i).absoluteFilePath();
        m_rows.insert(path, i);
        // Decided once per listing, so data() and wantsThumbnail need no file check; folders are
        // never pictures.
        m_pictures.append(!m_items.at(i).isDir() && ThumbnailMaker::isPicture(path));
    }
    endResetModel();
    return true;
}

void FolderModel::refresh()
{
    // Before any folder has been set there is nothing to reread.
    if (!m_folder.isEmpty())
        setFolder(m_folder);
}

QString FolderModel::pathAt(int row) const
{
    return row >= 0 && row < m_items.size() ? m_items.at(row).absoluteFilePath() : QString();
}

int FolderModel::rowOf(const QString &path) const
{
    return m_rows.value(path, -1);
}

bool FolderModel::isFolder(int row) const
{
    return row >= 0 && row < m_items.size() && m_items.at(row).isDir();
}

bool FolderModel::isLink(int row) const
{
    return row >= 0 && row < m_items.size() && m_items.at(row).isSymLink();
}

bool FolderModel::isPicture(int row) const
{
    return row >= 0 && row < m_pictures.size() && m_pictures.at(row);
}

void FolderModel::setThumbnailsShown(bool shown)
{
    if (shown == m_thumbnailsShown)
        return;
    m_thumbnailsShown = shown;
    // With an empty cache every picture shows its icon whichever way the flag is set, so the views
    // need no update.
    if (!m_items.isEmpty() && !m_thumbnails.isEmpty())
        Q_EMIT dataChanged(index(0, Name), index(int(m_items.size()) - 1, Name),
                           {Qt::DecorationRole});
}

void FolderModel::setThumbnail(const QString &path, const QPixmap &thumbnail)
{
    const int row = rowOf(path);
    if (row < 0)
        return;
    m_asked.insert(path);
    m_none.remove(path);
    // The cost is four bytes a pixel, in kilobytes, with a minimum of 1. A 96 by 96 thumbnail
    // costs 96*96*4/1024 = 36, so the 48*1024 limit holds about 1,365 of them.
    const qsizetype cost =
        qMax<qsizetype>(1, qsizetype(thumbnail.width()) * thumbnail.height() * 4 / 1024);
    m_thumbnails.insert(path, new QPixmap(thumbnail), cost);
    if (m_thumbnailsShown)
        Q_EMIT dataChanged(index(row, Name), index(row, Name), {Qt::DecorationRole});
}

void FolderModel::setNoThumbnail(const QString &path)
{
    const int row = rowOf(path);
    if (row < 0)
        return;
    m_asked.insert(path);
    m_none.insert(path);
    // Repaints only when a cached thumbnail was actually dropped and thumbnails are shown;
    // otherwise the row already shows its icon.
    if (m_thumbnails.remove(path) && m_thumbnailsShown)
        Q_EMIT dataChanged(index(row, Name), index(row, Name), {Qt::DecorationRole});
}

void FolderModel::clearThumbnails()
{
    // Read before clearing, because afterwards the cache is empty either way.
    const bool shown = m_thumbnailsShown && !m_thumbnails.isEmpty();
    m_thumbnails.clear();
    m_asked.clear();
    m_none.clear();
    if (shown && !m_items.isEmpty())
        Q_EMIT dataChanged(index(0, Name), index(int(m_items.size()) - 1, Name),
                           {Qt::DecorationRole});
}

void FolderModel::thumbnailsOutdated()
{
    m_asked.clear();
    m_none.clear();
}

bool FolderModel::wantsThumbnail(int row, bool onScreen) const
{
    if (!isPicture(row))
        return false;
    const QString path = m_items.at(row).absoluteFilePath();
    if (m_none.contains(path))
        return false;
    // On screen, a picture answered earlier is asked for again when its thumbnail has left the
    // cache. Off screen, only pictures never answered are wanted. Files marked as having none are
    // not wanted until the next listing.
    return onScreen ? !m_asked.contains(path) || !m_thumbnails.contains(path)
                    : !m_asked.contains(path);
}

int FolderModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

int FolderModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FolderModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const QFileInfo &info = m_items.at(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case Name:
            return info.fileName();
        case Size:
            // Rounds up to whole kilobytes: 0 bytes gives 0 KB, 1 byte gives 1 KB and 1025 bytes
            // gives 2 KB.
            return info.isDir()
                       ? QString()
                       : QLocale().toString((info.size() + 1023) / 1024) + QStringLiteral(" KB");
        case Type:
            // Files are typed by their extension only and shown with the MIME type's description;
            // folders get a fixed label.
            return info.isDir() ? QStringLiteral("文件夹")
                                : QMimeDatabase()
                                      .mimeTypeForFile(info, QMimeDatabase::MatchExtension)
                                      .comment();
        case Modified:
            return QLocale().toString(info.lastModified(), QLocale::ShortFormat);
        }
    }
    if (role == Qt::DecorationRole && index.column() == Name) {
        // The thumbnail replaces the icon only when thumbnails are shown, the row is a picture and
        // the cache still holds it; otherwise the icon is used.
        if (m_thumbnailsShown && m_pictures.at(index.row())) {
            if (const QPixmap *thumbnail = m_thumbnails.object(info.absoluteFilePath()))
                return *thumbnail;
        }
        return m_icons->icon(info);
    }
    if (role == Qt::ToolTipRole)
        return info.absoluteFilePath();
    if (role == Qt::TextAlignmentRole && index.column() == Size)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant FolderModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Name:
        return QStringLiteral("名称");
    case Size:
        return QStringLiteral("大小");
    case Type:
        return QStringLiteral("类型");
    case Modified:
        return QStringLiteral("修改日期");
    }
    return {};
}
