#include "titlebutton.h"

#include "leavewatcher.h"
#include "skinimages.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace
{

const QSize cellSize(21, 21);

QString stripOf(int kind)
{
    static const char *const names[] = {"titlebutton-close", "titlebutton-maximize",
                                        "titlebutton-minimize", "titlebutton-restore"};
    return QString::fromLatin1(names[kind]);
}

} // namespace

TitleButton::TitleButton(int value, QWidget *parent)
    : QWidget(parent), m_value(value >= Close && value <= Restore ? value : Close),
      m_leave(new LeaveWatcher(this))
{
    setFixedSize(cellSize);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    connect(m_leave, &LeaveWatcher::left, this, &TitleButton::mouseLeft);
    showRestFace();
}

void TitleButton::setValue(int value)
{
    if (value < Close || value > Restore)
        return;
    m_value = value;
    showRestFace();
}

void TitleButton::setFaded(bool faded)
{
    m_faded = faded;
    update();
}

void TitleButton::showFace(int face)
{
    if (m_face == face)
        return;
    m_face = face;
    update();
}

void TitleButton::showRestFace()
{
    m_face = isEnabled() ? 0 : 3;
    update();
}

void TitleButton::paintEvent(QPaintEvent *)
{
    const QImage cell = SkinImages::cell(stripOf(m_value), cellSize, m_face);
    if (cell.isNull())
        return;
    QPainter p(this);
    if (m_faded)
        p.setOpacity(0.6);
    p.drawImage(rect(), cell);
}

void TitleButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    showFace(2);
    event->accept();
}

void TitleButton::mouseMoveEvent(QMouseEvent *event)
{
    // Moves outside reach the control while it holds the mouse; they start no poll.
    if (!rect().contains(event->position().toPoint()))
        return;
    m_leave->watch();
    showFace(event->buttons() & Qt::LeftButton ? 2 : 1);
}

void TitleButton::mouseReleaseEvent(QMouseEvent *event)
{
    showFace(0);
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        Q_EMIT clicked();
}

void TitleButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click is not a new click: closing twice would be wrong.
    event->accept();
}

void TitleButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange)
        showRestFace();
    QWidget::changeEvent(event);
}

void TitleButton::mouseLeft()
{
    // The handler may take the button away.
    const QPointer<TitleButton> self(this);
    Q_EMIT mouseOut();
    if (self && isEnabled())
        showRestFace();
}
