/*
 * Builds the main window and the second list's models in the constructor. It wires the list views,
 * the file view and the image box to their handlers, and fills a table of tool names that dispatch
 * runs. start() must follow construction: it loads the settings into the window and the state,
 * then builds the command runner, the desktop wallpaper, the helper library and the applier, the
 * movie timer, the viewer, the batch and search parts, and lastly the tray icon. Because the table
 * exists before start(), the handlers that use the applier, the search launcher or the viewer hook
 * check for them first. shutDown is the single exit: it puts the static wallpaper back when mode 0
 * was applied last, writes the settings and ends the event loop.
 */
#include "maincontroller.h"

#include "aboutwindow.h"
#include "mainwindow.h"
#include "programoptionspanel.h"

#include "browse/filedescription.h"
#include "browse/fileview.h"
#include "browse/foldertree.h"
#include "browse/mediaplayerview.h"
#include "browse/previewpane.h"
#include "browse/webbrowserview.h"
#include "chrome/skinnedcheckbox.h"
#include "chrome/skinnedframe.h"
#include "chrome/titlebutton.h"
#include "core/appstate.h"
#include "core/base/prompter.h"
#include "core/registry/registry.h"
#include "core/settingsfile.h"
#include "imaging/batch/batchcommands.h"
#include "imaging/batch/batchwindow.h"
#include "imaging/batch/conversionsettingsboxes.h"
#include "imaging/imagebox.h"
#include "imaging/viewer/picview.h"
#include "imaging/viewer/viewercontroller.h"
#include "lists/folderlist.h"
#include "lists/wallpaperlists.h"
#include "lock/lockcommands.h"
#include "platform/desktopwallpaper.h"
#include "platform/processcommandrunner.h"
#include "platform/systempaths.h"
#include "search/batchprogress.h"
#include "search/searchlauncher.h"
#include "wallpaper/activepagesettings.h"
#include "wallpaper/activeregion.h"
#include "wallpaper/activewallpaperpanel.h"
#include "wallpaper/movietimer.h"
#include "wallpaper/optionschooser.h"
#include "wallpaper/quillonlibrary.h"
#include "wallpaper/regioneditor.h"
#include "wallpaper/wallpaperapplier.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDateTime>
#include <QDesktopServices>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QStringListModel>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUrlQuery>

namespace
{

// The same Run and desktop keys that setAutostart and setDesktopStyle write into.
const char *const RunKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
const char *const DesktopKey = "Control Panel\\desktop";

// The registry helpers take std::string, and toStdString gives UTF-8.
std::string utf8(const QString &s)
{
    return s.toStdString();
}

// The two desktop values are always written as a pair; each caller passes the strings for its
// option button.
void setDesktopStyle(const char *tile, const char *style)
{
    velisto::registry::SetUserString(DesktopKey, "TileWallpaper", std::string(tile));
    velisto::registry::SetUserString(DesktopKey, "WallpaperStyle", std::string(style));
}

// Uses velisto.png from the program folder when it loads; a null icon means the file could not be
// read.
QIcon trayIcon(const QString &appDir)
{
    QIcon icon(appDir + QStringLiteral("velisto.png"));
    if (!icon.isNull())
        return icon;
    // Without the drawn icon the tray still needs something to show.
    QPixmap pm(32, 32);
    // A transparent 32 by 32 picture, with a rounded frame, a round spot and a triangle painted
    // over it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x2B, 0x57, 0x9A));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(2, 4, 28, 24, 4, 4);
    p.setBrush(QColor(0xF2, 0xC1, 0x4E));
    p.drawEllipse(20, 8, 6, 6);
    p.setBrush(QColor(0x6F, 0xB5, 0x5A));
    p.drawPolygon(QPolygon({QPoint(4, 26), QPoint(13, 13), QPoint(22, 26)}));
    return QIcon(pm);
}

} // namespace

// openUrl defaults to the desktop's handler and can be replaced. The window has no parent and is
// deleted in the destructor. The second list's string model and selection model belong to this
// object, and WallpaperLists works on the first list's model and selection, taken from the window.
MainController::MainController(AppState &state, Prompter &prompter, QObject *parent)
    : QObject(parent), openUrl([](const QUrl &url) { QDesktopServices::openUrl(url); }),
      m_state(state), m_prompter(prompter), m_window(new MainWindow),
      m_list2(new QStringListModel(this)), m_list2Selection(new QItemSelectionModel(m_list2, this)),
      m_lists(new WallpaperLists(m_state, *m_window->list1Model(),
                                 *m_window->list1()->selectionModel(), m_prompter,
                                 std::chrono::milliseconds(5000), this)),
      m_folderList(new FolderList(*m_list2, *m_list2Selection, m_prompter, this))
{
    // The lists reach the preview, the viewer, the status line and the edit menu only through
    // these hooks. openViewer is set in start(), so before then a viewer request does nothing.
    m_lists->previewFile = [this](const QString &p) { form1FileOpen(p); };
    m_lists->openInViewer = [this](const QString &p) {
        if (openViewer)
            openViewer(p);
    };
    m_lists->showStatus = [this](const QString &t) { m_window->status()->setText(t); };
    m_lists->popupEditMenu = [this](const QPoint &g) {
        m_window->popup(QStringLiteral("popEdit"))->popup(g);
    };
    m_folderList->previewFile = [this](const QString &p) { form1FileOpen(p); };
    QListView *list1 = m_window->list1();
    // With the custom policy the view emits customContextMenuRequested with a viewport position.
    // That position is mapped to the screen before the edit menu opens there.
    list1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list1, &QListView::clicked, m_lists, &WallpaperLists::list1Clicked);
    connect(list1, &QListView::doubleClicked, m_lists, &WallpaperLists::list1DoubleClicked);
    connect(list1, &QListView::customContextMenuRequested, m_lists,
            [this, list1](const QPoint &pos) {
                m_lists->list1RightPressed(list1->viewport()->mapToGlobal(pos));
            });

    // One handler per tool name; a second insert under the same name would replace the first.
    auto on = [this](const char *name, std::function<void(const QString &)> handler) {
        m_handlers.insert(QString::fromLatin1(name), std::move(handler));
    };
    // show, raise and activateWindow together bring a hidden or covered window to the front.
    on("miSet", [this](const QString &) {
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
    });
    on("miFExit", [this](const QString &) { m_window->hide(); });
    // Asks the user before ending the program.
    on("miExit", [this](const QString &) { confirmExit(); });
    on("WinRun", [this](const QString &) { setAutostart(true); });
    on("WinNotRun", [this](const QString &) { setAutostart(false); });
    on("TimeChange", [this](const QString &) {
        // Mode 1 is the slideshow list and mode 2 the movie list. The two actions are kept
        // exclusive by hand: each handler checks its own action and clears the other.
        m_lists->showListOfMode(1);
        m_window->action(QStringLiteral("TimeChange"))->setChecked(true);
        m_window->action(QStringLiteral("MovieWall"))->setChecked(false);
    });
    on("MovieWall", [this](const QString &) {
        m_lists->showListOfMode(2);
        m_window->action(QStringLiteral("TimeChange"))->setChecked(false);
        m_window->action(QStringLiteral("MovieWall"))->setChecked(true);
    });
    // The two options-panel actions are likewise kept exclusive by hand.
    on("WallSetFrame", [this](const QString &) {
        m_window->showPanel(MainWindow::Panel::ActiveWallpaper);
        m_window->action(QStringLiteral("WallSetFrame"))->setChecked(true);
        m_window->action(QStringLiteral("ToJPGFrame"))->setChecked(false);
    });
    on("ToJPGFrame", [this](const QString &) {
        m_window->showPanel(MainWindow::Panel::ProgramOptions);
        m_window->action(QStringLiteral("WallSetFrame"))->setChecked(false);
        m_window->action(QStringLiteral("ToJPGFrame"))->setChecked(true);
    });
    on("Desktop", [this](const QString &) {
        m_window->fileView()->resetToDesktop();
        m_window->folderView()->goToDesktop();
    });
    on("miHAbout", [this](const QString &) {
        // Modal, and owned by the window only while the window is visible.
        AboutWindow about(m_state.appDir, m_window->isVisible() ? m_window : nullptr);
        about.exec();
    });
    on("miHReadme", [this](const QString &) {
        openUrl(QUrl::fromLocalFile(m_state.appDir + QStringLiteral("softread.htm")));
    });
    on("miHShengMing", [this](const QString &) {
        openUrl(QUrl::fromLocalFile(m_state.appDir + QStringLiteral("readme.htm")));
    });
    on("miHSoftHome", [this](const QString &) { openUrl(QUrl(makerSite())); });
    on("miHE", [this](const QString &) {
        openUrl(QUrl(QStringLiteral("https://wallpaper.example.org/")));
    });
    // Each web site tool carries its address as its caption.
    on("miGWall", [this](const QString &caption) { openUrl(QUrl(caption)); });
    on("miHWrite", [this](const QString &) { openUrl(mailUrl()); });
    on("Go", [this](const QString &) { applyWallpaper(m_state.listMode); });
    // The applier exists only after start(), so before then this command does nothing.
    on("miFStopWall", [this](const QString &) {
        if (m_applier)
            m_applier->stopActiveWallpaper();
    });
    on("miFSearchFile", [this](const QString &) {
        if (m_search)
            m_search->show();
    });
    // m_batch is created in start(); these three commands are not checked the way the applier and
    // search commands are.
    on("miFPicALl", [this](const QString &) { m_batch->openBatchWindow(); });
    on("ToJPG", [this](const QString &) { m_batch->convertToJpeg(); });
    on("miFPIcCHW", [this](const QString &) { m_batch->resizePictures(); });
    on("miFPassWord", [this](const QString &) { velisto::lock::SetLockPassword(m_prompter); });
    on("miFFighter",
       [this](const QString &) { velisto::lock::StartLock(m_prompter, m_state.appDir); });
    // Adds the file view's current selection, gathered by selectedFiles.
    on("Additem", [this](const QString &) { m_lists->addToList(selectedFiles()); });
    on("Delitem", [this](const QString &) { m_lists->removeSelected(); });
    on("miESelectAll", [this](const QString &) { m_lists->selectAll(); });
    on("miEListNext", [this](const QString &) { m_lists->selectNext(); });
    on("miEListLast", [this](const QString &) { m_lists->selectPrevious(); });
    on("miEFileNext", [this](const QString &) { m_folderList->selectNext(); });
    on("miEFileLast", [this](const QString &) { m_folderList->selectPrevious(); });
    on("miFNew", [this](const QString &) { m_lists->saveListFile(); });
    on("miFOpen", [this](const QString &) { m_lists->openListFile(); });
    on("miFSaveFile", [this](const QString &) {
        const QStringList files = selectedFiles();
        m_lists->saveCurrentFileAs(files.isEmpty() ? QString() : files.first());
    });
    on("Goup", [this](const QString &) { m_window->fileView()->goUp(); });
    on("miEFileUp", [this](const QString &) { m_window->fileView()->goUp(); });

    // The file view drives the status line, the preview and the folder list through these three
    // slots.
    FileView *files = m_window->fileView();
    connect(files, &FileView::selectionChange, this, &MainController::onFileSelection);
    connect(files, &FileView::itemDblClick, this, &MainController::onFileDoubleClick);
    connect(files, &FileView::currentFolderChanged, this, &MainController::onFolderChanged);
    // A double click on an empty image box does nothing. With a picture shown, the viewer is
    // opened with an empty path rather than a file name.
    connect(m_window->gvbox(), &ImageBox::doubleClicked, this, [this] {
        if (openViewer && m_window->gvbox()->hasPicture())
            openViewer(QString());
    });
    connect(m_window, &MainWindow::toolClicked, this, &MainController::dispatch);
    connect(m_window, &MainWindow::pageChanged, this, &MainController::changePage);
    // Closing the window only hides it; the program ends only through shutDown.
    connect(m_window, &MainWindow::closeRequested, m_window, &QWidget::hide);
}

MainController::~MainController()
{
    // The search progress is built on the batch window, so it is reset before that window is
    // deleted. The window is deleted last.
    delete m_search;
    m_searchProgress.reset();
    delete m_viewer;
    delete m_batchWindow;
    delete m_window;
}

void MainController::start()
{
    // Fills windowsDir and appDir when they are empty, and loads the settings. The parts built
    // below, such as the helper library, use appDir.
    prepareMainWindow();
    // The helper library is found by its full path in the program folder, so only now.
    m_commands = std::make_unique<ProcessCommandRunner>();
    m_desktop = std::make_unique<DesktopWallpaper>(*m_commands);
    m_quillon = std::make_unique<QuillonLibrary>(m_state.appDir);
    m_applier = std::make_unique<WallpaperApplier>(m_state, m_prompter, *m_desktop, *m_quillon);
    // The applier reaches the lists and the image box only through these hooks.
    m_applier->purgeRejected = [this] { m_lists->purgeRejected(); };
    m_applier->hideImageBox = [this] {
        m_window->gvbox()->hide();
        m_window->gvbox()->setSizingMode(ImageBox::NaturalSize);
    };
    m_applier->showInImageBox = [this](const QImage &p) { m_window->gvbox()->setPicture(p); };
    // shutDown calls this to put the mode 0 wallpaper back. It stays null until this line, so an
    // exit before start() skips that step.
    reapplyStaticWallpaper = [this] { applyWallpaper(0); };

    // The active-wallpaper page's buttons and the movie timer.
    ActiveWallpaperPanel *w = m_window->wallSetFrame();
    PreviewPane *pv = m_window->previewPane();
    // The options chooser shows pictures in the preview pane and plays music in its player.
    // openMusic returns the file name the player holds after the call.
    OptionsChooser::Hooks hooks;
    hooks.showPicture = [pv](const QImage &picture, QSize size) {
        pv->imageBox()->setPicture(picture, size);
        pv->imageBox()->show();
    };
    hooks.openMusic = [pv](const QString &path) {
        pv->player()->setFileName(path);
        return pv->player()->fileName();
    };
    hooks.stopMusic = [pv] { pv->player()->stop(); };
    // Without a primary screen, the picture limit keeps its default value.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        hooks.pictureLimit = screen->size();
    w->setServices(m_prompter, hooks);
    // The chosen back colour is stored in the shared state as soon as it is chosen.
    connect(w, &ActiveWallpaperPanel::backColorChosen, this,
            [this](qint32 colour) { m_state.movieBackColor = colour; });
    // The timer reads the change-time text and the scheme from the page, and the applied mode from
    // the state, and it calls applyWallpaper with a mode. It starts at once.
    m_movieTimer = new MovieTimer(
        {[w] { return w->movieChangeTimeText(); }, [w] { return w->schemeIndex(); },
         [this] { return int(m_state.appliedMode); }, [this](int mode) { applyWallpaper(mode); }},
        this);
    m_movieTimer->start();

    // The viewer and the batch jobs.
    m_viewer = new PicView(m_state, m_prompter);
    // The viewer gets the selection models of both the folder list and the wallpaper list.
    m_viewer->controller().setLists(m_list2Selection, m_window->list1()->selectionModel());
    m_viewer->controller().addToList = [this](const QString &p) { m_lists->addToList(p); };
    m_viewer->mainWindow.show = [this] { m_window->show(); };
    m_viewer->mainWindow.hide = [this] { m_window->hide(); };
    // true shows the image box and hides the web preview; false does the reverse.
    m_viewer->mainWindow.showPicture = [this](bool picture) {
        m_window->gvbox()->setVisible(picture);
        m_window->previewPane()->browser()->setVisible(!picture);
    };
    m_viewer->mainWindow.hideImageBox = [this] { m_window->gvbox()->hide(); };
    m_viewer->mainWindow.stopPlayer = [this] { m_window->previewPane()->player()->stop(); };
    openViewer = [this](const QString &p) { m_viewer->openFromMain(p); };

    ProgramOptionsPanel *o = m_window->optionsPanel();
    // Built on text1 and text2, which applyOptions also reads as the JPEG quality and smoothing,
    // and on four more fields of the panel.
    m_sizes = new ConversionSettingsBoxes(o->text1, o->text2, o->cpw, o->lcw, o->cph, o->lch,
                                          m_prompter, this);
    m_sizes->raiseMainWindow = [this] {
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
    };
    m_batchWindow = new BatchWindow;
    BatchCommands::MainWindowLink link;
    link.selectedFiles = [this] { return selectedFiles(); };
    link.addToList = [this](const QString &p) { m_lists->addToList(p); };
    link.imageBox = m_window->gvbox();
    // Showing or hiding the preview switches the image box and list 1 together.
    link.setPreviewShown = [this](bool shown) {
        m_window->gvbox()->setVisible(shown);
        m_window->list1()->setVisible(shown);
    };
    link.fitPreview = [this] { m_window->previewPane()->fitPicture(); };
    link.refreshFileView = [this] { m_window->fileView()->refreshView(); };
    link.show = [this] { m_window->show(); };
    m_batch = new BatchCommands(m_prompter, *m_viewer, *m_batchWindow, *m_sizes, link, this);

    // The search window, with the batch window as the size filter's progress window.
    m_search = new SearchLauncher(m_prompter, this);
    m_search->addToWallpaperList = [this](const QStringList &paths) { m_lists->addToList(paths); };
    m_search->showMainWindow = [this] { dispatch(QStringLiteral("miSet")); };
    // The batch window also serves as the search's progress window. The progress object is owned
    // here and is reset in the destructor before the batch window is deleted.
    m_searchProgress = std::make_unique<BatchProgress>(*m_batchWindow);
    m_search->setProgressWindow(m_searchProgress.get());
    m_window->frame()->setCaption(caption());
    m_window->setWindowTitle(caption());
    // The tray goes up last, so none of its menu commands can run before the parts above exist.
    setUpTray();
}

void MainController::prepareMainWindow()
{
    // A caller (a test) may have placed the program elsewhere.
    if (m_state.windowsDir.isEmpty())
        m_state.windowsDir = SystemPaths::windowsDir();
    // Filled only when empty, like windowsDir.
    if (m_state.appDir.isEmpty())
        m_state.appDir = SystemPaths::appDir();
    // Windows always has these keys; the values below are written only into existing keys.
    velisto::registry::CreateRegistryKey(velisto::registry::Root::LocalMachine, RunKey);
    velisto::registry::CreateRegistryKey(velisto::registry::Root::CurrentUser, DesktopKey);

    // The status line shows the start-up notice until another message replaces it.
    m_window->status()->setText(startupStatus());
    m_state.viewerFromFileList = true;

    // SettingsFile calls this callback to turn autostart on. At this point the window has never
    // been shown and m_tray is still null, so setAutostart shows no message.
    const SettingsData s = SettingsFile::load(m_state.appDir, SystemPaths::firstRunFolder(),
                                              m_prompter, [this] { setAutostart(true); });
    // The same settings go into the window's controls and into the shared state. applyOptions then
    // reads those controls, so it must come after this line.
    m_window->applySettings(s);
    m_state.takeSettings(s);

    applyOptions();
    m_window->showPanel(MainWindow::Panel::Browse);
    // Starts on the slideshow list with its check mark, as the ActiveWall band does.
    dispatch(QStringLiteral("TimeChange"));
}

void MainController::setUpTray()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        // Nowhere to sit: the window is the only way in.
        m_window->show();
        return;
    }
    m_tray = new QSystemTrayIcon(trayIcon(m_state.appDir), this);
    m_tray->setToolTip(QStringLiteral("Velisto"));
    // A left press waits out the double-click time before the menu opens, so that an open menu
    // does not swallow the second click of a double click.
    auto *pending = new QTimer(this);
    pending->setSingleShot(true);
    pending->setInterval(QApplication::doubleClickInterval());
    // The delayed menu opens where the cursor is when the timer fires.
    connect(pending, &QTimer::timeout, this,
            [this] { m_window->popup(QStringLiteral("Systray"))->popup(QCursor::pos()); });
    connect(m_tray, &QSystemTrayIcon::activated, this,
            [this, pending](QSystemTrayIcon::ActivationReason r) {
                // A double click cancels the pending menu and shows the window. A plain press
                // starts the wait. Any other reason, such as a context click, opens the menu at
                // once.
                if (r == QSystemTrayIcon::DoubleClick) {
                    pending->stop();
                    dispatch(QStringLiteral("miSet"));
                } else if (r == QSystemTrayIcon::Trigger) {
                    pending->start();
                } else {
                    m_window->popup(QStringLiteral("Systray"))->popup(QCursor::pos());
                }
            });
    m_tray->show();
}

void MainController::setAutostart(bool on)
{
    // If appDir is "C:\App\", the value is "C:\App\Brenvik" for true and "C:\App\" for false.
    const QString data = m_state.appDir + (on ? QStringLiteral("Brenvik") : QString());
    velisto::registry::SetMachineString(RunKey, "DUD", utf8(data));
    // The first-run file turns autostart on without a word.
    if (m_window->isVisible() || m_tray)
        m_prompter.message(QStringLiteral("OK了！"));
}

void MainController::applyOptions()
{
    ProgramOptionsPanel *o = m_window->optionsPanel();
    FileView *files = m_window->fileView();
    // Each group of buttons is checked in turn. A group with no checked button leaves its setting
    // as it was.
    if (o->option3->isChecked())
        files->setViewStyle(FileView::Icon);
    if (o->option6->isChecked())
        files->setViewStyle(FileView::SmallIcon);
    if (o->option5->isChecked())
        files->setViewStyle(FileView::List);
    if (o->option4->isChecked())
        files->setViewStyle(FileView::Report);
    // Each click-style button sets track-select and hot-tracking together as one pair.
    if (o->option10->isChecked()) {
        files->setTrackSelect(true);
        files->setHotTracking(false);
    }
    if (o->option12->isChecked()) {
        files->setTrackSelect(false);
        files->setHotTracking(false);
    }
    if (o->option11->isChecked()) {
        files->setTrackSelect(true);
        files->setHotTracking(true);
    }
    // Each desktop button writes its pair of registry values; when none is checked, the registry
    // is not touched.
    if (o->option7->isChecked())
        setDesktopStyle("0", "2");
    if (o->option8->isChecked())
        setDesktopStyle("1", "0");
    if (o->option9->isChecked())
        setDesktopStyle("0", "0");
    // The JPEG settings belong to the image box and are changed in place through this reference.
    JpegOptions &jpeg = m_window->gvbox()->jpeg();
    if (o->slow->isChecked())
        jpeg.method = 0;
    if (o->fast->isChecked())
        jpeg.method = 1;
    if (o->voluntarily->isChecked())
        jpeg.method = 2;
    if (o->best->isChecked())
        jpeg.best = true;
    if (o->better->isChecked())
        jpeg.best = false;
    // Quality and smoothing are stored as the fields' raw text.
    jpeg.quality = o->text1->text();
    jpeg.smoothing = o->text2->text();
}

ActivePageSettings MainController::pageSettings() const
{
    // Reads the active-wallpaper page at the time of the call. The region comes with the picture
    // size it is measured against. Without a primary screen, the screen size keeps its default.
    const ActiveWallpaperPanel *w = m_window->wallSetFrame();
    ActivePageSettings p;
    p.scheme = w->combo1->currentIndex();
    p.screenQuietPic = w->screenQuietPic->text();
    p.movieBackMusic = w->movieBackMusic->text();
    p.movieTrack = w->movieTrack->value();
    p.tranMethod = w->transitionIndex();
    p.filterTime = w->filtertime->text();
    p.delayTime = w->delaytime->text();
    p.randomBegin = w->randombegin->value();
    p.stretchPic = w->stretchpic->value();
    p.region = w->picture1->region();
    p.regionPicture = ActiveRegion::pictureSize;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        p.screen = screen->size();
    return p;
}

void MainController::applyWallpaper(int mode)
{
    // Before start() there is no applier, and the request is dropped.
    if (!m_applier)
        return;
    m_applier->applyWallpaper(mode, m_window->optionsPanel()->option13->isChecked(),
                              pageSettings());
}

QStringList MainController::selectedFiles() const
{
    FileView *files = m_window->fileView();
    QStringList out;
    // The file view gives out its selection one item at a time: one first call, then one next call
    // for each further item. With 3 selected, that is first, next, next.
    if (files->selectedCount() == 0)
        return out;
    out << files->firstSelectedItem();
    for (int i = 1; i < files->selectedCount(); ++i)
        out << files->nextSelectedItem();
    return out;
}

void MainController::dispatch(const QString &toolName, const QString &caption)
{
    const auto it = m_handlers.constFind(toolName);
    if (it != m_handlers.constEnd())
        (*it)(caption);
}

void MainController::changePage(const QString &bandName)
{
    if (bandName == QLatin1String("WallSet")) {
        applyOptions();
        m_window->showPanel(MainWindow::Panel::Browse);
        // Mode 0 is the static list.
        m_lists->showListOfMode(0);
    } else if (bandName == QLatin1String("ActiveWall")) {
        applyOptions();
        m_window->showPanel(MainWindow::Panel::Browse);
        // The same as "花样更换壁纸": the slideshow list with its check mark.
        dispatch(QStringLiteral("TimeChange"));
    } else if (bandName == QLatin1String("Options")) {
        m_window->showPanel(MainWindow::Panel::ActiveWallpaper);
    }
}

QUrl MainController::mailUrl()
{
    // The subject ends with the version as major "." minor revision: 4.0.0 gives "4.00版".
    QUrl url(QStringLiteral("mailto:") + makerMail());
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), QStringLiteral("我有事找你，交个朋友吧4.00版"));
    url.setQuery(query);
    return url;
}

bool MainController::isViewable(const QString &path)
{
    // Built once, on first use, with each extension in lower case and in upper case. So "jpg" and
    // "JPG" match, but "Jpg" does not.
    static const QStringList viewable = [] {
        QStringList out;
        for (const char *e : {"jpg", "gif", "htm", "bmp", "avi", "wmv", "mpeg", "mpg", "m1v", "mp2",
                              "mpa", "asf", "swf", "ico"})
            out << QString::fromLatin1(e) << QString::fromLatin1(e).toUpper();
        return out;
    }();
    return viewable.contains(FileDescription::extension(path));
}

void MainController::form1FileOpen(const QString &path)
{
    m_window->previewPane()->open(path);
}

void MainController::onFileSelection(const QString &path)
{
    // When the view reports a selection count, only the status line changes, showing the count and
    // today's date at midnight. The folder list and the preview follow the path only when the
    // count is zero.
    const int count = m_window->fileView()->selectedCount();
    if (count != 0) {
        m_window->status()->setText(
            FileDescription::selection(count) + QStringLiteral("   当前日期：") +
            FileDescription::dateText(QDateTime(QDate::currentDate(), QTime(0, 0))));
        return;
    }
    m_folderList->selectPath(path);
    form1FileOpen(path);
}

void MainController::onFileDoubleClick(const QString &path, bool *cancel)
{
    m_state.viewerFromFileList = true;
    // A file the viewer does not take keeps the view's own double-click action, because cancel is
    // left untouched. A viewable file sets cancel and is handed to the viewer.
    if (!isViewable(path)) {
        m_window->status()->setText(
            FileDescription::selection(m_window->fileView()->selectedCount()));
        m_window->gvbox()->show();
        m_window->previewPane()->browser()->hide();
        return;
    }
    *cancel = true;
    const int row = int(m_list2->stringList().indexOf(path));
    // A path missing from the folder list gives -1, which is raised to row 0.
    m_state.viewerIndex = qint16(qMax(row, 0));
    m_state.pictureModified = false;
    if (openViewer)
        openViewer(path);
}

void MainController::onFolderChanged()
{
    const FileView *files = m_window->fileView();
    QStringList paths;
    paths.reserve(files->itemCount());
    // The file view numbers its items from 1, so n runs from 1 to itemCount inclusive.
    for (int n = 1; n <= files->itemCount(); ++n)
        paths << files->listItem(n);
    m_folderList->refill(paths);
}

void MainController::confirmExit()
{
    // Only Yes ends the program; any other answer leaves it running.
    if (m_prompter.message(exitQuestion(), Prompter::Buttons::YesNo, Prompter::Icon::Critical) ==
        Prompter::Answer::Yes)
        shutDown();
}

void MainController::saveSettings()
{
    // A refusal row is never a path to keep.
    if (m_lists->hasPendingRefusals())
        m_lists->purgeRejected();
    // Restores a minimized window before its settings are collected.
    if (m_window->windowState() & Qt::WindowMinimized)
        m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    SettingsData s;
    m_window->collectSettings(s);
    // The state adds its own values to those from the window, and the file is written from the
    // combined data.
    m_state.giveSettings(s);
    // A failed write is only logged, and shutDown carries on to the exit.
    if (!SettingsFile::save(m_state.appDir, s))
        qWarning("set.ini could not be written in %s", qPrintable(m_state.appDir));
}

void MainController::shutDown()
{
    // The flag makes every call after the first do nothing, whether it comes from the tray exit,
    // the system's close request or the session's end.
    if (m_shuttingDown)
        return;
    m_shuttingDown = true;
    // The static wallpaper is put back before the settings are written.
    if (m_state.appliedMode == 0 && reapplyStaticWallpaper)
        reapplyStaticWallpaper();
    saveSettings();
    if (m_tray)
        m_tray->hide();
    // Ends the event loop with code 0.
    QCoreApplication::exit(0);
}
