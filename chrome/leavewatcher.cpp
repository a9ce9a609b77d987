#include "leavewatcher.h"

#include <QCursor>
#include <QWidget>

LeaveWatcher::LeaveWatcher(QWidget *control) : QObject(control), m_control(control)
{
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &LeaveWatcher::poll);
}

void LeaveWatcher::watch()
{
    if (!m_timer.isActive())
        m_timer.start();
}

void LeaveWatcher::poll()
{
    // A hidden control has been left too; polling it on would never end.
    const QPoint at = m_control->mapFromGlobal(QCursor::pos());
    if (m_control->isVisible() && m_control->rect().contains(at))
        return;
    m_timer.stop();
    Q_EMIT left();
}
