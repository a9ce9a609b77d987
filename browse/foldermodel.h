#pragma once

#include <QAbstractTableModel>
#include <QFileInfo>
#include <QList>
#include <memory>

class FileIcons;

// The items of one folder, folders first, then files, each by name. The listing is read at once
// (not in the background) so that the folder's items are known the moment the folder changes.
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

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QString m_folder;
    QList<QFileInfo> m_items;
    std::unique_ptr<FileIcons> m_icons;
};
