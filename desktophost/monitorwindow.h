#pragma once

#include "consolelog.h"

#include <QImage>
#include <QPointer>
#include <QScreen>
#include <QUrl>
#include <QWidget>

class QStackedLayout;
class QTimer;
class QWebChannel;
class QWebEngineView;

namespace velisto::desktophost
{

class FileAccessPolicy;
class HostBridge;
class HostPage;
class HostProfile;
class PageMedia;
class PictureView;

// The desktop of one monitor: an X11 desktop-type window covering the screen, below every other
// window, on every workspace, never focused. It shows the Active Desktop's page, or its picture,
// or nothing (unmapped, so the static desktop picture shows).
class MonitorWindow : public QWidget
{
    Q_OBJECT
public:
    MonitorWindow(QScreen *screen, int index, const ConsoleLog &log,
                  const FileAccessPolicy *policy);
    ~MonitorWindow() override;

    QScreen *monitor() const { return m_screen; }
    int index() const { return m_index; }

    void showPage(HostProfile *profile, const QUrl &url);
    void showPicture(const QImage &picture);
    void showNothing();

    // A full-screen window above it or the lock: timers, animations and media stop.
    void setPaused(bool paused);
    bool paused() const { return m_paused; }
    bool showsPage() const { return m_view != nullptr && isVisible(); }

    // A transparent layer kept over whatever the window shows (the desktop icons); the window
    // takes the keyboard focus only while it has one.
    void setOverlay(QWidget *overlay);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void followScreen();
    QRect overlayArea() const;
    // What the monitor shows now stays on top while the next page makes its first frame.
    void keepWhatShows();
    void firstFrameComing();
    void uncover();
    void dropPage();
    void place();

    QPointer<QScreen> m_screen;
    int m_index;
    ConsoleLog m_log;
    const FileAccessPolicy *m_policy;
    QStackedLayout *m_stack;
    PictureView *m_picture;
    PictureView *m_cover;
    QTimer *m_coverLimit;
    bool m_covering = false;
    QWebEngineView *m_view = nullptr;
    HostPage *m_page = nullptr;
    QWebChannel *m_channel = nullptr;
    HostBridge *m_bridge = nullptr;
    PageMedia *m_media = nullptr;
    QPointer<QWidget> m_overlay;
    bool m_focusable = false;
    QUrl m_url;
    bool m_paused = false;
    int m_crashReloads = 0;
};

} // namespace velisto::desktophost
