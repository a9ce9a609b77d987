/*
 * Shows the desktop folder as a transparent icon view over the page and carries out what the user
 * does with its icons. Places come from IconPositions, loaded from its default file at
 * construction: placeIcons() runs after each of Qt's layouts, puts every name with a saved place
 * there and fills free grid cells column by column with the rest, saving those too, while
 * rememberPositions() snaps the icons to the grid after an internal drag and saves them all.
 * Opening, trashing, new folders and running commands go through DesktopFileActions, whose
 * untrusted-launcher and failure signals become message boxes here; a rename in the model carries
 * the saved place to the new name.
 */
#include "iconlayer.h"

#include "desktopfileactions.h"
#include "desktopfoldermodel.h"
#include "icondelegate.h"

#include <QContextMenuEvent>
#include <QDateTime>
#include <QDir>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPushButton>
#include <QSet>
#include <QTimer>

namespace velisto::desktophost
{

namespace
{

// IconPixels is the icon's size, Cell both the delegate's cell and the view's grid, Edge the
// viewport margin on every side.
constexpr int IconPixels = 48;
constexpr QSize Cell(96, 100);
constexpr int Edge = 8;

} // namespace

IconLayer::IconLayer(DesktopFolderModel *model, const IconProgram &program, const QString &appDir,
                     QWidget *parent)
    : QListView(parent), m_model(model), m_actions(new DesktopFileActions(this)),
      m_program(program), m_appDir(appDir), m_positionsFile(IconPositions::defaultFile()),
      m_positions(IconPositions::load(m_positionsFile))
{
    setObjectName(QStringLiteral("desktopIcons"));
    setModel(model);
    setRootIndex(model->folderIndex());
    setItemDelegate(new IconDelegate(Cell, IconPixels, this));
    setViewMode(QListView::IconMode);
    // Columns fill first, top to bottom, the same order in which placeIcons fills free cells.
    setFlow(QListView::TopToBottom);
    setWrapping(true);
    // Icons moved by the user land on grid cells.
    setMovement(QListView::Snap);
    setGridSize(Cell);
    setIconSize(QSize(IconPixels, IconPixels));
    setSpacing(0);
    setUniformItemSizes(true);
    setResizeMode(QListView::Adjust);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionRectVisible(true);
    // Renaming starts only from the edit key or from an explicit edit() call, not from clicks.
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setDragDropMode(QAbstractItemView::DragDrop);
    // A drag without modifiers moves rather than copies.
    setDefaultDropAction(Qt::MoveAction);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setViewportMargins(Edge, Edge, Edge, Edge);
    // The page shows through everywhere but on the icons.
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    // Base and Window are made transparent so that nothing the palette fills hides the page.
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    clear.setColor(QPalette::Window, Qt::transparent);
    setPalette(clear);

    connect(this, &QAbstractItemView::activated, this, &IconLayer::openIndex);
    connect(this, &QWidget::customContextMenuRequested, this, &IconLayer::showMenu);
    // An untrusted launcher asks the user first; the answer is handled in askToLaunch.
    connect(m_actions, &DesktopFileActions::untrustedLauncher, this, &IconLayer::askToLaunch);
    // The box is shown without blocking and deletes itself when closed.
    connect(m_actions, &DesktopFileActions::failed, this, [this](const QString &path) {
        auto *box =
            new QMessageBox(QMessageBox::Warning, QStringLiteral("桌面"),
                            QStringLiteral("无法打开“%1”。").arg(QDir::toNativeSeparators(path)),
                            QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->show();
    });
    // A renamed file keeps its place.
    connect(m_model, &QFileSystemModel::fileRenamed, this,
            [this](const QString &, const QString &from, const QString &to) {
                // The saved place moves to the new name and is written at once.
                m_positions.rename(from, to);
                m_positions.save(m_positionsFile);
            });
}

QSize IconLayer::cellSize()
{
    return Cell;
}

QRect IconLayer::iconRect(const QString &fileName) const
{
    // The path is built from the model's folder and the file name; a file the model has not loaded
    // gives an invalid index and an empty rectangle.
    const QModelIndex index = m_model->index(QDir(m_model->folder()).filePath(fileName));
    return index.isValid() ? visualRect(index) : QRect();
}

void IconLayer::doItemsLayout()
{
    // The base layout runs first, and the saved and filled places then override the places it
    // chose.
    QListView::doItemsLayout();
    placeIcons();
}

void IconLayer::placeIcons()
{
    // Qt lays the icons out afresh whenever the folder changes; the user's places win, the rest
    // fill the free cells column by column, as the desktops do.
    // Before the layer has its size there are no columns to fill.
    if (m_placing || viewport()->height() < Cell.height())
        return;
    m_placing = true;
    const QModelIndex root = rootIndex();
    const int rows = m_model->rowCount(root);
    // At least one cell per column: a viewport 1000 high holds 1000 / 100 = 10 cells.
    const int perColumn = std::max(1, (viewport()->height()) / Cell.height());
    QSet<QPair<int, int>> taken;
    QList<QModelIndex> unplaced;
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = m_model->index(row, 0, root);
        const QString name = m_model->fileName(index);
        if (m_positions.contains(name)) {
            const QPoint at = m_positions.at(name);
            setPositionForIndex(at, index);
            // The occupied cell is the saved place divided by the cell size: (192, 300) is column
            // 2, row 3.
            taken.insert({at.x() / Cell.width(), at.y() / Cell.height()});
        } else {
            unplaced << index;
        }
    }
    // In name order, so a fresh desktop looks the same every time.
    std::sort(unplaced.begin(), unplaced.end(), [this](const QModelIndex &a, const QModelIndex &b) {
        const bool aDir = m_model->isDir(a), bDir = m_model->isDir(b);
        if (aDir != bDir)
            return aDir;
        return m_model->fileName(a).compare(m_model->fileName(b), Qt::CaseInsensitive) < 0;
    });
    int cell = 0;
    for (const QModelIndex &index : unplaced) {
        // A cell number maps to column cell / perColumn and row cell % perColumn: with 10 per
        // column, cell 13 is column 1, row 3, at (96, 300); taken cells are skipped.
        while (taken.contains({cell / perColumn, cell % perColumn}))
            ++cell;
        const QPoint at((cell / perColumn) * Cell.width(), (cell % perColumn) * Cell.height());
        setPositionForIndex(at, index);
        // Kept, so that a file coming later does not push the others along.
        m_positions.set(m_model->fileName(index), at);
        ++cell;
    }
    // The file is written only when new places were given out.
    if (!unplaced.isEmpty())
        m_positions.save(m_positionsFile);
    m_placing = false;
}

void IconLayer::rememberPositions()
{
    const QModelIndex root = rootIndex();
    for (int row = 0; row < m_model->rowCount(root); ++row) {
        const QModelIndex index = m_model->index(row, 0, root);
        const QRect rect = rectForIndex(index);
        // Kept on the grid, so that placing them again lands on the same cells.
        const QPoint cell(std::max(0, (rect.x() + Cell.width() / 2) / Cell.width()),
                          std::max(0, (rect.y() + Cell.height() / 2) / Cell.height()));
        m_positions.set(m_model->fileName(index),
                        QPoint(cell.x() * Cell.width(), cell.y() * Cell.height()));
    }
    m_positions.save(m_positionsFile);
}

void IconLayer::startDrag(Qt::DropActions supportedActions)
{
    // Files dragged out are copied or moved by whoever takes them; the view never removes rows.
    QListView::startDrag(supportedActions & (Qt::CopyAction | Qt::MoveAction | Qt::LinkAction));
}

void IconLayer::dropEvent(QDropEvent *event)
{
    // A drag from this same view only rearranges icons; anything else brings files in.
    const bool own = event->source() == this;
    const QPoint at = event->position().toPoint();
    // A foreign drop onto an icon goes to that icon's folder through the model, so only a drop on
    // empty space gets a place set here.
    if (!own && event->mimeData()->hasUrls() && !indexAt(at).isValid()) {
        // A file dropped from a file manager lands where it was dropped (more go to free cells).
        const QList<QUrl> urls = event->mimeData()->urls();
        // Only the first URL's name gets the drop point; other names are placed by placeIcons into
        // free cells.
        const QString name = urls.isEmpty() ? QString() : QFileInfo(urls.first().path()).fileName();
        // A name already in the folder is left alone by bringIn, so its place is not touched. The
        // point snaps down to its cell: a drop at (250, 130) gives (192, 100).
        if (!name.isEmpty() && !QFileInfo::exists(QDir(m_model->folder()).filePath(name)))
            m_positions.set(name, QPoint(std::max(0, at.x()) / Cell.width() * Cell.width(),
                                         std::max(0, at.y()) / Cell.height() * Cell.height()));
    }
    // For a drag inside the view, the base class moves the icons to the drop point.
    QListView::dropEvent(event);
    if (own) {
        // The moved places are rounded to the grid and saved before placing runs, so placeIcons
        // sees them as the user's places.
        rememberPositions();
        placeIcons();
    }
}

QStringList IconLayer::selectedPaths() const
{
    QStringList paths;
    // Only column 0, so a file selected in several columns is listed once.
    for (const QModelIndex &index : selectionModel()->selectedIndexes())
        if (index.column() == 0)
            paths << m_model->filePath(index);
    return paths;
}

void IconLayer::openIndex(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    QStringList paths = selectedPaths();
    // An activated icon outside the selection opens alone; inside it, the whole selection opens.
    if (!selectionModel()->isSelected(index))
        paths = {m_model->filePath(index)};
    for (const QString &path : paths)
        m_actions->open(path);
}

void IconLayer::trashSelected()
{
    // Only the first path that could not be moved is named in the warning.
    const QStringList left = DesktopFileActions::moveToTrash(selectedPaths());
    if (left.isEmpty())
        return;
    auto *box = new QMessageBox(
        QMessageBox::Warning, QStringLiteral("桌面"),
        QStringLiteral("无法将“%1”移到回收站。").arg(QDir::toNativeSeparators(left.first())),
        QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

void IconLayer::renameCurrent()
{
    if (currentIndex().isValid())
        edit(currentIndex());
}

void IconLayer::keyPressEvent(QKeyEvent *event)
{
    // While a name is being edited, Delete and Enter go to the editor.
    if (state() != QAbstractItemView::EditingState) {
        // Delete with nothing selected falls through to the base handling.
        if (event->key() == Qt::Key_Delete && !selectedPaths().isEmpty()) {
            trashSelected();
            return;
        }
        // Enter opens what is selected (a drawn rectangle leaves the current icon outside it).
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            const QStringList paths = selectedPaths();
            if (!paths.isEmpty()) {
                for (const QString &path : paths)
                    m_actions->open(path);
                return;
            }
        }
    }
    QListView::keyPressEvent(event);
}

void IconLayer::showProperties(const QString &path)
{
    const QFileInfo info(path);
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    // Sizes and dates are always formatted for Chinese, matching the box's labels.
    const QLocale locale(QLocale::Chinese, QLocale::China);
    QString text =
        QStringLiteral("名称：%1\n类型：%2\n位置：%3\n")
            .arg(info.fileName(), type.comment(), QDir::toNativeSeparators(info.absolutePath()));
    // The size line appears only for regular files, not for folders.
    if (info.isFile())
        text += QStringLiteral("大小：%1（%2 字节）\n")
                    .arg(locale.formattedDataSize(info.size()), locale.toString(info.size()));
    text += QStringLiteral("修改时间：%1")
                .arg(locale.toString(info.lastModified(), QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    auto *box = new QMessageBox(QMessageBox::Information, QStringLiteral("属性"), text,
                                QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

void IconLayer::askToLaunch(const QString &path, const QString &name)
{
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("不受信任的启动器"),
                                QStringLiteral("启动器“%1”未被标记为可信（没有可执行权限）。\n"
                                               "只运行你信任的启动器。要将它标记为可信并运行吗？")
                                    .arg(name),
                                QMessageBox::NoButton, this);
    // The button is kept so that the click handler can tell which one was pressed.
    QPushButton *run = box->addButton(QStringLiteral("信任并启动"), QMessageBox::AcceptRole);
    box->addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::buttonClicked, this, [this, run, path](QAbstractButton *button) {
        // A launch that fails after trusting emits failed, which the constructor turns into a
        // warning box.
        if (button == run && !m_actions->launchTrusted(path))
            Q_EMIT m_actions->failed(path);
    });
    box->show();
}

void IconLayer::editWhenShown(const QString &path, int tries)
{
    // Named at once, as the desktops do, once the folder's watcher has brought it in.
    const QModelIndex made = m_model->index(path);
    // A valid visual rectangle means the view has laid the new item out, so an editor can open
    // over it.
    if (made.isValid() && visualRect(made).isValid()) {
        selectionModel()->select(made, QItemSelectionModel::ClearAndSelect);
        setCurrentIndex(made);
        edit(made);
        return;
    }
    // Checked again every 100 ms; 20 tries from the menu give the folder about two seconds to
    // appear.
    if (tries > 0)
        QTimer::singleShot(100, this, [this, path, tries] { editWhenShown(path, tries - 1); });
}

void IconLayer::showMenu(const QPoint &at)
{
    QMenu menu(this);
    const QModelIndex index = indexAt(at);
    const QString folder = m_model->folder();
    if (index.isValid()) {
        // Right-clicking an unselected icon selects it alone; right-clicking a selected one keeps
        // the selection, so trashing acts on all of it.
        if (!selectionModel()->isSelected(index))
            selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
        setCurrentIndex(index);
        const QString path = m_model->filePath(index);
        menu.addAction(QStringLiteral("打开"), this, [this, index] { openIndex(index); });
        menu.addSeparator();
        menu.addAction(QStringLiteral("重命名"), this, [this, index] { edit(index); });
        menu.addAction(QStringLiteral("移到回收站"), this, &IconLayer::trashSelected);
        menu.addSeparator();
        menu.addAction(QStringLiteral("属性"), this, [this, path] { showProperties(path); });
    } else {
        // A click on empty space clears the selection, so nothing stays selected behind the folder
        // menu.
        clearSelection();
        menu.addAction(QStringLiteral("新建文件夹"), this, [this, folder] {
            const QString made = DesktopFileActions::makeFolder(folder);
            if (made.isEmpty())
                return;
            editWhenShown(made, 20);
        });
        if (DesktopFileActions::hasTerminal())
            menu.addAction(QStringLiteral("在终端中打开"), this,
                           [this, folder] { m_actions->openTerminal(folder); });
        menu.addSeparator();
        // The program is looked for in the application directory under this fixed name.
        const QString brenvik = QDir(m_appDir).filePath(QStringLiteral("Brenvik"));
        menu.addAction(QStringLiteral("更改桌面背景"), this,
                       [this, brenvik] { m_actions->showWallpaperOptions(brenvik); });
    }
    // The desktop program's own settings entry is added to both menus, only when its command can
    // be found on PATH.
    const QStringList settings = m_program.settingsCommand();
    if (DesktopFileActions::runnable(settings))
        menu.addAction(QStringLiteral("桌面设置"), this,
                       [this, settings] { m_actions->run(settings); });
    // exec() blocks until the menu closes; its actions captured what they need by value.
    menu.exec(viewport()->mapToGlobal(at));
}

} // namespace velisto::desktophost
