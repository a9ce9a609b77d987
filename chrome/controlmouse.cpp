/*
 * Installs itself as the control's event filter and feeds each mouse event to a ControlFace,
 * emitting faceChanged only when the face differs afterwards. A move inside starts a poll timer;
 * poll reads the cursor and, once it is outside or the control is hidden, stops, returns to rest
 * and emits left.
 */
#include "controlmouse.h"

#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

ControlMouse::ControlMouse(QWidget *control, ControlFace::DoubleClick doubleClick)
    : QObject(control), m_control(control), m_face(doubleClick)
{
    // Tracking makes moves arrive with no button held, so hovering alone can start the poll.
    m_control->setMouseTracking(true);
    m_control->installEventFilter(this);
    m_face.setEnabled(m_control->isEnabled());
    m_poll.setInterval(10);
    connect(&m_poll, &QTimer::timeout, this, &ControlMouse::poll);
}

void ControlMouse::showChange(ControlFace::Face before)
{
    if (m_face.face() != before)
        Q_EMIT faceChanged();
}

bool ControlMouse::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_control)
        return false;
    const ControlFace::Face before = m_face.face();
    if (event->type() == QEvent::EnabledChange) {
        m_face.setEnabled(m_control->isEnabled());
        showChange(before);
        // Returned false so the widget still handles its own enabled change.
        return false;
    }
    // A disabled widget refuses its mouse input, which then goes to its parent.
    if (!m_control->isEnabled())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_face.press(static_cast<QMouseEvent *>(event)->button());
        break;
    case QEvent::MouseButtonDblClick:
        m_face.doubleClick(static_cast<QMouseEvent *>(event)->button());
        break;
    case QEvent::MouseMove: {
        const auto *move = static_cast<QMouseEvent *>(event);
        const bool inside = m_control->rect().contains(move->position().toPoint());
        // Moves outside reach the control while it holds the mouse; they start no poll.
        if (inside && !m_poll.isActive())
            m_poll.start();
        m_face.move(inside, move->buttons());
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto *release = static_cast<QMouseEvent *>(event);
        const bool click = m_face.release(
            release->button(), m_control->rect().contains(release->position().toPoint()));
        // The face is reported before clicked, since the control may be gone once clicked is
        // handled; nothing touches it afterwards.
        showChange(before);
        if (click)
            Q_EMIT clicked();
        return true;
    }
    default:
        return false;
    }
    // Handled presses, double clicks and moves are eaten, so the control's own mouse handlers
    // never see them.
    showChange(before);
    return true;
}

void ControlMouse::poll()
{
    // A hidden control has been left too; polling it on would never end.
    const QPoint at = m_control->mapFromGlobal(QCursor::pos());
    if (m_control->isVisible() && m_control->rect().contains(at))
        return;
    m_poll.stop();
    showRest();
    Q_EMIT left();
}

void ControlMouse::showRest()
{
    const ControlFace::Face before = m_face.face();
    m_face.rest();
    showChange(before);
}
