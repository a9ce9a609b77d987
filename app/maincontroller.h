#pragma once

#include <QHash>
#include <QObject>
#include <QUrl>
#include <functional>
#include <memory>

struct AppState;
class MainWindow;
class Prompter;
class QSystemTrayIcon;
class CommandRunner;
class DesktopWallpaper;
class QuillonLibrary;
class WallpaperApplier;
class MovieTimer;
class PicView;
class BatchWindow;
class BatchCommands;
class ConversionSettingsBoxes;
class SearchLauncher;
class BatchProgress;
struct ActivePageSettings;
class WallpaperLists;
class FolderList;
class QStringListModel;
class QItemSelectionModel;

// Runs the main program: prepares the main window, keeps the tray icon, routes every tool to its
// handler and ends the program through one exit path.
class MainController : public QObject
{
    Q_OBJECT
public:
    MainController(AppState &state, Prompter &prompter, QObject *parent = nullptr);
    ~MainController() override;

    // Prepares the main window (paths, settings, options, the slideshow list) and puts the tray
    // icon in place. The window stays hidden unless there is no tray to reach it from.
    void start();

    // The common exit path: one more static wallpaper when that mode was applied last, the
    // settings written, the event loop ended. Runs once.
    void shutDown();
    // The tray menu's exit: asks first.
    void confirmExit();
    // Carries the option buttons over to the file list, the desktop style and the JPEG settings.
    void applyOptions();

    void dispatch(const QString &toolName, const QString &caption = QString());
    void changePage(const QString &bandName);

    // The file list's events.
    void onFileSelection(const QString &path);
    void onFileDoubleClick(const QString &path, bool *cancel);
    void onFolderChanged();
    // Previews a file in the main window.
    void form1FileOpen(const QString &path);
    // What the active page takes from the settings panel.
    ActivePageSettings pageSettings() const;
    // Puts a list on the desktop (the command "应用设置" and the movie timer).
    void applyWallpaper(int mode);

    // The file list's selection in the order it was made.
    QStringList selectedFiles() const;

    // Files the viewer shows: a double click on one opens the viewer instead of the file.
    static bool isViewable(const QString &path);

    // Puts one more static wallpaper on the desktop; set by the wallpaper code.
    std::function<void()> reapplyStaticWallpaper;
    // Opens an address in the user's browser or mail program; tests replace it.
    std::function<void(const QUrl &)> openUrl;

    static QString makerSite() { return QStringLiteral("https://velisto.example.org/"); }
    static QString makerMail() { return QStringLiteral("maker@velisto.example.org"); }
    static QUrl mailUrl();

    // Opens the viewer on a file; set by the viewer code.
    std::function<void(const QString &)> openViewer;

    // The hidden list of the file list's folder, which the previous/next commands step through.
    QStringListModel *list2() const { return m_list2; }
    QItemSelectionModel *list2Selection() const { return m_list2Selection; }

    MainWindow &window() { return *m_window; }
    WallpaperLists &lists() { return *m_lists; }
    PicView *viewer() const { return m_viewer; }
    BatchWindow *batchWindow() const { return m_batchWindow; }
    SearchLauncher *search() const { return m_search; }
    QSystemTrayIcon *tray() const { return m_tray; }

    static QString caption() { return QStringLiteral("Velistov4.0"); }
    static QString startupStatus()
    {
        return QStringLiteral("本软件需IE5.5或更高版本支持！如果您的IE不是5.5或更高，"
                              "动态壁纸功能可能会失去一些动态性能。");
    }
    static QString exitQuestion()
    {
        return QStringLiteral(
            "警告！如果退出本程序有关定时更换的功能将会无法进行！是否真的要退出？");
    }

private:
    void prepareMainWindow();
    void setUpTray();
    void setAutostart(bool on);
    void saveSettings();

    AppState &m_state;
    Prompter &m_prompter;
    MainWindow *m_window;
    QSystemTrayIcon *m_tray = nullptr;
    QHash<QString, std::function<void(const QString &caption)>> m_handlers;
    bool m_shuttingDown = false;
    QStringListModel *m_list2;
    QItemSelectionModel *m_list2Selection;
    WallpaperLists *m_lists;
    FolderList *m_folderList;
    std::unique_ptr<CommandRunner> m_commands;
    std::unique_ptr<DesktopWallpaper> m_desktop;
    std::unique_ptr<QuillonLibrary> m_quillon;
    std::unique_ptr<WallpaperApplier> m_applier;
    MovieTimer *m_movieTimer = nullptr;
    PicView *m_viewer = nullptr;
    BatchWindow *m_batchWindow = nullptr;
    ConversionSettingsBoxes *m_sizes = nullptr;
    BatchCommands *m_batch = nullptr;
    SearchLauncher *m_search = nullptr;
    std::unique_ptr<BatchProgress> m_searchProgress;
};
