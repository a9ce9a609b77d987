#pragma once

#include <QImage>
#include <QWidget>

// A progress bar filled with the program's pattern. Its value is a width: a bar shows value
// clamped to 0..100 times the unit of its window, (inner width in twips, rounded) \ 100, so a
// bar is full at 100 whatever room its slot has.
class ProgressStrip : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressStrip(QWidget *parent = nullptr);

    // unitWidget is the window whose inner width sets the unit.
    void setUnitWidget(QWidget *unitWidget) { m_unitWidget = unitWidget; }
    // Shows the value and paints the bar at once.
    void setValue(double value);
    double value() const { return m_value; }
    // The filled width in twips.
    double barWidthTwips() const;
    int barWidthPixels() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_tile;
    QWidget *m_unitWidget = nullptr;
    double m_value = 0;
};
