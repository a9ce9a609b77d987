#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

// The caption and the minimise, maximise/restore and close buttons of a borderless window.
// Dragging the caption moves the window.
class TitleBar : public QWidget
{
    Q_OBJECT
public:
    explicit TitleBar(QWidget *parent = nullptr);

    void setCaption(const QString &caption);
    QString caption() const;

    // The maximise/restore button's picture: 1 maximise, 3 restore.
    void setMaximizeValue(int value);
    int maximizeValue() const { return m_maxValue; }

    QToolButton *closeButton() const { return m_close; }
    QToolButton *maximizeButton() const { return m_max; }
    QToolButton *minimizeButton() const { return m_min; }

Q_SIGNALS:
    void closeClicked();
    void maximizeClicked();
    void minimizeClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QLabel *m_caption;
    QToolButton *m_min;
    QToolButton *m_max;
    QToolButton *m_close;
    int m_maxValue = 1;
};
