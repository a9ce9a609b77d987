#pragma once

#include <QEvent>
#include <QObject>

// Counts the events of one type that reach an object, so a test knows its input has arrived.
class EventCounter : public QObject
{
public:
    EventCounter(QObject *target, QEvent::Type type) : QObject(target), m_type(type)
    {
        target->installEventFilter(this);
    }

    int count() const { return m_count; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            ++m_count;
        return false;
    }

private:
    QEvent::Type m_type;
    int m_count = 0;
};
