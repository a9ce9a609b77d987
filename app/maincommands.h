#pragma once

#include "core/listkind.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

struct AppState;
class BatchCommands;
class FileListEvents;
class DesktopOpener;
class FolderList;
class HelpWindow;
class MainWindow;
class Prompter;
class SearchLauncher;
class TrayIcon;
class UrlOpener;
class WallpaperApplier;
class WallpaperLists;

// The main window's command table: every tool name of the menus, tool bar, side bar and tray
// menu with its handler, and the side bar's page changes. A name found in no row does nothing.
class MainCommands : public QObject
{
    Q_OBJECT
public:
    // The parts the commands reach.
    struct Parts {
        MainWindow &window;
        WallpaperLists &lists;
        FolderList &folderList;
        FileListEvents &fileEvents;
        WallpaperApplier &applier;
        BatchCommands &batch;
        SearchLauncher &search;
        const TrayIcon &tray;
    };

    MainCommands(AppState &state, Prompter &prompter, Parts parts, QObject *parent = nullptr);

    // Runs the handler of a tool; caption is the clicked tool's (the web sites carry their
    // address in it).
    void dispatch(const QString &toolName, const QString &caption = QString());
    // The side bar changed to the page of this band.
    void changePage(const QString &bandName);
    // Another program of the user asks for the options: the window comes up on the side bar's
    // options page with the first options panel, as the user would reach it.
    void showOptionsPage();

    // Carries the option buttons over to the file list, the desktop style and the JPEG
    // settings (ApplyOptions).
    void applyOptions();
    // Puts a list on the desktop ("应用设置" and the movie timer).
    void applyWallpaper(ListKind list);
    // The Run key's value: the program, or nothing. Announced once the program is reachable.
    void setAutostart(bool on);

    // Where the help and web commands open their addresses; null (the program's choice) for
    // openAddress. Tests set one of their own, which outlives its use.
    void setUrlOpener(UrlOpener *opener) { m_urlOpener = opener; }
    // How the program opens an address: the desktop's opener, else the program's own help
    // window for a local page, else a message with the address.
    void openAddress(const QUrl &url);

    static QString makerSite() { return QStringLiteral("https://velisto.example.org/"); }
    static QString makerMail() { return QStringLiteral("maker@velisto.example.org"); }
    static QUrl mailUrl();

Q_SIGNALS:
    // The tray menu's "退出".
    void exitRequested();

private:
    void addHandlers();
    void showWindow();
    void showList(ListKind list);
    void showOptionsPanel(bool programOptions);

    void notOpened(const QUrl &url);
    void openUrl(const QUrl &url);

    AppState &m_state;
    Prompter &m_prompter;
    DesktopOpener *m_opener;
    HelpWindow *m_help = nullptr;
    Parts m_parts;
    QHash<QString, std::function<void(const QString &caption)>> m_handlers;
    UrlOpener *m_urlOpener = nullptr;
};
