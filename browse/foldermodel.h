#pragma once

#include <QAbstractTableModel>
#include <QCache>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QSet>
#include <memory>

class FileIcons;

// The items of one folder, folders first, then files, each by name. The listing is read at once
// (not in the background) so that the folder's items are known the moment the folder changes.
// Pictures can show their thumbnails in place of their icons; the thumbnails are handed in as
// they arrive.
class FolderModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Name, Size, Type, Modified, ColumnCount };

    explicit FolderModel(QObject *parent = nullptr);
    ~FolderModel() override;

    // False when the folder cannot be listed; the model then keeps what it showed.
    bool setFolder(const QString &path);
    QString folder() const { return m_folder; }
    void refresh();

    QString pathAt(int row) const;
    int rowOf(const QString &path) const;
    bool isFolder(int row) const;
    bool isLink(int row) const;
    bool isPicture(int row) const;

    // Whether the decoration of a picture is its thumbnail once there is one (else its icon).
    void setThumbnailsShown(bool shown);
    void setThumbnail(const QString &path, const QPixmap &thumbnail);
    // The file has no thumbnail: it keeps its icon and is not asked for again in this folder.
    void setNoThumbnail(const QString &path);
    // Forgets the thumbnails, or only that they were asked for (they stay shown until new ones
    // replace them).
    void clearThumbnails();
    void thumbnailsOutdated();
    // Whether a row's thumbnail is still to be asked for: when it is on screen and not shown,
    // or, when not, never asked for yet.
    bool wantsThumbnail(int row, bool onScreen) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QString m_folder;
    QList<QFileInfo> m_items;
    QHash<QString, int> m_rows;
    QList<bool> m_pictures;
    std::unique_ptr<FileIcons> m_icons;
    bool m_thumbnailsShown = false;
    // By path, across folders, bounded: a folder of thousands of photos would hold their
    // thumbnails otherwise; one that went while on screen is asked for again (the disk cache
    // has it).
    QCache<QString, QPixmap> m_thumbnails;
    QSet<QString> m_asked; // answered, with a thumbnail or without
    QSet<QString> m_none;
};
