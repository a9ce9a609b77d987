#pragma once

#include <QObject>
#include <memory>

struct AppState;
class BatchCommands;
class BatchProgress;
class BatchWindow;
class CommandRunner;
class ConversionSettingsBoxes;
class DesktopWallpaper;
class FileListEvents;
class FolderList;
class Lifecycle;
class MainCommands;
class MainWindow;
class MovieTimer;
class MovieTimerSources;
class PicView;
class Prompter;
class QImage;
class QItemSelectionModel;
class QPoint;
class QStringListModel;
class QuillonLibrary;
class SearchLauncher;
class TrayIcon;
class WallpaperApplier;
class WallpaperLists;

// Builds the parts of the main program and wires them together: the main window with its lists,
// the desktop, the viewer, the batch jobs, the search window, the tray icon, the command table
// and the program's start and end. It owns them all; main() makes one.
class Assembly : public QObject
{
    Q_OBJECT
public:
    // The state's folders are settled first: a caller (a test) may have placed the program
    // elsewhere, otherwise they are the system's.
    Assembly(AppState &state, Prompter &prompter, QObject *parent = nullptr);
    ~Assembly() override;

    MainWindow &window() { return *m_window; }
    MainCommands &commands() { return *m_commands; }
    Lifecycle &lifecycle() { return *m_lifecycle; }
    // The hidden list of the file list's folder, which the previous/next commands step through.
    QItemSelectionModel *list2Selection() const { return m_list2Selection; }
    BatchWindow *batchWindow() const { return m_batchWindow; }

private:
    void settleFolders();
    void buildLists();
    void buildDesktop();
    void buildViewer();
    void buildBatch();
    void buildSearch();
    void wireWindow();
    // Opens the viewer on a file, or on the preview's picture for an empty path.
    void openViewer(const QString &path);
    // A double click on the preview's picture.
    void viewPreviewPicture();
    // The preview's image box while a static picture goes on the desktop: hidden, then given
    // the picture.
    void hidePreviewPicture();
    void showPreviewPicture(const QImage &picture);
    // The main window comes back ("miSet").
    void showMainWindow();
    // A right-button press in List1, at a point of its viewport.
    void list1RightPressed(const QPoint &pos);
    // List1's edit menu, popped up where the right button was pressed.
    void popUpEditMenu(const QPoint &globalPos);

    AppState &m_state;
    Prompter &m_prompter;
    MainWindow *m_window = nullptr;
    QStringListModel *m_list2 = nullptr;
    QItemSelectionModel *m_list2Selection = nullptr;
    WallpaperLists *m_lists = nullptr;
    FolderList *m_folderList = nullptr;
    FileListEvents *m_fileEvents = nullptr;
    std::unique_ptr<CommandRunner> m_runner;
    std::unique_ptr<DesktopWallpaper> m_desktop;
    std::unique_ptr<QuillonLibrary> m_quillon;
    std::unique_ptr<WallpaperApplier> m_applier;
    PicView *m_viewer = nullptr;
    BatchWindow *m_batchWindow = nullptr;
    ConversionSettingsBoxes *m_sizes = nullptr;
    BatchCommands *m_batch = nullptr;
    SearchLauncher *m_search = nullptr;
    std::unique_ptr<BatchProgress> m_searchProgress;
    TrayIcon *m_tray = nullptr;
    MainCommands *m_commands = nullptr;
    std::unique_ptr<MovieTimerSources> m_movieTimerSources;
    MovieTimer *m_movieTimer = nullptr;
    Lifecycle *m_lifecycle = nullptr;
};
