/*
 * Press keeps the global point; release emits the difference, so a press at (100, 50) and a
 * release at (130, 40) give (30, -10).
 */
#include "framegrip.h"

#include <QMouseEvent>

FrameGrip::FrameGrip(FrameHandle handle, QWidget *parent) : QWidget(parent), m_handle(handle)
{
    setFocusPolicy(Qt::NoFocus);
}

void FrameGrip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    m_pressedAt = event->globalPosition().toPoint();
}

void FrameGrip::mouseReleaseEvent(QMouseEvent *event)
{
    // A release with no press of its own emits nothing.
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    Q_EMIT dragged(m_handle, event->globalPosition().toPoint() - m_pressedAt);
}
