#pragma once

#include "framehandle.h"

#include <QPoint>
#include <QWidget>

// An invisible resize handle of the skinned frame. It reports a drag once, at release, as the
// cursor's travel on the screen between press and release.
class FrameGrip : public QWidget
{
    Q_OBJECT
public:
    FrameGrip(FrameHandle handle, QWidget *parent);

    FrameHandle handle() const { return m_handle; }

Q_SIGNALS:
    void dragged(FrameHandle handle, QPoint delta);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    FrameHandle m_handle;
    bool m_pressed = false;
    QPoint m_pressedAt;
};
