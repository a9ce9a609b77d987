/*
 * A tree of directories only, starting at the filesystem root and showing just the name column. A
 * click emits folderSelected with the clicked folder's path, while showFolder selects and scrolls
 * without emitting it.
 */
#include "foldertree.h"

#include "fileview.h"

#include <QFileSystemModel>
#include <QHeaderView>

FolderTree::FolderTree(QWidget *parent) : QTreeView(parent), m_model(new QFileSystemModel(this))
{
    setObjectName(QStringLiteral("FolderView1"));
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_model->setRootPath(QStringLiteral("/"));
    setModel(m_model);
    for (int c = 1; c < m_model->columnCount(); ++c)
        hideColumn(c);
    header()->hide();
    setEditTriggers(NoEditTriggers);
    connect(this, &QTreeView::clicked, this,
            [this](const QModelIndex &index) { Q_EMIT folderSelected(m_model->filePath(index)); });
}

void FolderTree::showFolder(const QString &path)
{
    const QModelIndex index = m_model->index(path);
    // Paths the model cannot resolve are ignored.
    if (!index.isValid())
        return;
    setCurrentIndex(index);
    scrollTo(index);
}

void FolderTree::goToDesktop()
{
    showFolder(FileView::desktopFolder());
}
