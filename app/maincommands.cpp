/*
 * Builds a table of tool names and handlers once, in the constructor, and runs entries by name, so
 * every menu, tool bar, side bar and tray command goes through dispatch. The handlers reach the
 * window, the lists, the folder list, the batch commands, the applier and the search launcher only
 * through the Parts references handed in, so those objects must outlive this one. To open an
 * address, a UrlOpener set by a test is used first, else the DesktopOpener. When the DesktopOpener
 * reports a failure, a local page falls back to a help window created on first need, and any other
 * address ends in a message. Option changes end in the user's desktop registry key, and autostart
 * ends in the machine's Run key.
 */
#include "maincommands.h"

#include "aboutwindow.h"
#include "filelistevents.h"
#include "helpwindow.h"
#include "mainwindow.h"
#include "optioneffects.h"
#include "programoptionspanel.h"
#include "trayicon.h"
#include "urlopener.h"

#include "browse/browsepanel.h"
#include "browse/fileview.h"
#include "browse/foldertree.h"
#include "chrome/frontwindow.h"
#include "core/appstate.h"
#include "core/base/prompter.h"
#include "core/registry/registry.h"
#include "imaging/batch/batchcommands.h"
#include "lists/folderlist.h"
#include "lists/wallpaperlists.h"
#include "lock/lockcommands.h"
#include "platform/desktopopener.h"
#include "search/searchlauncher.h"
#include "wallpaper/activewallpaperpanel.h"
#include "wallpaper/wallpaperapplier.h"

#include <QAction>
#include <QRadioButton>
#include <QUrlQuery>

namespace
{

// The machine-wide Run key, under which setAutostart writes the DUD value.
const char *const RunKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
// The current user's desktop key, where applyOptions writes the tile and style values that come
// from the chosen options.
const char *const DesktopKey = "Control Panel\\desktop";

} // namespace

// The opener is parented to this object, so it is deleted along with it. The table is filled here,
// so dispatch works as soon as the constructor returns.
MainCommands::MainCommands(AppState &state, Prompter &prompter, Parts parts, QObject *parent)
    : QObject(parent), m_state(state), m_prompter(prompter), m_opener(new DesktopOpener(this)),
      m_parts(parts)
{
    // Only a failed open comes back here; a successful one needs no answer.
    connect(m_opener, &DesktopOpener::failed, this, &MainCommands::notOpened);
    addHandlers();
}

void MainCommands::openAddress(const QUrl &url)
{
    // Goes straight to the desktop opener, past any test opener. A failure comes back only through
    // the failed signal, to notOpened.
    m_opener->open(url);
}

void MainCommands::openUrl(const QUrl &url)
{
    // A test's opener takes the whole job, so notOpened's fallbacks are never reached while one is
    // set.
    if (m_urlOpener)
        m_urlOpener->openUrl(url);
    else
        openAddress(url);
}

void MainCommands::notOpened(const QUrl &url)
{
    // A local page, such as softread.htm or readme.htm from the program folder, can still be shown
    // by the program itself.
    if (url.isLocalFile()) {
        // Created on first need, parented to the main window so that it is deleted with it, and
        // reused for every later page.
        if (!m_help)
            m_help = new HelpWindow(&m_parts.window);
        m_help->showPage(url);
        return;
    }
    // Any other address, such as the mailto link or a web site, ends in an OK message that shows
    // the address, so the user can open it by hand.
    m_prompter.message(
        QStringLiteral("没有可以打开这个地址的程序，请自己打开：\n%1").arg(url.toDisplayString()),
        Prompter::Buttons::Ok, Prompter::Icon::Information);
}

void MainCommands::addHandlers()
{
    MainWindow &window = m_parts.window;
    WallpaperLists &lists = m_parts.lists;
    FolderList &folderList = m_parts.folderList;
    BatchCommands &batch = m_parts.batch;
    // QHash keeps one value per key, so a second insert under the same name would replace the
    // first handler.
    auto on = [this](const char *name, std::function<void(const QString &)> handler) {
        m_handlers.insert(QString::fromLatin1(name), std::move(handler));
    };
    // Wraps a handler that needs no caption; of all the rows, only miGWall reads the caption.
    auto onPlain = [&on](const char *name, std::function<void()> handler) {
        on(name, [handler = std::move(handler)](const QString &) { handler(); });
    };

    // The tray menu and the windows.
    onPlain("miSet", [this] { showWindow(); });
    // Only hides the window. The program keeps running because main turns off quitting when the
    // last window closes.
    onPlain("miFExit", [&window] { window.hide(); });
    // Only emits the signal; the connected slot decides whether to ask the user and end the
    // program.
    onPlain("miExit", [this] { Q_EMIT exitRequested(); });
    onPlain("WinRun", [this] { setAutostart(true); });
    onPlain("WinNotRun", [this] { setAutostart(false); });
    // The About box runs modally. It takes the main window as its parent only while that window is
    // visible, so a hidden window never becomes its owner.
    onPlain("miHAbout", [this, &window] {
        AboutWindow about(m_state.appDir, window.isVisible() ? &window : nullptr);
        about.exec();
    });

    // The side bar's lists and panels.
    onPlain("TimeChange", [this] { showList(ListKind::Slideshow); });
    onPlain("MovieWall", [this] { showList(ListKind::Movie); });
    onPlain("WallSetFrame", [this] { showOptionsPanel(false); });
    onPlain("ToJPGFrame", [this] { showOptionsPanel(true); });

    // The file list and the wallpaper list.
    BrowsePanel *browse = window.browsePanel();
    // The file view and the folder tree are both reset, so the tree shows the same place as the
    // list.
    onPlain("Desktop", [browse] {
        browse->fileView()->resetToDesktop();
        browse->folderTree()->goToDesktop();
    });
    onPlain("Goup", [browse] { browse->fileView()->goUp(); });
    onPlain("miEFileUp", [browse] { browse->fileView()->goUp(); });
    // Adds whatever the file list has selected; no selection passes an empty list.
    onPlain("Additem", [this, &lists] { lists.addToList(m_parts.fileEvents.selectedFiles()); });
    onPlain("Delitem", [&lists] { lists.removeSelected(); });
    onPlain("miESelectAll", [&lists] { lists.selectAll(); });
    onPlain("miEListNext", [&lists] { lists.selectNext(); });
    onPlain("miEListLast", [&lists] { lists.selectPrevious(); });
    onPlain("miEFileNext", [&folderList] { folderList.selectNext(); });
    onPlain("miEFileLast", [&folderList] { folderList.selectPrevious(); });
    onPlain("miFNew", [&lists] { lists.saveListFile(); });
    onPlain("miFOpen", [&lists] { lists.openListFile(); });
    // Only the first selected file is used. With no selection an empty path is passed on.
    onPlain("miFSaveFile", [this, &lists] {
        const QStringList files = m_parts.fileEvents.selectedFiles();
        lists.saveCurrentFileAs(files.isEmpty() ? QString() : files.first());
    });

    // The desktop.
    onPlain("Go", [this] { applyWallpaper(m_state.listMode); });
    onPlain("miFStopWall", [this] { m_parts.applier.stopActiveWallpaper(); });

    // Pictures, search and lock.
    onPlain("miFSearchFile", [this] { m_parts.search.show(); });
    onPlain("miFPicALl", [&batch] { batch.openBatchWindow(); });
    onPlain("ToJPG", [&batch] { batch.convertToJpeg(); });
    onPlain("miFPIcCHW", [&batch] { batch.resizePictures(); });
    onPlain("miFPassWord", [this] { velisto::lock::SetLockPassword(m_prompter); });
    onPlain("miFFighter", [this] { velisto::lock::StartLock(m_prompter, m_state.appDir); });

    // Help pages and web links.
    onPlain("miHReadme", [this] {
        openUrl(QUrl::fromLocalFile(m_state.appDir + QStringLiteral("softread.htm")));
    });
    onPlain("miHShengMing", [this] {
        openUrl(QUrl::fromLocalFile(m_state.appDir + QStringLiteral("readme.htm")));
    });
    onPlain("miHSoftHome", [this] { openUrl(QUrl(makerSite())); });
    onPlain("miHE", [this] { openUrl(QUrl(QStringLiteral("https://wallpaper.example.org/"))); });
    // Each web site tool carries its address as its caption.
    on("miGWall", [this](const QString &caption) { openUrl(QUrl(caption)); });
    onPlain("miHWrite", [this] { openUrl(mailUrl()); });
}

// An unknown name is ignored without a word. The caption is passed to every handler, but most of
// them drop it.
void MainCommands::dispatch(const QString &toolName, const QString &caption)
{
    const auto it = m_handlers.constFind(toolName);
    if (it != m_handlers.constEnd())
        (*it)(caption);
}

// Both wallpaper bands first carry the option buttons over, so the file list has the chosen view
// style before the browse panel appears.
void MainCommands::changePage(const QString &bandName)
{
    MainWindow &window = m_parts.window;
    if (bandName == QLatin1String("WallSet")) {
        applyOptions();
        window.showPanel(MainWindow::Panel::Browse);
        // The static band shows the static list without changing the slideshow and movie check
        // marks.
        m_parts.lists.showListOfMode(ListKind::Static);
    } else if (bandName == QLatin1String("ActiveWall")) {
        applyOptions();
        window.showPanel(MainWindow::Panel::Browse);
        // The same as "花样更换壁纸": the slideshow list with its check mark.
        dispatch(QStringLiteral("TimeChange"));
    } else if (bandName == QLatin1String("Options")) {
        // The options band only switches the panel; it does not apply the options.
        window.showPanel(MainWindow::Panel::ActiveWallpaper);
    }
}

// The order matters: the side bar page changes first, then the panel, and only then is the window
// brought back, so it appears already showing the options.
void MainCommands::showOptionsPage()
{
    m_parts.window.setSideBarPage(QStringLiteral("Options"));
    dispatch(QStringLiteral("WallSetFrame"));
    dispatch(QStringLiteral("miSet"));
}

void MainCommands::showWindow()
{
    FrontWindow::bringBack(&m_parts.window);
}

void MainCommands::showList(ListKind list)
{
    m_parts.lists.showListOfMode(list);
    // Exactly one of the two actions is checked for Slideshow or Movie; for any other kind, both
    // are cleared.
    m_parts.window.action(QStringLiteral("TimeChange"))->setChecked(list == ListKind::Slideshow);
    m_parts.window.action(QStringLiteral("MovieWall"))->setChecked(list == ListKind::Movie);
}

void MainCommands::showOptionsPanel(bool programOptions)
{
    MainWindow &window = m_parts.window;
    // true shows the program options and false the active-wallpaper panel; the matching action of
    // the pair is the one checked.
    window.showPanel(programOptions ? MainWindow::Panel::ProgramOptions
                                    : MainWindow::Panel::ActiveWallpaper);
    window.action(QStringLiteral("WallSetFrame"))->setChecked(!programOptions);
    window.action(QStringLiteral("ToJPGFrame"))->setChecked(programOptions);
}

void MainCommands::applyOptions()
{
    // The settings are collected fresh from the window on each call, and OptionEffects turns them
    // into what the window and the desktop take.
    SettingsData options;
    m_parts.window.collectSettings(options);
    const OptionEffects effects = OptionEffects::of(options);
    m_parts.window.takeOptionEffects(effects);
    // When the effects carry no desktop style, the registry is left as it is.
    if (effects.desktopStyle) {
        velisto::registry::SetUserString(DesktopKey, "TileWallpaper",
                                         effects.desktopStyle->tileWallpaper);
        velisto::registry::SetUserString(DesktopKey, "WallpaperStyle",
                                         effects.desktopStyle->wallpaperStyle);
    }
}

void MainCommands::applyWallpaper(ListKind list)
{
    // The sequential-order box and the active-wallpaper page are read at the moment of applying,
    // so their current values are used even if they were never saved.
    m_parts.applier.applyWallpaper(list,
                                   m_parts.window.optionsPanel()->sequentialOrder->isChecked(),
                                   m_parts.window.activeWallpaperPanel()->pageSettings());
}

void MainCommands::setAutostart(bool on)
{
    // If appDir is "C:\App\", the value is "C:\App\Brenvik" for true and "C:\App\" for false.
    const QString data = m_state.appDir + (on ? QStringLiteral("Brenvik") : QString());
    // toStdString gives the UTF-8 bytes of the path.
    velisto::registry::SetMachineString(RunKey, "DUD", data.toStdString());
    // The first-run file turns autostart on without a word.
    if (m_parts.window.isVisible() || m_parts.tray.isUp())
        m_prompter.message(QStringLiteral("OK了！"));
}

QUrl MainCommands::mailUrl()
{
    // The subject ends with the version as major "." minor revision: 4.0.0 gives "4.00版".
    QUrl url(QStringLiteral("mailto:") + makerMail());
    // QUrl percent-encodes the Chinese subject when the URL is turned into text.
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), QStringLiteral("我有事找你，交个朋友吧4.00版"));
    url.setQuery(query);
    return url;
}
