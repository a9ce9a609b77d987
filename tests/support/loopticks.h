#pragma once

#include <QObject>
#include <QTimer>

// Counts the ticks of a 10 ms timer while the event loop runs, and notes the count each time a
// signal comes: a window that reads a picture off its own thread keeps ticking meanwhile.
class LoopTicks : public QObject
{
public:
    template <typename Sender, typename Signal> LoopTicks(const Sender *sender, Signal signal)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { ++m_ticks; });
        QObject::connect(sender, signal, this, [this] { m_atSignal = m_ticks; });
        m_timer.start();
    }

    // The count when the signal last came; -1 before it came.
    int atSignal() const { return m_atSignal; }

private:
    QTimer m_timer;
    int m_ticks = 0;
    int m_atSignal = -1;
};
