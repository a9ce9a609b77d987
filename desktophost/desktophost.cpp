/*
 * Keeps one MonitorWindow per screen and shows in each what the Active Desktop state calls for:
 * nothing, a page in the shared web profile, or a picture laid out on the thread pool. reload runs
 * at start and whenever the reload server asks. Screen signals add and remove windows. The cover
 * watcher's signal refreshes the icon layer and pauses pages hidden behind other windows. A
 * generation number ties each picture layout to the state it was started for. Once a web profile
 * exists, any state other than a page ends this process through freshStartWanted instead of being
 * shown.
 */
#include "desktophost.h"

#include "hostprofile.h"
#include "hosturl.h"
#include "monitorwindow.h"
#include "wallpaperpicture.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QThreadPool>
#include <algorithm>

namespace velisto::desktophost
{

DesktopHost::DesktopHost(const QString &appDir, QObject *parent)
    : QObject(parent), m_appDir(appDir), m_log(ConsoleLog::fromEnvironment()), m_icons(appDir)
{
    connect(&m_server, &ReloadServer::reloadRequested, this, &DesktopHost::reload);
    connect(&m_covers, &CoverWatcher::stackingChanged, this, &DesktopHost::updateIcons);
    connect(&m_covers, &CoverWatcher::stackingChanged, this, &DesktopHost::updatePaused);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, &DesktopHost::addScreen);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &DesktopHost::removeScreen);
}

DesktopHost::~DesktopHost()
{
    // Cleared before the profile is reset, since the windows' pages use the profile.
    m_windows.clear();
    m_profile.reset();
}

bool DesktopHost::start()
{
    const bool listening = m_server.listen();
    // m_shows is still Nothing here, so each window shows nothing until the reload below.
    for (QScreen *screen : QGuiApplication::screens())
        addScreen(screen);
    reload();
    updateIcons();
    return listening;
}

void DesktopHost::reload()
{
    m_state = ActiveDesktopState::read();
    m_shows = m_state.shows();
    if (m_profile && m_shows != ActiveDesktopState::Shows::Page) {
        m_server.close();
        // A change that came in while the listener closed is read by the fresh process.
        Q_EMIT freshStartWanted();
        return;
    }
    // Raised before showing, so layouts still running for an older state are dropped when they
    // finish.
    ++m_generation;
    if (m_shows == ActiveDesktopState::Shows::Page) {
        m_policy = FileAccessPolicy::forPage(m_state.wallpaper(), m_appDir);
        // Made once and reused for later pages. It holds a pointer to m_policy, so the policy
        // reassigned above reaches it.
        if (!m_profile)
            m_profile = std::make_unique<HostProfile>(m_appDir, &m_policy);
    } else {
        m_policy = FileAccessPolicy();
    }
    for (const auto &window : m_windows)
        show(window.get());
}

void DesktopHost::show(MonitorWindow *window)
{
    // A monitor that is going away gets nothing more.
    if (!window->monitor())
        return;
    switch (m_shows) {
    case ActiveDesktopState::Shows::Nothing:
        window->showNothing();
        return;
    case ActiveDesktopState::Shows::Page:
        window->showPage(m_profile.get(), HostUrl::page(m_state.wallpaper()));
        // Checked right away, so a page shown under a full-screen window starts out paused.
        updatePaused();
        return;
    case ActiveDesktopState::Shows::Picture: {
        // Laid out off the window's thread; a newer state makes the result worthless.
        QPointer<MonitorWindow> target(window);
        QPointer<DesktopHost> self(this);
        // Copied into the task, since m_state and the window may change before it runs.
        const quint64 generation = m_generation;
        const QString path = m_state.wallpaper();
        const QSize size = window->monitor()->geometry().size();
        QThreadPool::globalInstance()->start([=] {
            const QImage picture = WallpaperPicture::compose(path, size);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [=] {
                    // Runs on the application's thread. The guarded pointers catch a host or
                    // window deleted in the meantime.
                    if (!self || !target || self->m_generation != generation)
                        return;
                    if (picture.isNull())
                        target->showNothing();
                    else
                        target->showPicture(picture);
                },
                Qt::QueuedConnection);
        });
        return;
    }
    }
}

void DesktopHost::addScreen(QScreen *screen)
{
    for (const auto &window : m_windows)
        if (window->monitor() == screen)
            return;
    // The smallest number no other window has: a monitor's place in the screen list is not
    // unique once monitors come and go, and the number tells the windows' pages apart.
    int number = 0;
    // For windows numbered 0, 1 and 2, with the one numbered 1 removed, the next screen gets 1.
    while (std::any_of(m_windows.begin(), m_windows.end(),
                       [number](const auto &window) { return window->index() == number; }))
        ++number;
    // Every window gets the same policy object, so reload's reassignment applies to all of them.
    m_windows.push_back(std::make_unique<MonitorWindow>(screen, number, m_log, &m_policy));
    show(m_windows.back().get());
    updateIcons();
}

void DesktopHost::removeScreen(QScreen *screen)
{
    // Windows whose monitor is already gone are dropped as well.
    std::erase_if(m_windows, [screen](const auto &window) {
        return window->monitor() == screen || window->monitor() == nullptr;
    });
    updateIcons();
}

void DesktopHost::updateIcons()
{
    QList<quintptr> own;
    for (const auto &window : m_windows)
        own << window->winId();
    m_icons.rescan(own);
    // The desktop programs draw their icons on the primary monitor.
    MonitorWindow *primary = nullptr;
    // The first window is taken, then replaced by one on the primary screen if there is one. The
    // layer therefore still shows when no window sits on the primary screen.
    for (const auto &window : m_windows)
        if (!primary || window->monitor() == QGuiApplication::primaryScreen())
            primary = window.get();
    for (const auto &window : m_windows)
        if (window.get() != primary)
            window->setOverlay(nullptr);
    if (primary)
        primary->setOverlay(m_icons.layer());
    // A desktop program started after the host put its window over the host's.
    if (m_icons.programAbove())
        for (const auto &window : m_windows)
            if (window->isVisible())
                window->raise();
}

void DesktopHost::updatePaused()
{
    for (const auto &window : m_windows) {
        if (!window->showsPage())
            continue;
        // The window's geometry serves as the area. Windows showing a picture or nothing are
        // skipped and never paused here.
        window->setPaused(m_covers.covered(window->winId(), window->geometry()));
    }
}

} // namespace velisto::desktophost
