#pragma once

#include <QObject>
#include <QTimer>

class QWidget;

// Notices the mouse leaving a control by reading the cursor every 10 ms after the control saw
// it move. Unlike leave events this also sees the mouse go while a button is held down.
class LeaveWatcher : public QObject
{
    Q_OBJECT
public:
    explicit LeaveWatcher(QWidget *control);

    // Starts the poll unless it runs already.
    void watch();
    bool isWatching() const { return m_timer.isActive(); }

Q_SIGNALS:
    // The cursor is outside the control's bounds; the poll has stopped.
    void left();

private:
    void poll();

    QWidget *m_control;
    QTimer m_timer;
};
