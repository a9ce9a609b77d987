#pragma once

#include "activedesktopstate.h"
#include "consolelog.h"
#include "coverwatcher.h"
#include "fileaccesspolicy.h"
#include "icons/desktopicons.h"
#include "reloadserver.h"

#include <QObject>
#include <memory>
#include <vector>

class QScreen;

namespace velisto::desktophost
{

class HostProfile;
class MonitorWindow;

// The desktop host: one MonitorWindow per screen, following screens as they come and go, showing
// what the Active Desktop state holds and looking again whenever the helper library says so.
class DesktopHost : public QObject
{
    Q_OBJECT
public:
    explicit DesktopHost(const QString &appDir, QObject *parent = nullptr);
    ~DesktopHost() override;

    // Listens first and reads the state after, so a change made meanwhile is never missed.
    bool start();
    void reload();

Q_SIGNALS:
    // The web engine has served its last page and stays in memory however its pages are freed:
    // a fresh process (without it) takes over. The listener is closed already.
    void freshStartWanted();

private:
    void addScreen(QScreen *screen);
    void removeScreen(QScreen *screen);
    void show(MonitorWindow *window);
    void updatePaused();
    void updateIcons();

    QString m_appDir;
    ConsoleLog m_log;
    FileAccessPolicy m_policy;
    ActiveDesktopState m_state;
    ActiveDesktopState::Shows m_shows = ActiveDesktopState::Shows::Nothing;
    quint64 m_generation = 0;
    ReloadServer m_server;
    CoverWatcher m_covers;
    DesktopIcons m_icons;
    // The profile outlives the pages of the windows.
    std::unique_ptr<HostProfile> m_profile;
    std::vector<std::unique_ptr<MonitorWindow>> m_windows;
};

} // namespace velisto::desktophost
