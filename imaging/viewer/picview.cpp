/*
 * Builds the viewer window: a skinned frame holding a menu bar, a tool bar, the preview pane, the
 * progress strip and a status label. Every menu item is an action that dispatch finds by name in a
 * table of handlers, nearly all of which call the ViewerController. The controller is made first
 * because buildMenus captures it, and it reaches back into this window through the ViewerSurface
 * methods and the progress sink. The open methods and backToMain drive the main window only
 * through the optional callbacks in mainWindow. Layout is redone on a resize, on a state change
 * and on a resize of the preview, so the image box always fills the preview.
 */
#include "picview.h"

#include "filesavedialog.h"

#include "browse/mediaplayerview.h"
#include "browse/previewpane.h"
#include "browse/webbrowserview.h"
#include "chrome/frontwindow.h"
#include "chrome/skinnedframe.h"
#include "core/appstate.h"
#include "core/base/twips.h"
#include "imaging/effects/pictureeffects.h"
#include "imaging/imagebox.h"
#include "imaging/progressstrip.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace
{

// A tool's object name, by which dispatch and action find it, and its caption as UTF-8.
struct ToolEntry {
    const char *name;
    const char *caption;
};

// Order matters: buildMenus pairs entry i with the i-th handler in fileHandlers, puts a separator
// before the seventh and gives pictures only to the first six.
const ToolEntry FileTools[] = {
    {"miFSaveFile", "当前文件另存为..."},
    {"munSaveP", "保存当前图像"},
    {"miFScan", "扫描图像"},
    {"miFAddList", "将当前图像加入壁纸列表"},
    {"munNext", "下一个"},
    {"munLast", "上一个"},
    {"miFExit", "返回"},
};
const ToolEntry FlipTools[] = {
    {"munLeftRight", "左右翻转"}, {"munUpDown", "垂直翻转"}, {"munUndoF", "撤销翻转"}};
const ToolEntry ZoomTools[] = {{"munZoom25", "25%"},   {"munZoom50", "50%"},
                               {"munZoom100", "100%"}, {"munZoom200", "200%"},
                               {"munZoom400", "400%"}, {"munZiZoom", "自定义缩放"}};

// Any name not matched here, munLast included, gets the back arrow.
QStyle::StandardPixmap iconOf(const QString &tool)
{
    if (tool == QLatin1String("miFSaveFile"))
        return QStyle::SP_FileIcon;
    if (tool == QLatin1String("munSaveP"))
        return QStyle::SP_DialogSaveButton;
    if (tool == QLatin1String("miFScan"))
        return QStyle::SP_ComputerIcon;
    if (tool == QLatin1String("miFAddList"))
        return QStyle::SP_FileDialogListView;
    if (tool == QLatin1String("munNext"))
        return QStyle::SP_ArrowForward;
    return QStyle::SP_ArrowBack;
}

} // namespace

PicView::PicView(AppState &state, Prompter &prompter, PictureSaveDialog *saveDialog,
                 QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::Tool), m_state(state),
      m_frame(new SkinnedFrame(this)), m_toolArea(new QWidget), m_menuBar(new QMenuBar),
      m_toolBar(new QToolBar(QStringLiteral("ActiveBar21"))),
      m_preview(new PreviewPane(PreviewPane::Kind::Viewer)), m_progress(new ProgressStrip),
      m_status(new QLabel)
{
    setObjectName(QStringLiteral("PicView"));
    // Closing or hiding the viewer must not end the application, even when it is the last window
    // on show.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Without a dialog from the caller, the window makes and owns a file dialog; a given dialog
    // stays the caller's.
    if (!saveDialog) {
        m_ownSaveDialog = std::make_unique<FileSaveDialog>(this);
        saveDialog = m_ownSaveDialog.get();
    }
    // The controller holds references to the dialog and to this window; m_ownSaveDialog is
    // declared before m_controller, so it is destroyed after it. The cast reaches the privately
    // inherited progress sink.
    m_controller = std::make_unique<ViewerController>(state, prompter, *saveDialog, *this,
                                                      static_cast<velisto::ProgressSink *>(this));

    m_frame->setCaption(caption());
    connect(m_frame, &SkinnedFrame::closeClicked, this, &PicView::backToMain);
    connect(m_frame, &SkinnedFrame::minimizeClicked, this, &QWidget::showMinimized);
    connect(m_frame, &SkinnedFrame::maximizeClicked, m_frame, &SkinnedFrame::toggleMaximize);

    m_toolArea->setObjectName(QStringLiteral("ActiveBar21"));
    m_frame->setCentralWidget(m_toolArea);

    auto *inside = new QVBoxLayout(m_toolArea);
    // The bar keeps its distance from the window's edge, counted from inside the borders.
    const int margin = std::max(0, Twips::toPixels(120) - SkinnedFrame::borderWidth);
    inside->setContentsMargins(margin, 0, margin, margin);
    inside->setSpacing(2);
    m_menuBar->setNativeMenuBar(false);
    inside->addWidget(m_menuBar);
    m_toolBar->setObjectName(QStringLiteral("ActiveBar21Tools"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_toolBar->setIconSize(QSize(20, 20));
    inside->addWidget(m_toolBar);
    m_preview->setObjectName(QStringLiteral("PreviewArea"));
    // The filter lets layOut follow the preview's own resizes, which need not come with a resize
    // of the window.
    m_preview->installEventFilter(this);
    // The preview reports its text through this hook into the status label.
    m_preview->setStatus = [this](const QString &text) { m_status->setText(text); };
    inside->addWidget(m_preview, 1);
    // The bar's unit comes from this window's width, so a full bar stays full however wide the
    // strip is.
    m_progress->setUnitWidget(this);
    inside->addWidget(m_progress);
    m_status->setObjectName(QStringLiteral("Sta"));
    m_status->setFrameShape(QFrame::Box);
    m_status->setMinimumWidth(1);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    inside->addWidget(m_status);

    buildMenus();
    imageBox()->setSizingMode(ImageBox::KeepSize);
    // Opens at 9660 x 7260 twips, centred on the primary screen's free area; with no screen it
    // stays where it was placed.
    resize(Twips::toPixels(9660), Twips::toPixels(7260));
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

PicView::~PicView() = default;

void PicView::buildMenus()
{
    // Each tool is recorded under its name twice, the action for action() and toolNames() and the
    // handler for dispatch(); a repeated name replaces both entries.
    auto addTool = [this](QMenu *menu, const QString &name, const QString &text,
                          std::function<void()> handler) {
        auto *a = new QAction(text, this);
        a->setObjectName(name);
        m_actions.insert(name, a);
        m_handlers.insert(name, std::move(handler));
        // A click runs through dispatch, so a menu click and a call by name take the same path.
        connect(a, &QAction::triggered, this, [this, name] { dispatch(name); });
        menu->addAction(a);
        return a;
    };
    // The handlers hold this reference to the controller, which is owned by this window, as are
    // the actions.
    ViewerController &c = *m_controller;

    QMenu *file = m_menuBar->addMenu(QStringLiteral("文件(&F)"));
    file->setObjectName(QStringLiteral("popFile"));
    const std::function<void()> fileHandlers[] = {
        [&c] { c.copyFile(); },           [&c] { c.savePicture(); }, [&c] { c.scan(); },
        [&c] { c.addToWallpaperList(); }, [&c] { c.next(); },        [&c] { c.previous(); },
        [this] { backToMain(); },
    };
    // Seven is the length of both FileTools and fileHandlers.
    for (int i = 0; i < 7; ++i) {
        const QString name = QString::fromLatin1(FileTools[i].name);
        if (i == 6)
            file->addSeparator();
        QAction *a = addTool(file, name, QString::fromUtf8(FileTools[i].caption), fileHandlers[i]);
        // The first six stand on the tool bar as pictures with their captions as tips; "返回"
        // as its text.
        if (i < 6) {
            a->setIcon(style()->standardIcon(iconOf(name)));
            a->setToolTip(a->text());
        }
        m_toolBar->addAction(a);
        // Separates the six picture buttons from the exit tool on the tool bar.
        if (i == 5)
            m_toolBar->addSeparator();
    }

    QMenu *flip = m_menuBar->addMenu(QStringLiteral("图像翻转(&T)"));
    flip->setObjectName(QStringLiteral("popFlip"));
    addTool(flip, QString::fromLatin1(FlipTools[0].name), QString::fromUtf8(FlipTools[0].caption),
            [&c] { c.flip(Qt::Horizontal); });
    addTool(flip, QString::fromLatin1(FlipTools[1].name), QString::fromUtf8(FlipTools[1].caption),
            [&c] { c.flip(Qt::Vertical); });
    flip->addSeparator();
    addTool(flip, QString::fromLatin1(FlipTools[2].name), QString::fromUtf8(FlipTools[2].caption),
            [&c] { c.undo(); });

    QMenu *zoom = m_menuBar->addMenu(QStringLiteral("图像缩放(&Z)"));
    zoom->setObjectName(QStringLiteral("popZoom"));
    // Steps 0 to 4 give factors 0.25, 0.5, 1, 2 and 4, matching the captions 25% to 400%.
    for (int i = 0; i < 5; ++i)
        addTool(zoom, QString::fromLatin1(ZoomTools[i].name),
                QString::fromUtf8(ZoomTools[i].caption),
                [&c, i] { c.zoomTo(ViewerController::zoomOfStep(i)); });
    zoom->addSeparator();
    addTool(zoom, QString::fromLatin1(ZoomTools[5].name), QString::fromUtf8(ZoomTools[5].caption),
            [&c] { c.zoomTyped(); });

    QMenu *effects = m_menuBar->addMenu(QStringLiteral("趣味滤镜(&I)"));
    effects->setObjectName(QStringLiteral("popEffect"));
    const QStringList names = velisto::effects::names();
    // Effects count from 1: the first name becomes PicEdit1 and calls applyEffect(1).
    for (int n = 1; n <= names.size(); ++n)
        addTool(effects, QStringLiteral("PicEdit%1").arg(n), names.at(n - 1),
                [&c, n] { c.applyEffect(n); });
    effects->addSeparator();
    // Undoing a filter and undoing a flip call the same controller undo.
    addTool(effects, QStringLiteral("munUndoL"), QStringLiteral("撤销滤镜"), [&c] { c.undo(); });
}

QStringList PicView::toolNames() const
{
    // QHash gives the names in no set order.
    return m_actions.keys();
}

void PicView::dispatch(const QString &toolName)
{
    // An unknown name does nothing.
    const auto it = m_handlers.constFind(toolName);
    if (it != m_handlers.constEnd())
        (*it)();
}

ImageBox *PicView::imageBox() const
{
    return m_preview->imageBox();
}

void PicView::openFromMain(const QString &path)
{
    // With a path, viewerFromFileList picks which list the file came from.
    if (path.isEmpty())
        openViewer();
    else if (m_state.viewerFromFileList)
        openFromFileList(path);
    else
        openFromWallpaperList(path);
}

void PicView::openViewer()
{
    FrontWindow::bringBack(this);
    // Each link to the main window is optional and skipped when unset.
    if (mainWindow.hide)
        mainWindow.hide();
    // viewerIndex is set before the file opens, so next and previous step from this row; with no
    // row the index is -1 and rowText gives an empty path.
    const int row = m_controller->currentRow();
    m_state.viewerIndex = qint16(row);
    openFile(m_controller->rowText(row));
    // A file just opened counts as unchanged, so adding it to the wallpaper list adds the file
    // itself rather than saving a copy.
    m_state.pictureModified = false;
    if (mainWindow.hideImageBox)
        mainWindow.hideImageBox();
    setWindowState(windowState() | Qt::WindowMaximized);
    layOut();
}

void PicView::openFromFileList(const QString &path)
{
    // The main window has set ViewerIndex to the item's row of the folder list.
    FrontWindow::bringBack(this);
    if (mainWindow.hide)
        mainWindow.hide();
    m_state.pictureModified = false;
    if (mainWindow.hideImageBox)
        mainWindow.hideImageBox();
    setWindowState(windowState() | Qt::WindowMaximized);
    openFile(path);
    if (mainWindow.stopPlayer)
        mainWindow.stopPlayer();
    layOut();
}

void PicView::openFromWallpaperList(const QString &path)
{
    openFile(path);
    // Opened from the wallpaper list, the viewer leaves the main window shown and its own window
    // state as it was.
    FrontWindow::bringBack(this);
    layOut();
}

void PicView::backToMain()
{
    if (mainWindow.show)
        mainWindow.show();
    hide();
    // A movie left playing in a hidden window would go on being heard.
    m_preview->player()->stop();
    // Only the last three characters decide: a.htm and A.HTM count as pages, while a.Htm and
    // a.html do not.
    const QString current = m_controller->wallpaperListCurrentText().right(3);
    const bool page = current == QLatin1String("htm") || current == QLatin1String("HTM");
    // A page makes the main window show its browser; anything else shows its image box.
    if (mainWindow.showPicture)
        mainWindow.showPicture(!page);
}

QImage PicView::picture() const
{
    return imageBox()->picture();
}

void PicView::setPicture(const QImage &picture)
{
    ImageBox *box = imageBox();
    box->setPicture(picture);
    // A picture put into the box is what the viewer shows from then on.
    if (!box->isVisible()) {
        m_preview->player()->stop();
        m_preview->player()->hide();
        m_preview->browser()->hide();
        box->show();
    }
}

bool PicView::setZoom(double zoom)
{
    return imageBox()->setZoom(zoom);
}

void PicView::openFile(const QString &path)
{
    m_preview->open(path);
    layOut();
}

void PicView::waitUntilShown()
{
    m_preview->waitUntilShown();
}

void PicView::layOut()
{
    // A minimised window has no size worth laying out to.
    if (windowState() & Qt::WindowMinimized)
        return;
    ImageBox *box = imageBox();
    box->setSizingMode(ImageBox::KeepSize);
    // The box fills the preview from its corner, at the preview's current size.
    box->setGeometry(0, 0, m_preview->width(), m_preview->height());
    // The bar's width follows the window's width, so the strip is repainted with each layout.
    m_progress->update();
}

void PicView::repaintNow()
{
    // Paints the window before returning, not at the next pass of the event loop.
    repaint();
}

void PicView::bringToFront()
{
    FrontWindow::bringBack(this);
}

void PicView::showProgress(int percent)
{
    // Each progress report goes straight to the strip, which repaints at once.
    m_progress->setValue(percent);
}

void PicView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

bool PicView::eventFilter(QObject *watched, QEvent *event)
{
    // Only the preview's resize is acted on; every event still goes on to the base filter.
    if (watched == m_preview && event->type() == QEvent::Resize)
        layOut();
    return QWidget::eventFilter(watched, event);
}

void PicView::changeEvent(QEvent *event)
{
    // The frame keeps its maximise button in step with the state.
    if (event->type() == QEvent::WindowStateChange)
        layOut();
    QWidget::changeEvent(event);
}

void PicView::closeEvent(QCloseEvent *event)
{
    // The window lives on; closing it is leaving it.
    event->ignore();
    backToMain();
}
