#pragma once

#include "scheme.h"

#include "core/listkind.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>

// Re-applies the desktop every few minutes so that another movie of the movie list is drawn.
// It counts seconds and minutes from the start of the main window; when the minutes reach the
// interval of the options page it starts counting again and applies the mode applied last.
class MovieTimer : public QObject
{
    Q_OBJECT
public:
    // What the timer reads from the main window at each tick, and the apply it runs.
    class Sources
    {
    public:
        virtual ~Sources() = default;
        // Minutes between changes as typed; 0: never.
        virtual QString changeTime() const = 0;
        virtual Scheme scheme() const = 0;
        virtual ListKind appliedMode() const = 0;
        // Puts a list on the desktop.
        virtual void apply(ListKind list) = 0;
    };

    // sources: outlives the timer.
    explicit MovieTimer(Sources &sources, QObject *parent = nullptr);

    // Ticks once an interval: a second in the program, a few milliseconds in tests.
    void start(std::chrono::milliseconds interval = std::chrono::seconds(1));
    void stop() { m_timer.stop(); }
    bool isActive() const { return m_timer.isActive(); }

    // One second has passed.
    void tick();

    qint16 secondCount() const { return m_seconds; }
    qint16 minuteCount() const { return m_minutes; }

private:
    void applyWhenDue();

    Sources &m_sources;
    QTimer m_timer;
    qint16 m_seconds = 0;
    qint16 m_minutes = 0;
};
