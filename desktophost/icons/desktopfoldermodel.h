#pragma once

#include "desktopiconprovider.h"

#include <QFileSystemModel>
#include <QHash>

namespace velisto::desktophost
{

// The user's desktop folder as the desktop shows it: every file but the hidden ones, launchers
// under their own (localised) names, watched so that a new file shows within a second. Names are
// edited as file names; a drop moves or copies files in.
class DesktopFolderModel : public QFileSystemModel
{
    Q_OBJECT
public:
    explicit DesktopFolderModel(const QString &folder, QObject *parent = nullptr);

    // xdg-user-dir DESKTOP: $XDG_CONFIG_HOME/user-dirs.dirs, else ~/Desktop.
    static QString userFolder();

    QString folder() const { return m_folder; }
    QModelIndex folderIndex() const { return index(m_folder); }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Folders too, and across file systems (Qt's own moves and copies single files only).
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

private:
    QString m_folder;
    DesktopIconProvider m_icons;
    // Launchers' names by path.
    mutable QHash<QString, QString> m_launchers;
};

} // namespace velisto::desktophost
