#pragma once

#include <QObject>

namespace velisto::desktophost
{

// The host's own object on each page's web channel ("host"): which monitor the page is on and
// whether it is paused (a full-screen window above it, or the screen locked).
class HostBridge : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int screen READ screen CONSTANT)
    Q_PROPERTY(bool paused READ paused NOTIFY pausedChanged)
public:
    explicit HostBridge(int screen, QObject *parent = nullptr);

    int screen() const { return m_screen; }
    bool paused() const { return m_paused; }
    void setPaused(bool paused);

    // Called by the page once it shows what it has to show first (host.js).
    Q_INVOKABLE void firstFramePainted();

Q_SIGNALS:
    void pausedChanged(bool paused);
    void painted();

private:
    int m_screen;
    bool m_paused = false;
    bool m_painted = false;
};

} // namespace velisto::desktophost
