#pragma once

#include <QWidget>

class LeaveWatcher;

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
    int face() const { return m_face; }

    // Drawn faded, to sit on the frame's inactive title.
    bool isFaded() const { return m_faded; }
    void setFaded(bool faded);

Q_SIGNALS:
    void clicked();
    // The mouse has left the button.
    void mouseOut();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void showFace(int face);
    void showRestFace();
    void mouseLeft();

    int m_value;
    int m_face = 0;
    bool m_pressed = false;
    bool m_faded = false;
    LeaveWatcher *m_leave;
};
