#pragma once

#include "controlface.h"

#include <QObject>
#include <QTimer>

class QWidget;

// Drives a skinned control's ControlFace from the mouse: it takes the control's presses, moves,
// releases and double clicks, follows its enabled state, and notices the mouse leaving it by
// reading the cursor every 10 ms after the control saw it move. Unlike leave events this also
// sees the mouse go while a button is held down. A disabled control's mouse input goes on as Qt
// would send it.
class ControlMouse : public QObject
{
    Q_OBJECT
public:
    ControlMouse(QWidget *control, ControlFace::DoubleClick doubleClick);

    ControlFace::Face face() const { return m_face.face(); }
    // Back to the rest face, as when the control's value changes.
    void showRest();

Q_SIGNALS:
    // The control should be painted again.
    void faceChanged();
    // The control may be gone once these have been handled.
    void clicked();
    // The cursor is outside the control; the face is back at rest and the poll has stopped.
    void left();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void poll();
    void showChange(ControlFace::Face before);

    QWidget *m_control;
    ControlFace m_face;
    QTimer m_poll;
};
