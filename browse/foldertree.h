#pragma once

#include <QTreeView>

class QFileSystemModel;

// The folder tree beside the file list. Choosing a folder hands its path to whoever listens;
// that is the only link between the tree and the list.
class FolderTree : public QTreeView
{
    Q_OBJECT
public:
    explicit FolderTree(QWidget *parent = nullptr);

    // Shows and selects a folder without raising folderSelected.
    void showFolder(const QString &path);
    void goToDesktop();

Q_SIGNALS:
    void folderSelected(const QString &path);

private:
    QFileSystemModel *m_model;
};
