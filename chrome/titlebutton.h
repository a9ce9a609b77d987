#pragma once

#include <QWidget>

class ControlMouse;

// A title bar button of the skinned frame (close, maximise, minimise or restore), 21 x 21
// pixels, drawn from its kind's strip: normal, hover, pressed and disabled faces.
class TitleButton : public QWidget
{
    Q_OBJECT
public:
    enum Kind { Close = 0, Maximize = 1, Minimize = 2, Restore = 3 };

    explicit TitleButton(int value = Close, QWidget *parent = nullptr);

    // The kind, 0 to 3; other values are refused.
    int value() const { return m_value; }
    void setValue(int value);

    // The strip cell shown now: 0 normal, 1 hover, 2 pressed, 3 disabled.
    int face() const;

    // Drawn faded, to sit on the frame's inactive title.
    bool isFaded() const { return m_faded; }
    void setFaded(bool faded);

Q_SIGNALS:
    void clicked();
    // The mouse has left the button.
    void mouseOut();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_value;
    bool m_faded = false;
    ControlMouse *m_mouse;
};
