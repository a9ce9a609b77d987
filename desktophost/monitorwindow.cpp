#include "monitorwindow.h"

#include "desktopwindowhints.h"
#include "hostbridge.h"
#include "hostpage.h"
#include "hostprofile.h"
#include "pictureview.h"

#ifdef VELISTO_HAVE_PAGEMEDIA
#include "desktophost/media/pagemedia.h"
#endif

#include <QGuiApplication>
#include <QPixmap>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QScreen>
#include <QStackedLayout>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineView>
#include <QWindow>

namespace velisto::desktophost
{

namespace
{

// A page whose renderer keeps dying is left alone after this many new starts.
constexpr int MaxCrashReloads = 3;
// A page that never says it has painted (a script that hangs) shows after this anyway.
constexpr int CoverLimitMs = 5000;
// After the page has painted, its frame reaches the window with the next rendering; a page
// that renders nothing more has it there already.
constexpr int FrameWaitMs = 250;

} // namespace

MonitorWindow::MonitorWindow(QScreen *screen, int index, const ConsoleLog &log,
                             const FileAccessPolicy *policy)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                           Qt::WindowStaysOnBottomHint),
      m_screen(screen), m_index(index), m_log(log), m_policy(policy),
      m_stack(new QStackedLayout(this)), m_picture(new PictureView(this)),
      m_cover(new PictureView(this)), m_coverLimit(new QTimer(this))
{
    setAttribute(Qt::WA_X11NetWmWindowTypeDesktop);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("Velisto Desktop %1").arg(index));
    setFocusPolicy(Qt::NoFocus);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_picture);
    m_cover->hide();
    m_coverLimit->setSingleShot(true);
    m_coverLimit->setInterval(CoverLimitMs);
    connect(m_coverLimit, &QTimer::timeout, this, &MonitorWindow::uncover);

    setGeometry(screen->geometry());
    winId(); // the native window now, so its hints are in place before it is first mapped
    // Qt hands the window type to a native window only when the attribute changes after it exists.
    setAttribute(Qt::WA_X11NetWmWindowTypeDesktop, false);
    setAttribute(Qt::WA_X11NetWmWindowTypeDesktop, true);
    if (windowHandle())
        windowHandle()->setScreen(screen);
    DesktopWindowHints::apply(this);
    connect(screen, &QScreen::geometryChanged, this, &MonitorWindow::followScreen);
    connect(screen, &QScreen::availableGeometryChanged, this, [this] {
        if (m_overlay)
            m_overlay->setGeometry(overlayArea());
    });
}

QRect MonitorWindow::overlayArea() const
{
    // The icons keep off the desktop's panels (GNOME Shell's top bar lies over this window).
    if (!m_screen)
        return rect();
    const QRect work = m_screen->availableGeometry().intersected(m_screen->geometry());
    return work.isEmpty() ? rect() : work.translated(-m_screen->geometry().topLeft());
}

MonitorWindow::~MonitorWindow()
{
    dropPage();
}

void MonitorWindow::followScreen()
{
    if (!m_screen || geometry() == m_screen->geometry())
        return;
    const bool resized = size() != m_screen->geometry().size();
    setGeometry(m_screen->geometry());
    // The page lays itself out for the monitor's size when it starts.
    if (resized && m_page && isVisible()) {
#ifdef VELISTO_HAVE_PAGEMEDIA
        m_media->clear();
#endif
        m_page->load(m_url);
    }
}

void MonitorWindow::place()
{
    followScreen();
    if (!isVisible()) {
        // Qt writes its own idea of the window's type and states while it creates the window;
        // ours go on last, before the window manager sees the window mapped.
        DesktopWindowHints::apply(this);
        show();
    }
    if (m_overlay)
        m_overlay->raise();
    // With a window manager the desktop type keeps it at the bottom; without one we go there.
    if (!DesktopWindowHints::windowManagerRuns())
        lower();
}

void MonitorWindow::setOverlay(QWidget *overlay)
{
    // A layer freed elsewhere leaves the pointer empty, but the focus still to take back.
    if (m_overlay == overlay && m_focusable == (overlay != nullptr))
        return;
    if (m_overlay && m_overlay != overlay && m_overlay->parentWidget() == this)
        m_overlay->hide();
    m_overlay = overlay;
    if (overlay) {
        overlay->setParent(this);
        overlay->setGeometry(overlayArea());
        overlay->show();
        overlay->raise();
    }
    // The icons take keys (arrows, Enter, F2, Delete) once clicked, as the desktop's own do.
    m_focusable = overlay != nullptr;
    if (QWindow *window = windowHandle()) {
        window->setFlag(Qt::WindowDoesNotAcceptFocus, !overlay);
        DesktopWindowHints::apply(this);
    }
}

void MonitorWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_overlay)
        m_overlay->setGeometry(overlayArea());
}

void MonitorWindow::showPage(HostProfile *profile, const QUrl &url)
{
    // Every apply gets a page of its own, in a renderer of its own: a renderer that the last
    // page keeps busy (a script that never returns) cannot hold up the next, and nothing the
    // last load kept stands in for the files the program has just rewritten.
    keepWhatShows();
    dropPage();
    {
        m_view = new QWebEngineView(this);
        m_view->setFocusPolicy(Qt::NoFocus);
        m_view->setContextMenuPolicy(Qt::NoContextMenu);
        m_page = new HostPage(profile->profile(), m_index, m_log, m_view);
        m_channel = new QWebChannel(m_page);
        m_bridge = new HostBridge(m_index, m_channel);
        m_channel->registerObject(QStringLiteral("host"), m_bridge);
        connect(m_bridge, &HostBridge::painted, this, &MonitorWindow::firstFrameComing);
#ifdef VELISTO_HAVE_PAGEMEDIA
        if (!m_media) {
            // Only the primary monitor's page plays the background music.
            const bool primary = m_screen && m_screen == QGuiApplication::primaryScreen();
            m_media = new PageMedia(this, m_policy, primary, this);
        }
        m_channel->registerObject(QStringLiteral("media"), m_media->bridge());
#endif
        m_page->setWebChannel(m_channel);
        m_view->setPage(m_page);
        connect(m_page, &QWebEnginePage::renderProcessTerminated, this,
                [this](QWebEnginePage::RenderProcessTerminationStatus status, int code) {
                    if (status == QWebEnginePage::NormalTerminationStatus)
                        return;
                    m_log.append(m_index, ConsoleLog::Level::Error, QStringLiteral("host"), 0,
                                 QStringLiteral("page renderer ended (status %1, code %2)")
                                     .arg(int(status))
                                     .arg(code));
                    if (m_crashReloads++ < MaxCrashReloads && m_page)
                        QTimer::singleShot(1000, m_page, [this] { m_page->load(m_url); });
                });
        m_stack->addWidget(m_view);
    }
#ifdef VELISTO_HAVE_PAGEMEDIA
    m_media->clear();
#endif
    if (m_paused)
        setPaused(false);
    m_crashReloads = 0;
    m_url = url;
    m_picture->setImage(QImage());
    m_stack->setCurrentWidget(m_view);
    m_cover->raise();
    m_page->load(url);
    place();
}

void MonitorWindow::showPicture(const QImage &picture)
{
    uncover();
    dropPage();
    m_picture->setImage(picture);
    m_stack->setCurrentWidget(m_picture);
    place();
}

void MonitorWindow::showNothing()
{
    uncover();
    hide();
    dropPage();
    m_picture->setImage(QImage());
}

void MonitorWindow::keepWhatShows()
{
    if (!m_screen)
        return;
    // What the user sees there: this window with its movies, or the desktop below when it is
    // not up yet (the whole of this monitor). Both are taken from the screen as it is.
    const QPixmap shot = m_screen->grabWindow(isVisible() ? winId() : 0);
    if (shot.isNull())
        return;
    m_cover->setImage(shot.toImage());
    m_cover->setGeometry(rect());
    m_cover->show();
    m_cover->raise();
    m_covering = true;
    m_coverLimit->start();
}

void MonitorWindow::firstFrameComing()
{
    if (!m_covering || !m_view)
        return;
    auto *quick = m_view->findChild<QQuickWidget *>();
    if (!quick || !quick->quickWindow()) {
        uncover();
        return;
    }
    // Uncovered in the same repaint that brings the rendered frame to the window. Whatever
    // waits goes with the view, so a later page is never uncovered early.
    QWebEngineView *view = m_view;
    auto *once = new QObject(view);
    const auto done = [this, view, once] {
        once->deleteLater();
        QTimer::singleShot(0, view, [this] { uncover(); });
    };
    connect(quick->quickWindow(), &QQuickWindow::afterRendering, once, done, Qt::QueuedConnection);
    QTimer::singleShot(FrameWaitMs, once, done);
}

void MonitorWindow::uncover()
{
    m_coverLimit->stop();
    if (!m_covering)
        return;
    m_covering = false;
    m_cover->hide();
    m_cover->setImage(QImage());
}

void MonitorWindow::dropPage()
{
    if (!m_view)
        return;
#ifdef VELISTO_HAVE_PAGEMEDIA
    m_media->clear();
#endif
    // Freeing the view ends its renderer: a hidden desktop costs nothing.
    m_stack->removeWidget(m_view);
    delete m_view;
    m_view = nullptr;
    m_page = nullptr;
    m_channel = nullptr;
    m_bridge = nullptr;
    m_paused = false;
}

void MonitorWindow::setPaused(bool paused)
{
    if (!m_page) {
        m_paused = false;
        return;
    }
    if (paused == m_paused)
        return;
    m_paused = paused;
    m_bridge->setPaused(paused);
#ifdef VELISTO_HAVE_PAGEMEDIA
    m_media->setPaused(paused);
#endif
    // Chromium freezes only a page it considers hidden; covered, it is.
    if (paused) {
        m_page->setVisible(false);
        m_page->setLifecycleState(QWebEnginePage::LifecycleState::Frozen);
    } else {
        m_page->setLifecycleState(QWebEnginePage::LifecycleState::Active);
        m_page->setVisible(true);
    }
}

} // namespace velisto::desktophost
