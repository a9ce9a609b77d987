/*
 * Draws a 21 by 21 title button from one cell of its kind's skin strip. The cell is chosen by the
 * face the mouse helper reports, and the button repaints whenever that face changes. The helper's
 * click and leave signals are passed on as the button's own.
 */
#include "titlebutton.h"

#include "controlmouse.h"
#include "skinimages.h"

#include <QPainter>

namespace
{

const QSize cellSize(21, 21);

// kind indexes the table directly; the constructor and setValue keep it between 0 and 3.
QString stripOf(int kind)
{
    static const char *const names[] = {"titlebutton-close", "titlebutton-maximize",
                                        "titlebutton-minimize", "titlebutton-restore"};
    return QString::fromLatin1(names[kind]);
}

} // namespace

TitleButton::TitleButton(int value, QWidget *parent)
    : QWidget(parent), m_value(value >= Close && value <= Restore ? value : Close),
      m_mouse(new ControlMouse(this, ControlFace::DoubleClick::Ignored))
{
    // A fixed size equal to the cell means the image is drawn unscaled.
    setFixedSize(cellSize);
    setFocusPolicy(Qt::NoFocus);
    connect(m_mouse, &ControlMouse::faceChanged, this, qOverload<>(&QWidget::update));
    connect(m_mouse, &ControlMouse::clicked, this, &TitleButton::clicked);
    connect(m_mouse, &ControlMouse::left, this, &TitleButton::mouseOut);
}

void TitleButton::setValue(int value)
{
    if (value < Close || value > Restore)
        return;
    m_value = value;
    m_mouse->showRest();
    update();
}

void TitleButton::setFaded(bool faded)
{
    m_faded = faded;
    update();
}

int TitleButton::face() const
{
    // The strip's cells stand in the faces' order.
    return int(m_mouse->face());
}

void TitleButton::paintEvent(QPaintEvent *)
{
    const QImage cell = SkinImages::cell(stripOf(m_value), cellSize, face());
    // With no cell, the button paints nothing.
    if (cell.isNull())
        return;
    QPainter p(this);
    if (m_faded)
        p.setOpacity(0.6);
    p.drawImage(rect(), cell);
}
