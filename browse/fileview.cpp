#include "fileview.h"

#include "foldermodel.h"

#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

FileView::FileView(QWidget *parent)
    : QWidget(parent), m_model(new FolderModel(this)),
      m_selection(new QItemSelectionModel(m_model, this)), m_stack(new QStackedWidget(this)),
      m_listView(new QListView), m_reportView(new QTreeView)
{
    setObjectName(QStringLiteral("FileView1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
    m_stack->addWidget(m_listView);
    m_stack->addWidget(m_reportView);

    m_reportView->setRootIsDecorated(false);
    m_reportView->setItemsExpandable(false);
    m_reportView->setUniformRowHeights(true);
    m_reportView->setModel(m_model);
    m_reportView->setSelectionModel(m_selection);
    m_reportView->header()->setStretchLastSection(false);
    m_reportView->header()->setSectionResizeMode(FolderModel::Name, QHeaderView::Stretch);
    m_listView->setModel(m_model);
    m_listView->setSelectionModel(m_selection);
    m_listView->setModelColumn(FolderModel::Name);
    setupView(m_listView);
    setupView(m_reportView);

    connect(m_selection, &QItemSelectionModel::selectionChanged, this,
            &FileView::onSelectionChanged);
    setViewStyle(Icon);
}

void FileView::setupView(QAbstractItemView *view)
{
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setMouseTracking(true);
    view->installEventFilter(this);
    connect(view, &QAbstractItemView::doubleClicked, this, &FileView::activate);
    connect(view, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (m_hotTracking)
            activate(index);
    });
    // Track-select: pointing at an item selects it.
    connect(view, &QAbstractItemView::entered, this, [this](const QModelIndex &index) {
        if (m_trackSelect && !(QGuiApplication::mouseButtons() & Qt::LeftButton))
            m_selection->select(index,
                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    });
}

bool FileView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            activate(m_selection->currentIndex());
            return true;
        }
        if (key->key() == Qt::Key_Backspace) {
            goUp();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString FileView::currentFolder() const
{
    return m_model->folder();
}

bool FileView::setCurrentFolder(const QString &folder)
{
    if (!m_model->setFolder(folder))
        return false;
    m_selectionOrder.clear();
    m_walk = 0;
    Q_EMIT currentFolderChanged(m_model->folder());
    return true;
}

void FileView::setViewStyle(int style)
{
    m_viewStyle = qBound(0, style, 3);
    if (m_viewStyle == Report) {
        m_stack->setCurrentWidget(m_reportView);
        return;
    }
    m_stack->setCurrentWidget(m_listView);
    switch (m_viewStyle) {
    case Icon:
        m_listView->setViewMode(QListView::IconMode);
        m_listView->setIconSize(QSize(32, 32));
        m_listView->setGridSize(QSize(88, 72));
        m_listView->setWordWrap(true);
        m_listView->setFlow(QListView::LeftToRight);
        break;
    case SmallIcon:
        m_listView->setViewMode(QListView::ListMode);
        m_listView->setIconSize(QSize(16, 16));
        m_listView->setGridSize(QSize(150, 20));
        m_listView->setFlow(QListView::LeftToRight);
        m_listView->setWrapping(true);
        break;
    case List:
        m_listView->setViewMode(QListView::ListMode);
        m_listView->setIconSize(QSize(16, 16));
        m_listView->setGridSize(QSize());
        m_listView->setFlow(QListView::TopToBottom);
        m_listView->setWrapping(true);
        break;
    }
    m_listView->setMovement(QListView::Static);
    m_listView->setResizeMode(QListView::Adjust);
}

QString FileView::firstSelectedItem()
{
    m_walk = 0;
    return nextSelectedItem();
}

QString FileView::nextSelectedItem()
{
    return m_walk < m_selectionOrder.size() ? m_selectionOrder.at(m_walk++) : QString();
}

int FileView::itemCount() const
{
    return m_model->rowCount();
}

QString FileView::listItem(int n) const
{
    return m_model->pathAt(n - 1);
}

void FileView::goUp()
{
    QDir dir(currentFolder());
    if (dir.cdUp())
        setCurrentFolder(dir.absolutePath());
}

QString FileView::desktopFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return QDir(desktop).exists() ? desktop : QDir::homePath();
}

void FileView::resetToDesktop()
{
    setCurrentFolder(desktopFolder());
}

void FileView::refreshView()
{
    const QStringList selected = m_selectionOrder;
    m_model->refresh();
    m_selectionOrder.clear();
    selectPaths(selected);
}

void FileView::selectPaths(const QStringList &paths)
{
    QItemSelection selection;
    for (const QString &p : paths) {
        const int row = m_model->rowOf(p);
        if (row >= 0)
            selection.select(m_model->index(row, 0),
                             m_model->index(row, FolderModel::ColumnCount - 1));
    }
    m_selection->select(selection, QItemSelectionModel::ClearAndSelect);
}

void FileView::onSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    for (const QModelIndex &index : deselected.indexes()) {
        if (index.column() != 0)
            continue;
        const QString path = m_model->pathAt(index.row());
        if (!m_selectionOrder.contains(path))
            continue;
        Q_EMIT selectionChange(path, false);
        m_selectionOrder.removeAll(path);
    }
    for (const QModelIndex &index : selected.indexes()) {
        if (index.column() != 0)
            continue;
        const QString path = m_model->pathAt(index.row());
        if (m_selectionOrder.contains(path))
            continue;
        Q_EMIT selectionChange(path, true);
        m_selectionOrder.append(path);
    }
}

void FileView::activate(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const QString path = m_model->pathAt(index.row());
    const bool folder = m_model->isFolder(index.row());
    // As with selectionChange, the item is not counted while the event runs: listeners count it
    // themselves, and a double click on the one chosen item is one item, not two.
    const qsizetype counted = m_selectionOrder.indexOf(path);
    if (counted >= 0)
        m_selectionOrder.removeAt(counted);
    bool cancel = false;
    Q_EMIT itemDblClick(path, &cancel);
    const int row = m_model->rowOf(path);
    if (counted >= 0 && row >= 0 && m_selection->isRowSelected(row) &&
        !m_selectionOrder.contains(path))
        m_selectionOrder.insert(qMin(counted, m_selectionOrder.size()), path);
    if (cancel)
        return;
    if (folder)
        setCurrentFolder(path);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
