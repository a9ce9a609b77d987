/*
 * Keeps a control's face and whether a left press is pending; release reports a click only when
 * that pending press meets a left release inside the control.
 */
#include "controlface.h"

ControlFace::ControlFace(DoubleClick doubleClick) : m_doubleClick(doubleClick)
{
}

void ControlFace::setEnabled(bool enabled)
{
    m_enabled = enabled;
    // A press made before a disable never completes a click after it.
    m_leftPressed = false;
    m_face = enabled ? Face::Rest : Face::Disabled;
}

void ControlFace::press(Qt::MouseButton button)
{
    if (!m_enabled)
        return;
    if (button == Qt::LeftButton)
        m_leftPressed = true;
    m_face = Face::Pressed;
}

void ControlFace::doubleClick(Qt::MouseButton button)
{
    if (m_doubleClick == DoubleClick::Presses)
        press(button);
}

void ControlFace::move(bool inside, Qt::MouseButtons held)
{
    if (!m_enabled || !inside)
        return;
    // Only the left button shows pressed; a right button held during the move shows hover.
    m_face = held & Qt::LeftButton ? Face::Pressed : Face::Hover;
}

bool ControlFace::release(Qt::MouseButton button, bool inside)
{
    if (!m_enabled)
        return false;
    const bool click = m_leftPressed && button == Qt::LeftButton && inside;
    m_leftPressed = false;
    m_face = Face::Rest;
    return click;
}

void ControlFace::rest()
{
    if (m_enabled)
        m_face = Face::Rest;
}
