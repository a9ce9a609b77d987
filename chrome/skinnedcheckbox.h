#pragma once

#include <QColor>
#include <QWidget>

class ControlMouse;

// The program's check box: a 16 x 16 box drawn from the check box strip, four faces (normal,
// hover, pressed, disabled) for each value, and a caption beside it.
class SkinnedCheckBox : public QWidget
{
    Q_OBJECT
public:
    explicit SkinnedCheckBox(const QString &caption = {}, QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);

    // 0 unchecked, 1 checked, 2 grayed; other values are refused.
    int value() const { return m_value; }
    void setValue(int value);

    // The caption's colour while enabled (black unless set).
    QColor foreColor() const { return m_foreColor; }
    void setForeColor(const QColor &color);
    // The background; an invalid colour, the default, lets the parent's surface show.
    QColor backColor() const { return m_backColor; }
    void setBackColor(const QColor &color);

    // The strip cell shown now, 0 to 11.
    int face() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    // A click, raised while value() is still the value from before the click.
    void clicked();
    void valueChanged(int value);
    // The mouse has left the check box.
    void mouseOut();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void wasClicked();
    QRect boxRect() const;
    int captionLeft() const;

    QString m_caption;
    int m_value = 0;
    QColor m_foreColor = Qt::black;
    QColor m_backColor;
    ControlMouse *m_mouse;
};
