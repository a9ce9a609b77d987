#include "foldermodel.h"

#include "fileicons.h"

#include <QDir>
#include <QLocale>
#include <QMimeDatabase>

FolderModel::FolderModel(QObject *parent)
    : QAbstractTableModel(parent), m_icons(std::make_unique<FileIcons>())
{
}

FolderModel::~FolderModel() = default;

bool FolderModel::setFolder(const QString &path)
{
    QDir dir(path);
    if (!dir.exists() || !dir.isReadable())
        return false;
    beginResetModel();
    m_folder = dir.absolutePath();
    m_items = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System,
                                QDir::DirsFirst | QDir::Name | QDir::IgnoreCase);
    endResetModel();
    return true;
}

void FolderModel::refresh()
{
    if (!m_folder.isEmpty())
        setFolder(m_folder);
}

QString FolderModel::pathAt(int row) const
{
    return row >= 0 && row < m_items.size() ? m_items.at(row).absoluteFilePath() : QString();
}

int FolderModel::rowOf(const QString &path) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items.at(i).absoluteFilePath() == path)
            return i;
    return -1;
}

bool FolderModel::isFolder(int row) const
{
    return row >= 0 && row < m_items.size() && m_items.at(row).isDir();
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
            return info.isDir()
                       ? QString()
                       : QLocale().toString((info.size() + 1023) / 1024) + QStringLiteral(" KB");
        case Type:
            return info.isDir() ? QStringLiteral("文件夹")
                                : QMimeDatabase()
                                      .mimeTypeForFile(info, QMimeDatabase::MatchExtension)
                                      .comment();
        case Modified:
            return QLocale().toString(info.lastModified(), QLocale::ShortFormat);
        }
    }
    if (role == Qt::DecorationRole && index.column() == Name)
        return m_icons->icon(info);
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
