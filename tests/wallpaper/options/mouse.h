#pragma once

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

// Real mouse events handed to a widget, as the window system would deliver them.
namespace Mouse
{

inline void send(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                 Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

inline void press(QWidget *w, QPoint pos)
{
    send(w, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
}

inline void move(QWidget *w, QPoint pos)
{
    send(w, QEvent::MouseMove, pos, Qt::NoButton, Qt::LeftButton);
}

inline void release(QWidget *w, QPoint pos)
{
    send(w, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
}

// Press, move there in a few steps, release.
inline void drag(QWidget *w, QPoint from, QPoint by)
{
    press(w, from);
    if (!by.isNull())
        for (int step = 1; step <= 4; ++step)
            move(w, from + by * step / 4);
    release(w, from + by);
}

inline void click(QWidget *w)
{
    const QPoint centre = w->rect().center();
    press(w, centre);
    release(w, centre);
}

} // namespace Mouse
