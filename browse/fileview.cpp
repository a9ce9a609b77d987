/*
 * Shows one folder's contents in one of four view styles, with picture thumbnails in the icon
 * view. A FolderModel feeds both a QListView and a QTreeView held in a stack, and the two share
 * one selection model. Thumbnails flow from askForThumbnails, which queues the wanted pictures on
 * the ThumbnailLoader, to thumbnailArrived, which frames each image into a square pixmap stored in
 * the model. A single-shot timer batches those requests after showing, scrolling and resizing.
 * Selection changes are kept in m_selectionOrder and walked by firstSelectedItem and
 * nextSelectedItem, and activating an item emits itemDblClick before entering a folder or opening
 * a file.
 */
#include "fileview.h"

#include "fileicons.h"
#include "foldermodel.h"
#include "thumbnailloader.h"

#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtMath>
#include <algorithm>
#include <iterator>

namespace
{

// The icon view's sizes, one wheel step apart.
constexpr int IconViewSizes[] = {32, 48, 64, 96, 128, 192, 256};

} // namespace

FileView::FileView(QWidget *parent)
    : QWidget(parent), m_model(new FolderModel(this)),
      m_selection(new QItemSelectionModel(m_model, this)), m_stack(new QStackedWidget(this)),
      m_listView(new QListView), m_reportView(new QTreeView),
      m_thumbnails(new ThumbnailLoader(ThumbnailCache(), 0, this)),
      m_thumbnailTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("FileView1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
    m_stack->addWidget(m_listView);
    m_stack->addWidget(m_reportView);

    // The report view is a flat table: no root decorations, no expanding, and the Name column
    // takes the spare width.
    m_reportView->setRootIsDecorated(false);
    m_reportView->setItemsExpandable(false);
    m_reportView->setUniformRowHeights(true);
    m_reportView->setModel(m_model);
    // Both views share m_selection, so a selection survives switching between them.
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

    // The wanted thumbnails are worked out as soon as a folder is shown, and once a burst of
    // scrolling or resizing is over.
    m_thumbnailTimer->setSingleShot(true);
    connect(m_thumbnailTimer, &QTimer::timeout, this, &FileView::askForThumbnails);
    m_listView->viewport()->installEventFilter(this);
    // Each scroll step restarts the 20 ms timer, so a burst of scrolling ends in a single
    // askForThumbnails call.
    for (QScrollBar *bar : {m_listView->verticalScrollBar(), m_listView->horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] { m_thumbnailTimer->start(20); });
    connect(m_thumbnails, &ThumbnailLoader::ready, this, &FileView::thumbnailArrived);
    // A picture the loader cannot read is reported straight to the model.
    connect(m_thumbnails, &ThumbnailLoader::failed, m_model, &FolderModel::setNoThumbnail);
    // Called last, once views, model and timer are wired, because it lays out the icon view and
    // starts the timer.
    setViewStyle(Icon);
}

void FileView::setupView(QAbstractItemView *view)
{
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setMouseTracking(true);
    // The view itself is filtered for keys; for the list view, its viewport is also filtered for
    // show, resize, hide and wheel.
    view->installEventFilter(this);
    connect(view, &QAbstractItemView::doubleClicked, this, &FileView::activate);
    // With hot tracking on, one click activates an item as a double click would.
    connect(view, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (m_hotTracking)
            activate(index);
    });
    // Track-select: pointing at an item selects it.
    connect(view, &QAbstractItemView::entered, this, [this](const QModelIndex &index) {
        // Nothing is selected while the left button is held, so a drag selection is not replaced
        // by the item under the pointer.
        if (m_trackSelect && !(QGuiApplication::mouseButtons() & Qt::LeftButton))
            m_selection->select(index,
                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    });
}

bool FileView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_listView->viewport()) {
        // Showing asks at once, resizing waits until the burst is over, and hiding empties the
        // loader's queue.
        if (event->type() == QEvent::Show)
            m_thumbnailTimer->start(0);
        else if (event->type() == QEvent::Resize)
            m_thumbnailTimer->start(20);
        else if (event->type() == QEvent::Hide)
            m_thumbnails->clear();
        else if (event->type() == QEvent::Wheel && m_viewStyle == Icon &&
                 (static_cast<QWheelEvent *>(event)->modifiers() & Qt::ControlModifier)) {
            // Ctrl+wheel in the icon view steps through IconViewSizes: from 64, up goes to 96 and
            // down to 48. At either end, or at a size outside the table such as 100, nothing
            // changes, and the event is consumed either way so the list does not scroll.
            const int step = static_cast<QWheelEvent *>(event)->angleDelta().y();
            const int *at =
                std::find(std::begin(IconViewSizes), std::end(IconViewSizes), m_iconViewSize);
            if (step > 0 && at != std::end(IconViewSizes) && at + 1 != std::end(IconViewSizes))
                setIconViewSize(at[1]);
            else if (step < 0 && at != std::end(IconViewSizes) && at != std::begin(IconViewSizes))
                setIconViewSize(at[-1]);
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Return or Enter activates the current item and Backspace goes to the parent folder;
        // other keys go on to the view.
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
    // A folder the model refuses leaves everything as it was and emits nothing.
    if (!m_model->setFolder(folder))
        return false;
    // The folder left is wanted no more. The new one's are asked for before it is painted: the
    // cache is read while the list paints.
    m_thumbnailTimer->stop();
    askForThumbnails();
    // The old folder's selection order and walk position mean nothing in the new folder.
    m_selectionOrder.clear();
    m_walk = 0;
    Q_EMIT currentFolderChanged(m_model->folder());
    return true;
}

void FileView::setViewStyle(int style)
{
    // Styles outside 0 to 3 are clamped; only the icon view shows thumbnails, and in the other
    // styles the timer leads askForThumbnails to clear the queue.
    m_viewStyle = qBound(0, style, 3);
    m_model->setThumbnailsShown(m_viewStyle == Icon);
    m_thumbnailTimer->start(0);
    // Report uses the tree view, so the list settings below apply to the other three styles only.
    if (m_viewStyle == Report) {
        m_stack->setCurrentWidget(m_reportView);
        return;
    }
    m_stack->setCurrentWidget(m_listView);
    switch (m_viewStyle) {
    case Icon:
        m_listView->setViewMode(QListView::IconMode);
        layOutIconView();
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
    // Items stay in place and are laid out again whenever the list's width changes.
    m_listView->setMovement(QListView::Static);
    m_listView->setResizeMode(QListView::Adjust);
}

void FileView::layOutIconView()
{
    m_listView->setIconSize(QSize(m_iconViewSize, m_iconViewSize));
    // Room for two lines of name under the picture.
    const int lines = 2 * m_listView->fontMetrics().lineSpacing();
    // Worked example: size 64 with a line spacing of 16 gives a 92 × 112 grid; the width never
    // drops below 88.
    m_listView->setGridSize(QSize(qMax(88, m_iconViewSize + 28), m_iconViewSize + lines + 16));
}

void FileView::setIconViewSize(int pixels)
{
    // The size is clamped to 16..256, and an unchanged size returns early so the thumbnails are
    // not cleared for nothing.
    pixels = qBound(16, pixels, 256);
    if (pixels == m_iconViewSize)
        return;
    m_iconViewSize = pixels;
    // Thumbnails drawn for the old size are drawn anew from the cache.
    m_model->clearThumbnails();
    if (m_viewStyle == Icon) {
        layOutIconView();
        m_thumbnails->clear();
        m_thumbnailTimer->start(0);
    }
}

int FileView::thumbnailPixels() const
{
    // The picture inside its square, in device pixels: a margin of three pixels on each side.
    const qreal ratio = m_listView->devicePixelRatioF();
    // Worked example: size 64 at ratio 1.5 gives ceil(96) − 2 × ceil(4.5) = 86; at ratio 1 it
    // gives 64 − 6 = 58. The result is never below 8.
    return qMax(8, qCeil(m_iconViewSize * ratio) - 2 * qCeil(3 * ratio));
}

void FileView::askForThumbnails()
{
    // In the other styles, or while the list is hidden, the queue is emptied rather than left
    // running.
    if (m_viewStyle != Icon || !m_listView->isVisible()) {
        m_thumbnails->clear();
        return;
    }
    // Those on screen first, then those below in order, then those above from the nearest.
    const QRect screen = m_listView->viewport()->rect();
    QStringList onScreen, below, above;
    const int rows = m_model->rowCount();
    // A folder just shown is laid out on the list's next paint; where its items stand is
    // needed now.
    if (rows > 0 && m_listView->visualRect(m_model->index(0, FolderModel::Name)).isEmpty())
        m_listView->doItemsLayout();
    for (int row = 0; row < rows; ++row) {
        if (!m_model->isPicture(row))
            continue;
        const QRect at = m_listView->visualRect(m_model->index(row, FolderModel::Name));
        const bool shown = at.intersects(screen);
        // The model decides which rows still want a thumbnail, given whether they are on screen.
        if (!m_model->wantsThumbnail(row, shown))
            continue;
        if (shown)
            onScreen << m_model->pathAt(row);
        else if (at.top() >= screen.top())
            below << m_model->pathAt(row);
        else
            above.prepend(m_model->pathAt(row));
    }
    // The new queue comes with the pixel size thumbnailArrived will fit the images into.
    m_thumbnails->setQueue(onScreen + below + above, thumbnailPixels());
}

void FileView::thumbnailArrived(const QString &path, const QImage &image)
{
    const int row = m_model->rowOf(path);
    // A path no longer in the model, for instance after the folder changed, is dropped.
    if (row < 0)
        return;
    // Every thumbnail stands in a square of the icon size, so names line up under them, framed
    // and a little inside it, so pictures keep apart and a white one shows on white.
    const qreal ratio = m_listView->devicePixelRatioF();
    const int side = qCeil(m_iconViewSize * ratio);
    const int inside = thumbnailPixels();
    QImage square(side, side, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    {
        QPainter p(&square);
        const QSize shown =
            image.size().scaled(inside, inside, Qt::KeepAspectRatio).boundedTo(image.size());
        const QRect place(QPoint((side - shown.width()) / 2, (side - shown.height()) / 2), shown);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(place, image);
        p.setPen(QPen(QColor(0, 0, 0, 70), ratio));
        p.setBrush(Qt::NoBrush);
        // The pen is one logical pixel wide and the rectangle is pushed out by half of that, so
        // the frame lies around the picture rather than over its edge.
        const qreal half = ratio / 2;
        p.drawRect(QRectF(place).adjusted(-half, -half, half, half));
        if (m_model->isLink(row))
            FileIcons::drawLinkMark(
                p, QRect(place.left(), place.top(), qMin(place.width(), side / 2), place.height()));
    }
    QPixmap pixmap = QPixmap::fromImage(std::move(square));
    // The pixmap is marked with the screen's ratio so it shows at the logical icon size.
    pixmap.setDevicePixelRatio(ratio);
    m_model->setThumbnail(path, pixmap);
}

QString FileView::firstSelectedItem()
{
    // Restarts the walk over m_selectionOrder, which holds the paths in the order they were
    // selected.
    m_walk = 0;
    return nextSelectedItem();
}

QString FileView::nextSelectedItem()
{
    // Past the last recorded path this returns an empty string.
    return m_walk < m_selectionOrder.size() ? m_selectionOrder.at(m_walk++) : QString();
}

int FileView::itemCount() const
{
    return m_model->rowCount();
}

QString FileView::listItem(int n) const
{
    // n counts from 1: listItem(1) is row 0.
    return m_model->pathAt(n - 1);
}

void FileView::goUp()
{
    QDir dir(currentFolder());
    // At the file system's root cdUp fails and the folder stays as it is.
    if (dir.cdUp())
        setCurrentFolder(dir.absolutePath());
}

QString FileView::desktopFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // When the desktop location does not exist, the home folder is used instead.
    return QDir(desktop).exists() ? desktop : QDir::homePath();
}

void FileView::resetToDesktop()
{
    setCurrentFolder(desktopFolder());
}

void FileView::refreshView()
{
    // The paths are kept before the refresh; clearing the order first lets the reselection record
    // the paths still present again and emit selectionChange for them.
    const QStringList selected = m_selectionOrder;
    m_model->refresh();
    m_thumbnailTimer->start(0);
    m_selectionOrder.clear();
    selectPaths(selected);
}

void FileView::selectPaths(const QStringList &paths)
{
    QItemSelection selection;
    for (const QString &p : paths) {
        const int row = m_model->rowOf(p);
        // Paths gone from the folder are skipped; each row found is selected across every column.
        if (row >= 0)
            selection.select(m_model->index(row, 0),
                             m_model->index(row, FolderModel::ColumnCount - 1));
    }
    m_selection->select(selection, QItemSelectionModel::ClearAndSelect);
}

void FileView::onSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    for (const QModelIndex &index : deselected.indexes()) {
        // Only column 0 counts, so a row selected across all its columns is handled once.
        if (index.column() != 0)
            continue;
        const QString path = m_model->pathAt(index.row());
        // A path not recorded, or one already recorded, emits nothing, so the signal fires once
        // for each real change.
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
    // The row is looked up again after the signal, since the model's contents may have changed
    // while it ran.
    const int row = m_model->rowOf(path);
    if (counted >= 0 && row >= 0 && m_selection->isRowSelected(row) &&
        !m_selectionOrder.contains(path))
        m_selectionOrder.insert(qMin(counted, m_selectionOrder.size()), path);
    // A listener that sets cancel stops both entering the folder and opening the file.
    if (cancel)
        return;
    if (folder)
        setCurrentFolder(path);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
