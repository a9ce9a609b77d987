#pragma once

#include <QObject>
#include <QRect>
#include <QTimer>

class QSocketNotifier;
struct xcb_connection_t;

namespace velisto::desktophost
{

// Tells when another window covers a monitor's desktop window: a full-screen window, or the lock
// program's window over every screen. It listens to the X server's stacking changes on a
// connection of its own (no polling) and asks the host to look again, a little later, once the
// changes have settled.
class CoverWatcher : public QObject
{
    Q_OBJECT
public:
    explicit CoverWatcher(QObject *parent = nullptr);
    ~CoverWatcher() override;

    // True when a viewable window stacked above the window covers all of area (root coordinates).
    bool covered(quintptr window, const QRect &area);

Q_SIGNALS:
    void stackingChanged();

private:
    void readEvents();
    quint32 topLevelOf(quint32 window);

    xcb_connection_t *m_connection = nullptr;
    quint32 m_root = 0;
    QSocketNotifier *m_notifier = nullptr;
    QTimer m_settle;
};

} // namespace velisto::desktophost
