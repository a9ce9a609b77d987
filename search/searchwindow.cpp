/*
 * Builds and runs the search window: a skinned frame with a tool area that holds the menu bar, a
 * splitter between the left pane (prompt, pattern and folder boxes, buttons, preview) and the
 * result list, and a status label. The menus come from two tables; every action calls dispatch()
 * with its object name, which looks up a handler in m_handlers and runs it unless a search or a
 * size filter is running. PictureSearch and SizeFilter both work on the window's ResultList, and
 * their signals drive the status, the start button and the hiding of the list and picture during a
 * filter. Layout is done by hand: resizeEvent places the tool area's parts, and an event filter
 * places the left pane's children whenever that pane is resized.
 */
#include "searchwindow.h"

#include "folderchooser.h"
#include "progresswindow.h"

#include "browse/previewpane.h"
#include "chrome/frontwindow.h"
#include "chrome/skinnedframe.h"
#include "core/base/twips.h"
#include "imaging/imagebox.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>

namespace
{

// Design sizes are in twips; this turns them into pixels through Twips.
int px(double twips)
{
    return Twips::toPixels(twips);
}

// separatorBefore puts a separator above the entry.
struct ToolDef {
    const char *name;
    const char *caption;
    bool separatorBefore;
};

// The menus of the window's tool area, in their order.
const ToolDef FileTools[] = {
    {"MunDelPic", "删除", false},
    {"MunAllselect", "全选", false},
    {"Addin", "将文件加入壁纸列表", false},
    {"MunStart", "开始搜索", true},
    {"MunClose", "关闭", false},
};
const ToolDef FilterTools[] = {
    {"MunPicHMin", "定义图像高的最小值", false},
    {"MunPicWMin", "定义图像宽的最小值", false},
    {"MunStartChooseselected", "开始筛选选定的文", true},
    {"MunStartChooseall", "开始筛选所有文件", false},
};

// Geometry of the design, in twips.
constexpr double ColumnWidth = 2000;
// Measured from the tool area's top; layOutLeftPane subtracts the splitter's top to place the
// preview in the pane.
constexpr double PreviewTop = 2760;
// The least height the menu bar gets.
constexpr double ListTop = 360;

} // namespace

// m_results is declared before m_search and m_filter, so it is built before they take it. m_left
// and m_list get no parent here; the splitter takes them when they are added.
SearchWindow::SearchWindow(Prompter &prompter, SizeFilter::Limits &limits, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::Tool), m_limits(limits),
      m_search(m_results, prompter), m_filter(m_results, limits, prompter),
      m_frame(new SkinnedFrame(this)), m_toolArea(new QWidget(m_frame)),
      m_menuBar(new QMenuBar(m_toolArea)), m_fileMenu(new QMenu(this)),
      m_filterMenu(new QMenu(this)), m_splitter(new QSplitter(Qt::Horizontal, m_toolArea)),
      m_left(new QWidget), m_prompt(new QLabel(promptText(), m_left)),
      m_pattern(new QLineEdit(m_left)), m_folder(new QLineEdit(m_left)),
      m_browse(new QPushButton(QStringLiteral("浏览"), m_left)),
      m_start(new QPushButton(QStringLiteral("开 始"), m_left)),
      m_preview(new PreviewPane(PreviewPane::Kind::Search, m_left)), m_list(new QListView),
      m_status(new QLabel(m_toolArea))
{
    setObjectName(QStringLiteral("FindPic"));
    setAttribute(Qt::WA_QuitOnClose, false);
    m_frame->setCaption(caption());
    m_toolArea->setObjectName(QStringLiteral("ActiveBar21"));
    m_pattern->setObjectName(QStringLiteral("sFilePec"));
    m_folder->setObjectName(QStringLiteral("sPath"));
    m_browse->setObjectName(QStringLiteral("Browser"));
    m_start->setObjectName(QStringLiteral("Command1"));
    m_list->setObjectName(QStringLiteral("List1"));
    m_status->setObjectName(QStringLiteral("Sta"));
    m_splitter->setObjectName(QStringLiteral("VSplitterBar1"));
    m_prompt->setWordWrap(true);

    m_list->setModel(&m_results.model());
    // The view works on the ResultList's own selection model, so what the user selects is what
    // selectedFlags reads.
    m_list->setSelectionModel(&m_results.selection());
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setUniformItemSizes(true); // lists of many thousand rows stay quick
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);

    m_status->setFrameShape(QFrame::StyledPanel);
    m_status->setMinimumWidth(1);
    m_status->setText(PictureSearch::loadStatus());

    m_splitter->addWidget(m_left);
    m_splitter->addWidget(m_list);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    // Neither the left pane nor the list can be dragged down to nothing.
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(4);
    // The left pane has no layout, and its children are placed by layOutLeftPane on each of its
    // resizes.
    m_left->installEventFilter(this);

    buildMenus();

    // Messages from the preview go to this window's status label.
    m_preview->setStatus = [this](const QString &text) { setStatus(text); };
    // The picture fits into the preview area left of the result list.
    m_preview->boundingBox = [this] {
        return QSizeF(Twips::fromPixels(m_preview->width()),
                      Twips::fromPixels(m_preview->height()));
    };

    connect(&m_search, &PictureSearch::statusChanged, this, &SearchWindow::setStatus);
    // The start button is disabled while a search runs.
    connect(&m_search, &PictureSearch::runningChanged, this, &SearchWindow::searchRunning);
    // The list and the picture are hidden for the whole filter walk and shown again at its end.
    connect(&m_filter, &SizeFilter::walkStarting, this, &SearchWindow::filterStarting);
    connect(&m_filter, &SizeFilter::walkEnded, this, &SearchWindow::filterEnded);

    // The frame's close button only hides the window; the results and texts stay for the next
    // showing.
    connect(m_frame, &SkinnedFrame::closeClicked, this, &QWidget::hide);
    connect(m_frame, &SkinnedFrame::minimizeClicked, this, &QWidget::showMinimized);
    connect(m_frame, &SkinnedFrame::maximizeClicked, m_frame, &SkinnedFrame::toggleMaximize);
    connect(m_browse, &QPushButton::clicked, this, &SearchWindow::showFolderChooser);
    connect(m_start, &QPushButton::clicked, this, &SearchWindow::search);
    connect(m_list, &QListView::clicked, this, &SearchWindow::resultClicked);
    // The context menu of the list is the file menu itself, shown at the click.
    connect(m_list, &QListView::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_fileMenu->popup(m_list->viewport()->mapToGlobal(pos)); });

    // The resize leads to resizeEvent, which lays the window out.
    resize(px(9240), px(6705));
}

SearchWindow::~SearchWindow()
{
    // The preview's status callback must not reach a half-destroyed window.
    m_preview->setStatus = nullptr;
}

void SearchWindow::buildMenus()
{
    m_fileMenu->setObjectName(QStringLiteral("MunFile"));
    m_fileMenu->setTitle(QStringLiteral("文件(&F)"));
    m_filterMenu->setObjectName(QStringLiteral("MunPic"));
    m_filterMenu->setTitle(QStringLiteral("图像大小筛选(&L)"));
    const auto fill = [this](QMenu *menu, const auto &tools) {
        for (const ToolDef &tool : tools) {
            if (tool.separatorBefore)
                menu->addSeparator();
            // The object name is both the key in m_actions and the name handed to dispatch().
            const QString name = QLatin1String(tool.name);
            QAction *action = menu->addAction(QString::fromUtf8(tool.caption));
            action->setObjectName(name);
            m_actions.insert(name, action);
            // Each action's lambda holds its own copy of the name.
            connect(action, &QAction::triggered, this, [this, name] { dispatch(name); });
        }
    };
    fill(m_fileMenu, FileTools);
    fill(m_filterMenu, FilterTools);
    m_menuBar->setNativeMenuBar(false);
    m_menuBar->addMenu(m_fileMenu);
    m_menuBar->addMenu(m_filterMenu);

    // The keys must match the names in the tables; an action whose name has no entry here does
    // nothing.
    m_handlers = {
        {QStringLiteral("MunDelPic"), [this] { m_results.removeSelected(); }},
        {QStringLiteral("MunAllselect"), [this] { m_results.selectAll(); }},
        {QStringLiteral("Addin"),
         [this] {
             // With nothing selected, no request is sent.
             const QStringList paths = m_results.selectedPaths();
             if (!paths.isEmpty())
                 Q_EMIT addToWallpaperListRequested(paths);
         }},
        {QStringLiteral("MunStart"), [this] { search(); }},
        {QStringLiteral("MunClose"), [this] { unload(); }},
        {QStringLiteral("MunPicHMin"), [this] { m_filter.askMinHeight(); }},
        {QStringLiteral("MunPicWMin"), [this] { m_filter.askMinWidth(); }},
        {QStringLiteral("MunStartChooseselected"),
         [this] { runFilter(SizeFilter::Scope::Selected); }},
        {QStringLiteral("MunStartChooseall"), [this] { runFilter(SizeFilter::Scope::All); }},
    };
}

bool SearchWindow::isBusy() const
{
    return m_search.isRunning() || m_filter.isRunning();
}

void SearchWindow::dispatch(const QString &toolName)
{
    // The list stays as the walk under way sees it.
    if (isBusy())
        return;
    // An unknown name finds no handler and does nothing.
    const auto handler = m_handlers.constFind(toolName);
    if (handler != m_handlers.constEnd())
        (*handler)();
}

void SearchWindow::setStatus(const QString &text)
{
    m_status->setText(text);
}

void SearchWindow::search()
{
    // Checked here too, because the start button calls search() directly rather than through
    // dispatch().
    if (isBusy())
        return;
    // start() tells the user itself when a box is empty, so its result is not needed here.
    m_search.start(m_pattern->text(), m_folder->text());
}

void SearchWindow::searchRunning(bool running)
{
    m_start->setEnabled(!running);
}

FolderChooser *SearchWindow::folderChooser() const
{
    return m_chooser.data();
}

void SearchWindow::showFolderChooser()
{
    if (!m_chooser) {
        // The chooser is a child of the window and goes with it; the QPointer turns null once it
        // is deleted.
        m_chooser = new FolderChooser(this);
        // A chosen folder replaces the folder box's text.
        connect(m_chooser, &FolderChooser::chosen, m_folder, &QLineEdit::setText);
    }
    FrontWindow::bringBack(m_chooser);
}

void SearchWindow::resultClicked()
{
    const int selected = m_results.selectedCount();
    // With two or more rows selected the status shows the count; otherwise the current row is
    // previewed.
    if (selected >= 2) {
        // The first result's description, still to come, must not cover the count.
        m_preview->waitUntilShown();
        setStatus(PictureSearch::selectedStatus(selected));
        return;
    }
    // The current index is the row the click put the cursor on.
    const QModelIndex current = m_results.selection().currentIndex();
    if (current.isValid())
        m_preview->open(m_results.path(current.row()));
}

void SearchWindow::runFilter(SizeFilter::Scope scope)
{
    // A progress window handed in from outside comes first; the window's own one is made once and
    // then reused.
    FilterProgress *progress = m_externalProgress;
    if (!progress) {
        if (!m_ownProgress)
            m_ownProgress = new ProgressWindow(this);
        progress = m_ownProgress;
    }
    m_filter.start(scope, *progress);
}

void SearchWindow::filterStarting()
{
    // A preview still being read would show up in the middle of the walk.
    m_preview->dropReading();
    // The list is hidden while the filter edits the results.
    m_list->hide();
    m_preview->imageBox()->hide();
    // The image box is switched to KeepSize for the walk; fitPicture() at the end fits the picture
    // again.
    m_preview->imageBox()->setSizingMode(ImageBox::KeepSize);
}

void SearchWindow::filterEnded(const SizeFilter::Outcome &outcome)
{
    // The list and the picture come back whatever the outcome.
    m_list->show();
    m_preview->imageBox()->show();
    m_preview->fitPicture();
    // The picture measured last shows once it is read again, fitted in its turn.
    if (!outcome.lastLoaded.isEmpty())
        m_preview->openPicture(outcome.lastLoaded);
}

void SearchWindow::unload()
{
    // The window and the chooser are hidden before the signal, so the main window is shown with
    // them already gone.
    hide();
    if (m_chooser)
        m_chooser->hide();
    Q_EMIT unloaded();
    // Deletion is deferred until control returns to the event loop, so the signal and this call
    // finish on a live object; the launcher's QPointer then turns null.
    deleteLater();
}

void SearchWindow::resizeEvent(QResizeEvent *)
{
    // A minimised window's size is not laid out; the layout of the last real size stays.
    if (windowState() & Qt::WindowMinimized)
        return;
    layOut();
}

void SearchWindow::layOut()
{
    // The tool area sits inset within the window, and w and h are its width and height.
    const int w = width() - px(240), h = height() - px(600);
    m_toolArea->setGeometry(px(120), px(480), w, h);

    const int statusHeight = m_status->sizeHint().height();
    // The menu bar gets at least ListTop in height, more when its own size needs it.
    const int menuHeight = std::max(px(ListTop), m_menuBar->sizeHint().height());
    // The preview starts at the design top, or just below the menu bar when that is lower.
    const int previewTop = std::max(px(PreviewTop), menuHeight + 1);
    // Too small for the list and the preview: the window takes a size that holds them.
    if (w <= px(ColumnWidth) || h - statusHeight <= previewTop) {
        // m_resizePending keeps more than one resize from being queued, and maximised or
        // full-screen windows are never resized.
        if (!m_resizePending && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
            m_resizePending = true;
            // The resize is queued so that it does not happen inside the current resize event.
            QTimer::singleShot(0, this, [this] {
                m_resizePending = false;
                // This resize triggers resizeEvent again, and layOut runs with the new size.
                resize(px(6000), px(5000));
            });
        }
        return;
    }
    // The menu bar across the top, the status along the bottom, and the splitter fills what lies
    // between them.
    m_menuBar->setGeometry(0, 0, w, menuHeight);
    m_splitter->setGeometry(0, menuHeight, w, h - statusHeight - menuHeight);
    m_status->setGeometry(0, h - statusHeight, w, statusHeight);
    if (!m_splitterPlaced) {
        // The designed column is too narrow to read a folder's path in; it is the least the
        // column gets.
        const int column = std::max(px(ColumnWidth), w * 3 / 10);
        // With a width of 1000 px, three tenths is 300; when px(ColumnWidth) is larger, that is
        // used instead. The list gets the rest, but at least 1 px.
        m_splitter->setSizes({column, std::max(1, w - column)});
        // The column is set only once; after that the width the user drags stays.
        m_splitterPlaced = true;
    }
}

bool SearchWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only the left pane's resizes are handled here; every event still goes on to the base class.
    if (watched == m_left && event->type() == QEvent::Resize)
        layOutLeftPane();
    return QWidget::eventFilter(watched, event);
}

void SearchWindow::layOutLeftPane()
{
    // The fields take the pane's width; the folder has a row of its own so its path can be read.
    const int column = m_left->width();
    const int gap = 4;
    // Used to move the design's preview top into the pane's own coordinates.
    const int top = m_splitter->y(); // the pane's top in the tool area
    int y = gap;
    // The prompt wraps, so its height follows the column width.
    const int promptHeight = m_prompt->heightForWidth(column);
    m_prompt->setGeometry(0, y, column, promptHeight);
    y += promptHeight + gap;
    const int lineHeight = m_pattern->sizeHint().height();
    m_pattern->setGeometry(0, y, column, lineHeight);
    y += lineHeight + gap;
    m_folder->setGeometry(0, y, column, lineHeight);
    y += lineHeight + gap;
    const int buttonHeight = std::max(m_start->sizeHint().height(), m_browse->sizeHint().height());
    // The browse button is never wider than half the column.
    const int browseWidth = std::min(column / 2, m_browse->sizeHint().width());
    m_browse->setGeometry(0, y, browseWidth, buttonHeight);
    // The start button takes the rest of the row, at least 1 px.
    m_start->setGeometry(browseWidth + gap, y, std::max(1, column - browseWidth - gap),
                         buttonHeight);
    y += buttonHeight + gap;

    // If the design top is 164 px within the pane and the buttons end at 180, the preview starts
    // at 180, so the preview never covers the fields.
    const int previewTop = std::max(px(PreviewTop) - top, y);
    m_preview->setGeometry(0, previewTop, m_left->width(),
                           std::max(1, m_left->height() - previewTop));
}
