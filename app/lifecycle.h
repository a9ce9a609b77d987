#pragma once

#include <QObject>
#include <QString>
#include <optional>

class SessionKeeper;
struct SettingsData;

class QTimer;
struct AppState;
class MainCommands;
class MainWindow;
class MovieTimer;
class Prompter;
class TrayIcon;
class WallpaperLists;

// The start and the end of the main program. Start-up brings the settings into the window and
// the state, applies the options, shows the slideshow list and puts the tray icon up; the one
// exit path puts the static wallpaper on once more when that mode was applied last, writes the
// settings and ends the event loop.
class Lifecycle : public QObject
{
    Q_OBJECT
public:
    struct Parts {
        MainWindow &window;
        WallpaperLists &lists;
        MainCommands &commands;
        MovieTimer &movieTimer;
        TrayIcon &tray;
    };

    Lifecycle(AppState &state, Prompter &prompter, Parts parts, QObject *parent = nullptr);

    // The window stays hidden unless there is no tray to reach it from. A close request during
    // start-up ends it between two steps; the program has then ended and must not enter its
    // event loop.
    void start();
    // The common exit path; runs once. During start-up it only answers the open message and
    // leaves the end to start(), so the settings written are never those of a half-built window.
    void shutDown();
    bool hasEnded() const { return m_phase == Phase::Ended; }
    // The tray menu's exit: asks first.
    void confirmExit();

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
    enum class Phase { Idle, Starting, Running, Ended };

    bool endIfAsked();
    void dismissMessages();
    void keepDismissingMessages();
    void loadSettings();
    void saveSettings();
    // The settings as the exit would write them; nothing while a list holds a refusal row.
    std::optional<SettingsData> sessionSettings() const;

    AppState &m_state;
    Prompter &m_prompter;
    Parts m_parts;
    Phase m_phase = Phase::Idle;
    bool m_closeAsked = false;
    QTimer *m_dismisser = nullptr;
    bool m_firstStart = false;
    SessionKeeper *m_keeper = nullptr;
};
