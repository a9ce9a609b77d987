/*
 * Creates the main program's objects in a fixed order and connects their signals. Folders are
 * settled before anything reads them. Next come the main window, its lists, the desktop applier,
 * the viewer, the batch jobs and search. The tray, command table, movie timer and lifecycle
 * follow, because each takes references to parts built before it. Objects are owned in one of
 * three ways: as QObject children of the Assembly, through unique_ptrs, or as parentless widgets
 * that the destructor deletes itself.
 */
#include "assembly.h"

#include "filelistevents.h"
#include "lifecycle.h"
#include "maincommands.h"
#include "mainwindow.h"
#include "movietimersources.h"
#include "programoptionspanel.h"
#include "trayicon.h"

#include "browse/browsepanel.h"
#include "browse/fileview.h"
#include "browse/mediaplayerview.h"
#include "browse/previewpane.h"
#include "browse/webbrowserview.h"
#include "chrome/frontwindow.h"
#include "core/appstate.h"
#include "imaging/batch/batchcommands.h"
#include "imaging/batch/batchwindow.h"
#include "imaging/batch/conversionsettingsboxes.h"
#include "imaging/imagebox.h"
#include "imaging/viewer/picview.h"
#include "imaging/viewer/viewercontroller.h"
#include "lists/folderlist.h"
#include "lists/wallpaperlists.h"
#include "platform/desktopwallpaper.h"
#include "platform/processcommandrunner.h"
#include "platform/systempaths.h"
#include "search/batchprogress.h"
#include "search/searchlauncher.h"
#include "wallpaper/activewallpaperpanel.h"
#include "wallpaper/movietimer.h"
#include "wallpaper/quillonlibrary.h"
#include "wallpaper/wallpaperapplier.h"

#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QScreen>
#include <QStringListModel>

Assembly::Assembly(AppState &state, Prompter &prompter, QObject *parent)
    : QObject(parent), m_state(state), m_prompter(prompter)
{
    // Runs first because buildDesktop passes appDir to the helper library and later parts read
    // userDir.
    settleFolders();
    // The main window must exist before every build step, since each one takes panels and controls
    // from it.
    m_window = new MainWindow;
    buildLists();
    buildDesktop();
    buildViewer();
    buildBatch();
    buildSearch();
    // The tray's menu is the window's "Systray" popup, so the tray is made only after the window.
    m_tray = new TrayIcon(*m_window->popup(QStringLiteral("Systray")), this);
    // MainCommands receives references to all of these, so every pointer in the list must already
    // be set; calling this earlier would dereference null.
    m_commands = new MainCommands(m_state, m_prompter,
                                  {*m_window, *m_lists, *m_folderList, *m_fileEvents, *m_applier,
                                   *m_batch, *m_search, *m_tray},
                                  this);
    // The sources need the command table and the active-wallpaper page, so they come after both.
    m_movieTimerSources = std::make_unique<MovieTimerSources>(*m_window->activeWallpaperPanel(),
                                                              m_state, *m_commands);
    m_movieTimer = new MovieTimer(*m_movieTimerSources, this);
    m_lifecycle = new Lifecycle(m_state, m_prompter,
                                {*m_window, *m_lists, *m_commands, *m_movieTimer, *m_tray}, this);
    // Wired last, because the connections need both m_commands and m_lifecycle.
    wireWindow();
}

Assembly::~Assembly()
{
    // The search launcher is deleted before the progress object it holds a pointer to, and that
    // progress object before the batch window it was built on.
    delete m_search;
    m_searchProgress.reset();
    delete m_viewer;
    delete m_batchWindow;
    // The main window, viewer and batch window have no parent, so they are deleted here rather
    // than by QObject.
    delete m_window;
}

void Assembly::settleFolders()
{
    // Only empty folders are filled, so values a caller set beforehand are kept; userDir is
    // derived from the appDir settled just above.
    if (m_state.windowsDir.isEmpty())
        m_state.windowsDir = SystemPaths::windowsDir();
    if (m_state.appDir.isEmpty())
        m_state.appDir = SystemPaths::appDir();
    if (m_state.userDir.isEmpty())
        m_state.userDir = SystemPaths::userDir(m_state.appDir);
}

void Assembly::buildLists()
{
    BrowsePanel *browse = m_window->browsePanel();
    QListView *list1 = browse->wallpaperList();
    // List1's rows and selection come from the browse panel's view.
    m_lists = new WallpaperLists(m_state, *browse->wallpaperRows(), *list1->selectionModel(),
                                 m_prompter, std::chrono::milliseconds(5000), this);
    // List2 is a model with no view. Its selection model is made here and shared with FolderList
    // and, later, with the viewer.
    m_list2 = new QStringListModel(this);
    m_list2Selection = new QItemSelectionModel(m_list2, this);
    m_folderList = new FolderList(*m_list2, *m_list2Selection, m_prompter, this);
    m_fileEvents = new FileListEvents(m_state, *browse, *m_window->status(), *m_folderList,
                                      *m_list2, m_prompter, this);
    // Double clicks from the file list and from List1 both end in openViewer.
    connect(m_fileEvents, &FileListEvents::viewerRequested, this, &Assembly::openViewer);

    connect(m_lists, &WallpaperLists::previewRequested, m_fileEvents, &FileListEvents::preview);
    connect(m_lists, &WallpaperLists::viewerRequested, this, &Assembly::openViewer);
    connect(m_lists, &WallpaperLists::statusChanged, m_window->status(), &QLabel::setText);
    connect(m_lists, &WallpaperLists::editMenuRequested, this, &Assembly::popUpEditMenu);
    connect(m_folderList, &FolderList::previewRequested, m_fileEvents, &FileListEvents::preview);
    // With a custom policy the view emits customContextMenuRequested with a viewport point instead
    // of showing a menu; list1RightPressed maps that point to the screen.
    list1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list1, &QListView::clicked, m_lists, &WallpaperLists::rowClicked);
    connect(list1, &QListView::doubleClicked, m_lists, &WallpaperLists::rowDoubleClicked);
    connect(list1, &QListView::customContextMenuRequested, this, &Assembly::list1RightPressed);
}

void Assembly::buildDesktop()
{
    // The helper library is found by its full path in the program folder.
    m_runner = std::make_unique<ProcessCommandRunner>();
    m_desktop = std::make_unique<DesktopWallpaper>(*m_runner, m_prompter);
    m_quillon = std::make_unique<QuillonLibrary>(m_state.appDir);
    m_applier = std::make_unique<WallpaperApplier>(m_state, m_prompter, *m_desktop, *m_quillon);
    // Rejected rows are purged from the lists before each apply.
    connect(m_applier.get(), &WallpaperApplier::aboutToApply, m_lists,
            &WallpaperLists::purgeRejected);
    // While a static picture is read, the preview's image box is hidden; it is given the picture
    // once loading ends.
    connect(m_applier.get(), &WallpaperApplier::staticPictureLoading, this,
            &Assembly::hidePreviewPicture);
    connect(m_applier.get(), &WallpaperApplier::staticPictureLoaded, this,
            &Assembly::showPreviewPicture);
    BrowsePanel *browse = m_window->browsePanel();

    // The active-wallpaper page's buttons show their picture and play their music in the
    // preview.
    ActiveWallpaperPanel *page = m_window->activeWallpaperPanel();
    PreviewPane *pv = browse->preview();
    OptionsChooser::Hooks hooks;
    hooks.showPicture = [pv](const QImage &picture, QSize size) {
        pv->imageBox()->setPicture(picture, size);
        pv->imageBox()->show();
    };
    // Asked of a player of its own: the preview's may be opening a movie for the file list.
    hooks.openMusic = [](const QString &path) {
        // The player is on the stack: the file name it reports after setFileName is returned, and
        // the player is destroyed when the lambda returns.
        MediaPlayerView player;
        player.setFileName(path);
        return player.fileName();
    };
    hooks.stopMusic = [pv] { pv->player()->stop(); };
    // Without a primary screen, pictureLimit keeps its default.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        hooks.pictureLimit = screen->size();
    page->setServices(m_prompter, hooks);
    connect(page, &ActiveWallpaperPanel::backColorChosen, this,
            [this](qint32 colour) { m_state.movieBackColor = colour; });
}

void Assembly::buildViewer()
{
    m_viewer = new PicView(m_state, m_prompter);
    BrowsePanel *browse = m_window->browsePanel();
    // The viewer is given both List2's selection and List1's.
    m_viewer->controller().setLists(m_list2Selection, browse->wallpaperList()->selectionModel());
    m_viewer->controller().addToList = [this](const QString &p) { m_lists->addToList(p); };
    MainWindow *w = m_window;
    // The viewer reaches the main window only through these callbacks, so it holds no pointer to
    // MainWindow.
    m_viewer->mainWindow.show = [w] { FrontWindow::bringBack(w); };
    m_viewer->mainWindow.hide = [w] { w->hide(); };
    // true shows the image box and hides the web browser; false does the reverse.
    m_viewer->mainWindow.showPicture = [browse](bool picture) {
        browse->imageBox()->setVisible(picture);
        browse->preview()->browser()->setVisible(!picture);
    };
    m_viewer->mainWindow.hideImageBox = [browse] { browse->imageBox()->hide(); };
    m_viewer->mainWindow.stopPlayer = [browse] { browse->preview()->player()->stop(); };
}

void Assembly::buildBatch()
{
    ProgramOptionsPanel *o = m_window->optionsPanel();
    // The options panel's quality, smoothing and resize controls are handed over along with the
    // resize labels.
    m_sizes = new ConversionSettingsBoxes(o->jpegQuality, o->jpegSmoothing, o->resizeWidth,
                                          o->resizeWidthLabel, o->resizeHeight,
                                          o->resizeHeightLabel, m_prompter, this);
    connect(m_sizes, &ConversionSettingsBoxes::mainWindowRequested, this,
            &Assembly::showMainWindow);
    m_batchWindow = new BatchWindow;
    MainWindow *w = m_window;
    BrowsePanel *browse = w->browsePanel();
    BatchCommands::MainWindowLink link;
    // Each link member is a callback into the main window's parts, so BatchCommands works without
    // MainWindow itself.
    link.selectedFiles = [this] { return m_fileEvents->selectedFiles(); };
    link.addToList = [this](const QString &p) { m_lists->addToList(p); };
    link.imageBox = browse->imageBox();
    // Showing or hiding the preview toggles the image box and List1 together.
    link.setPreviewShown = [browse](bool shown) {
        browse->imageBox()->setVisible(shown);
        browse->wallpaperList()->setVisible(shown);
    };
    link.fitPreview = [browse] { browse->preview()->fitPicture(); };
    link.refreshFileView = [browse] { browse->fileView()->refreshView(); };
    link.show = [w] { FrontWindow::bringBack(w); };
    // Needs m_viewer, so buildViewer must run before this.
    m_batch = new BatchCommands(m_prompter, *m_viewer, *m_batchWindow, *m_sizes, link, this);
}

void Assembly::buildSearch()
{
    // The batch window is the size filter's progress window.
    m_search = new SearchLauncher(m_prompter, this);
    connect(m_search, &SearchLauncher::addToWallpaperListRequested, m_lists,
            qOverload<const QStringList &>(&WallpaperLists::addToList));
    connect(m_search, &SearchLauncher::mainWindowRequested, this, &Assembly::showMainWindow);
    // Must come after buildBatch, which creates m_batchWindow.
    m_searchProgress = std::make_unique<BatchProgress>(*m_batchWindow);
    m_search->setProgressWindow(m_searchProgress.get());
}

void Assembly::wireWindow()
{
    connect(m_window, &MainWindow::toolClicked, m_commands, &MainCommands::dispatch);
    connect(m_window, &MainWindow::pageChanged, m_commands, &MainCommands::changePage);
    // Closing the window only hides it; the program ends through exitRequested and the lifecycle's
    // confirmation.
    connect(m_window, &MainWindow::closeRequested, m_window, &QWidget::hide);
    connect(m_window->browsePanel()->imageBox(), &ImageBox::doubleClicked, this,
            &Assembly::viewPreviewPicture);
    connect(m_tray, &TrayIcon::windowRequested, this, &Assembly::showMainWindow);
    connect(m_commands, &MainCommands::exitRequested, m_lifecycle, &Lifecycle::confirmExit);
}

void Assembly::openViewer(const QString &path)
{
    m_viewer->openFromMain(path);
}

void Assembly::viewPreviewPicture()
{
    // An empty path makes the viewer open the preview's picture; nothing happens when the image
    // box holds no picture.
    if (m_window->browsePanel()->imageBox()->hasPicture())
        openViewer(QString());
}

void Assembly::hidePreviewPicture()
{
    ImageBox *box = m_window->browsePanel()->imageBox();
    box->hide();
    // Natural sizing is set while the box is hidden, before showPreviewPicture hands it the next
    // picture.
    box->setSizingMode(ImageBox::NaturalSize);
}

void Assembly::showPreviewPicture(const QImage &picture)
{
    m_window->browsePanel()->imageBox()->setPicture(picture);
}

void Assembly::showMainWindow()
{
    // Goes through the command table's "miSet" command, so the tray, search and size boxes all
    // bring the window back the same way.
    m_commands->dispatch(QStringLiteral("miSet"));
}

void Assembly::list1RightPressed(const QPoint &pos)
{
    QListView *list1 = m_window->browsePanel()->wallpaperList();
    // pos is in viewport coordinates; mapToGlobal turns it into the screen point that the edit
    // menu later pops up at.
    m_lists->rightPressed(list1->viewport()->mapToGlobal(pos));
}

void Assembly::popUpEditMenu(const QPoint &globalPos)
{
    m_window->popup(QStringLiteral("popEdit"))->popup(globalPos);
}
