/*
 * Builds the frameless main window: a skinned frame holding the menu bar, tool bar and side bar
 * beside a stack of three panels over a status line. Tool clicks, page changes and the frame's
 * close button are passed on as the window's own signals. Settings travel through one
 * SettingsBinding filled once in the constructor: applySettings pushes a SettingsData into the
 * controls and collectSettings reads them back. Browse splitter sizes wait in m_pendingBars and
 * are laid out again on every splitter resize until the user drags a bar, so sizes given before
 * the window has its final size are not lost.
 */
#include "mainwindow.h"

#include "optioneffects.h"
#include "programoptionspanel.h"
#include "settingsbinding.h"
#include "toolactions.h"

#include "browse/browsepanel.h"
#include "browse/fileview.h"
#include "browse/foldertree.h"
#include "browse/previewpane.h"
#include "chrome/screenfit.h"
#include "chrome/skinnedcheckbox.h"
#include "chrome/skinnedframe.h"
#include "core/base/twips.h"
#include "imaging/imagebox.h"
#include "wallpaper/activewallpaperpanel.h"
#include "wallpaper/regioneditor.h"

#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolBox>
#include <QVBoxLayout>

namespace
{

// Sizes in the settings and in the fixed layout are in twips; this turns them into pixels through
// Twips.
int px(float twips)
{
    return Twips::toPixels(twips);
}

// The reverse of px, used when settings are written back, so saved sizes stay in twips.
float twips(int pixels)
{
    return float(Twips::fromPixels(pixels));
}

// The screens' work areas, the primary one first.
QList<QRect> workAreas()
{
    // The primary screen goes first, so takeFirstStartLayout can take value(0) as its area; with
    // no primary screen, the list holds only the others, possibly none.
    QList<QRect> areas;
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        areas << primary->availableGeometry();
    // Comparing against the primary pointer keeps it from being listed twice.
    for (const QScreen *screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            areas << screen->availableGeometry();
    return areas;
}

} // namespace

// The window has no system frame; SkinnedFrame draws the caption and its buttons, which are wired
// below.
MainWindow::MainWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::Tool),
      m_frame(new SkinnedFrame(this)), m_tools(new ToolActions(this)), m_panels(new QStackedWidget),
      m_browse(new BrowsePanel), m_wallpaperPanel(new ActiveWallpaperPanel),
      m_options(new ProgramOptionsPanel), m_status(new QLabel)
{
    setObjectName(QStringLiteral("Form1"));
    // Closing this window does not end the event loop by itself; closeRequested is only a signal,
    // so ending the program is left to whoever handles it.
    setAttribute(Qt::WA_QuitOnClose, false);

    auto *inside = new QWidget;
    inside->setObjectName(QStringLiteral("InsideForm"));
    m_frame->setCentralWidget(inside);
    auto *insideLayout = new QVBoxLayout(inside);
    insideLayout->setContentsMargins(4, 0, 4, 4);
    insideLayout->setSpacing(2);
    insideLayout->addWidget(m_tools->makeMenuBar());
    insideLayout->addWidget(m_tools->makeToolBar());

    auto *body = new QHBoxLayout;
    insideLayout->addLayout(body, 1);
    // The side bar is 1560 twips less 8 pixels wide; at 15 twips per pixel that is 104 − 8 = 96
    // pixels.
    body->addWidget(m_tools->makeSideBar(px(1560) - 8));
    auto *right = new QVBoxLayout;
    body->addLayout(right, 1);
    m_panels->addWidget(m_browse);
    m_panels->addWidget(m_wallpaperPanel);
    m_panels->addWidget(m_options);
    right->addWidget(m_panels, 1);
    m_status->setObjectName(QStringLiteral("Sta"));
    m_status->setFrameShape(QFrame::StyledPanel);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_status->setMinimumWidth(1);
    right->addWidget(m_status);
    // The preview pane writes its text into the status line through this callback.
    m_browse->preview()->setStatus = [this](const QString &text) { m_status->setText(text); };

    connect(m_tools, &ToolActions::toolClicked, this, &MainWindow::toolClicked);
    connect(m_tools, &ToolActions::pageChanged, this, &MainWindow::pageChanged);
    connect(m_frame, &SkinnedFrame::closeClicked, this, &MainWindow::closeRequested);
    connect(m_frame, &SkinnedFrame::minimizeClicked, this, &QWidget::showMinimized);
    connect(m_frame, &SkinnedFrame::maximizeClicked, m_frame, &SkinnedFrame::toggleMaximize);
    m_frame->setCaption(caption());
    // At 15 twips per pixel the window starts at 642×466 and can shrink to 480×360; the saved
    // geometry applied later through the binding replaces this size.
    resize(px(9630), px(6990));
    setMinimumSize(px(7200), px(5400));
    // Bars given before the panel has its final size are laid out again once it has it.
    for (QSplitter *bar : {m_browse->columnBars(), m_browse->listBar()}) {
        // The filter lets every resize of either splitter lay the pending sizes out again.
        bar->installEventFilter(this);
        // Once the user drags a bar, the pending sizes are dropped, so later resizes keep the
        // user's layout and collectSettings reads the live sizes.
        connect(bar, &QSplitter::splitterMoved, this, [this] { m_pendingBars.reset(); });
    }
    // The binding's lambdas capture the panels and their controls, so it must be filled after they
    // all exist.
    bindSettings();
}

QAction *MainWindow::action(const QString &toolName) const
{
    return m_tools->action(toolName);
}

QMenu *MainWindow::popup(const QString &bandName) const
{
    return m_tools->popup(bandName);
}

void MainWindow::showPanel(Panel panel)
{
    // The Panel values are used as stack indices, so their order must match the addWidget order
    // above: browse, active wallpaper, program options.
    m_panels->setCurrentIndex(int(panel));
}

MainWindow::Panel MainWindow::shownPanel() const
{
    return Panel(m_panels->currentIndex());
}

void MainWindow::setSideBarPage(const QString &bandName)
{
    m_tools->setSideBarPage(bandName);
}

void MainWindow::takeOptionEffects(const OptionEffects &e)
{
    // The view style, look and JPEG method and best flag change only when the effects carry them.
    FileView *files = m_browse->fileView();
    if (e.viewStyle)
        files->setViewStyle(*e.viewStyle);
    if (e.look) {
        files->setTrackSelect(e.look->trackSelect);
        files->setHotTracking(e.look->hotTracking);
    }
    JpegOptions &jpeg = m_browse->imageBox()->jpeg();
    if (e.jpegMethod)
        jpeg.method = *e.jpegMethod;
    if (e.jpegBest)
        jpeg.best = *e.jpegBest;
    // Quality and smoothing are plain values, so every call overwrites them.
    jpeg.quality = e.jpegQuality;
    jpeg.smoothing = e.jpegSmoothing;
}

void MainWindow::bindSettings()
{
    using D = SettingsData;
    SettingsBinding &b = m_settings;

    // The window's place; a maximised or minimised window keeps its normal placement.
    b.add(
        [this](const D &s) {
            // Whatever the file holds, the window comes up on a screen and big enough to use.
            const double perPixel = Twips::perPixel();
            // Example: a saved width of 9630 twips at 15 twips per pixel becomes 642 pixels.
            // ScreenFit::place then gets the work areas and the minimum size to fit the rectangle
            // to.
            setGeometry(ScreenFit::place(s.windowLeft / perPixel, s.windowTop / perPixel,
                                         s.windowWidth / perPixel, s.windowHeight / perPixel,
                                         workAreas(), minimumSize()));
        },
        [this](D &s) {
            // A maximised or minimised window's geometry() is not the rectangle it returns to, so
            // normalGeometry is saved instead.
            const QRect g = (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))
                                ? normalGeometry()
                                : geometry();
            s.windowHeight = twips(g.height());
            s.windowTop = twips(g.top());
            s.windowLeft = twips(g.left());
            s.windowWidth = twips(g.width());
        });
    // The browse panel's bars, inside the window's size.
    b.add(
        [this](const D &s) {
            // The saved sizes go through setBars, so they stay pending until the user drags a bar.
            setBars({px(s.folderTreeWidth), px(s.fileListWidth), px(s.fileListHeight)});
        },
        [this](D &s) {
            // Sizes still pending are saved as given, not as a small splitter squeezed them;
            // otherwise the live sizes are read, with value() giving 0 for a missing pane.
            const Bars bars = m_pendingBars.value_or(Bars{m_browse->columnBars()->sizes().value(0),
                                                          m_browse->columnBars()->sizes().value(1),
                                                          m_browse->listBar()->sizes().value(0)});
            s.folderTreeWidth = twips(bars.folderTree);
            s.fileListWidth = twips(bars.fileList);
            s.fileListHeight = twips(bars.fileListHeight);
        });
    FileView *files = m_browse->fileView();
    FolderTree *tree = m_browse->folderTree();
    b.add<qint32>(
        &D::viewStyle, [files](qint32 style) { files->setViewStyle(style); },
        [files] { return files->viewStyle(); });
    b.add<bool>(
        &D::trackSelect, [files](bool on) { files->setTrackSelect(on); },
        [files] { return files->trackSelect(); });
    b.add<bool>(
        &D::hotTracking, [files](bool on) { files->setHotTracking(on); },
        [files] { return files->hotTracking(); });
    // The saved state comes back as it was saved.
    b.add<qint16>(
        &D::windowState,
        [this](qint16 state) {
            // Only 2 means maximised; any other value brings the window up in its normal state,
            // and the saver writes only 2 or 0.
            setWindowState(state == 2 ? Qt::WindowMaximized : Qt::WindowNoState);
        },
        [this] { return qint16((windowState() & Qt::WindowMaximized) ? 2 : 0); });
    b.add<QString>(
        &D::currentFolder,
        [files, tree](const QString &folder) {
            // A saved folder that can no longer be opened falls back to the desktop, and the tree
            // follows whichever folder the list ended on.
            if (!files->setCurrentFolder(folder))
                files->resetToDesktop();
            tree->showFolder(files->currentFolder());
        },
        [files] { return files->currentFolder(); });

    const ProgramOptionsPanel *o = m_options;
    // Each pair binds one flag of the settings to one option button of the options panel.
    for (const auto &[member, button] : {std::pair{&D::randomOrder, o->randomOrder},
                                         {&D::iconView, o->iconView},
                                         {&D::reportView, o->reportView},
                                         {&D::listView, o->listView},
                                         {&D::smallIconView, o->smallIconView},
                                         {&D::stretchedWallpaper, o->stretchedWallpaper},
                                         {&D::tiledWallpaper, o->tiledWallpaper},
                                         {&D::centredWallpaper, o->centredWallpaper},
                                         {&D::modernLook, o->modernLook},
                                         {&D::webLook, o->webLook},
                                         {&D::plainLook, o->plainLook},
                                         {&D::sequentialOrder, o->sequentialOrder},
                                         {&D::slowMethod, o->slowMethod},
                                         {&D::fastMethod, o->fastMethod},
                                         {&D::automaticMethod, o->automaticMethod},
                                         {&D::bestQuality, o->bestQuality},
                                         {&D::betterQuality, o->betterQuality}})
        b.add(member, button);
    b.add(&D::jpegQuality, o->jpegQuality);
    b.add(&D::jpegSmoothing, o->jpegSmoothing);
    b.add(&D::resizeHeight, o->resizeHeight);
    b.add(&D::resizeWidth, o->resizeWidth);

    ActiveWallpaperPanel *w = m_wallpaperPanel;
    b.add(&D::filterTime, w->transitionTime);
    b.add(&D::delayTime, w->slideInterval);
    b.add(&D::randomBegin, w->randomStart);
    b.add(&D::stretchPic, w->fillRegion);
    b.add(&D::tranMethod, w->transitionList);
    b.add(&D::screenQuietPic, w->staticPicture);
    b.add(&D::movieBackMusic, w->backgroundMusic);
    // The background colour has no plain control, so it is bound through the panel's own setter
    // and getter.
    b.add<qint32>(
        &D::movieBackColor, [w](qint32 colour) { w->setBackColor(colour); },
        [w] { return w->backColor(); });
    b.add(&D::movieChangeTime, w->movieInterval);
    b.add(&D::scheme, w->schemeList);
    b.add(
        [w](const D &s) {
            // The region is stored as four floats and rebuilt as a rectangle for the editor.
            w->regionEditor->setRegion(
                QRectF(s.regionLeft, s.regionTop, s.regionWidth, s.regionHeight));
        },
        [w](D &s) {
            const QRectF r = w->regionEditor->region();
            s.regionTop = float(r.top());
            s.regionWidth = float(r.width());
            s.regionLeft = float(r.left());
            s.regionHeight = float(r.height());
        });
    b.add(&D::movieTrack, w->movieControls);
}

void MainWindow::applySettings(const SettingsData &settings)
{
    m_settings.show(settings);
}

void MainWindow::takeFirstStartLayout()
{
    // The whole screen, with the folder tree and the file list wide enough to read.
    const QRect area = workAreas().value(0, geometry());
    // Example: a 1920×1040 work area gives a folder tree 384 wide, a file list 672 wide and a list
    // height of 572.
    setBars({area.width() / 5, area.width() * 7 / 20, area.height() * 11 / 20});
    // Other state bits are kept; minimised is cleared so the maximised window is shown.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
}

void MainWindow::setBars(const Bars &bars)
{
    // The sizes are stored before the layout, so each later splitter resize applies the same ones
    // again.
    m_pendingBars = bars;
    layOutBars();
}

void MainWindow::layOutBars()
{
    if (!m_pendingBars)
        return;
    QSplitter *across = m_browse->columnBars();
    QSplitter *down = m_browse->listBar();
    const Bars b = *m_pendingBars;
    across->setSizes(
        {b.folderTree, b.fileList, qMax(1, across->width() - b.folderTree - b.fileList)});
    down->setSizes({b.fileListHeight, qMax(1, down->height() - b.fileListHeight)});
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The bars keep the sizes given until the user drags one: a splitter smaller than they need
    // squeezes them, and they come back as given once it has grown.
    if (event->type() == QEvent::Resize &&
        (watched == m_browse->columnBars() || watched == m_browse->listBar()))
        layOutBars();
    // The event is passed on unchanged, so the splitters still handle their own resize.
    return QWidget::eventFilter(watched, event);
}

void MainWindow::collectSettings(SettingsData &settings) const
{
    m_settings.collect(settings);
}
