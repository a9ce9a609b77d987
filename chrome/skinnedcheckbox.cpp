#include "skinnedcheckbox.h"

#include "leavewatcher.h"
#include "skinimages.h"

#include "core/base/twips.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace
{

const QSize cellSize(16, 16);
const QColor disabledText(161, 161, 146);

// Faces of a value: normal, hover, pressed, disabled.
int cellOf(int value, int face)
{
    return 4 * value + face;
}

} // namespace

SkinnedCheckBox::SkinnedCheckBox(const QString &caption, QWidget *parent)
    : QWidget(parent), m_caption(caption), m_leave(new LeaveWatcher(this))
{
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    connect(m_leave, &LeaveWatcher::left, this, &SkinnedCheckBox::mouseLeft);
    showRestFace();
}

void SkinnedCheckBox::setCaption(const QString &caption)
{
    m_caption = caption;
    updateGeometry();
    update();
}

void SkinnedCheckBox::setValue(int value)
{
    if (value < 0 || value > 2)
        return;
    const bool changed = value != m_value;
    m_value = value;
    showRestFace();
    if (changed)
        Q_EMIT valueChanged(value);
}

void SkinnedCheckBox::setForeColor(const QColor &color)
{
    m_foreColor = color;
    update();
}

void SkinnedCheckBox::setBackColor(const QColor &color)
{
    m_backColor = color;
    update();
}

void SkinnedCheckBox::showFace(int face)
{
    const int cell = cellOf(m_value, face);
    if (m_face == cell)
        return;
    m_face = cell;
    update();
}

void SkinnedCheckBox::showRestFace()
{
    m_face = cellOf(m_value, isEnabled() ? 0 : 3);
    update();
}

QRect SkinnedCheckBox::boxRect() const
{
    const int side = std::max(1, Twips::toPixels(240));
    return QRect(0, (height() - side) / 2, side, side);
}

int SkinnedCheckBox::captionLeft() const
{
    return Twips::toPixels(480);
}

QSize SkinnedCheckBox::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int textWidth = m_caption.isEmpty() ? 0 : metrics.horizontalAdvance(m_caption) + 2;
    return QSize(captionLeft() + textWidth, std::max(boxRect().height(), metrics.height()) + 4);
}

void SkinnedCheckBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_backColor.isValid())
        p.fillRect(rect(), m_backColor);
    const QImage cell = SkinImages::cell(QStringLiteral("checkbox"), cellSize, m_face);
    if (!cell.isNull())
        p.drawImage(boxRect(), cell);
    if (m_caption.isEmpty())
        return;
    p.setPen(isEnabled() ? m_foreColor : disabledText);
    p.setFont(font());
    const QRect text(captionLeft(), 0, std::max(0, width() - captionLeft()), height());
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_caption);
}

void SkinnedCheckBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    showFace(2);
    event->accept();
}

void SkinnedCheckBox::mouseMoveEvent(QMouseEvent *event)
{
    // Moves outside reach the control while it holds the mouse; they start no poll.
    if (!rect().contains(event->position().toPoint()))
        return;
    m_leave->watch();
    showFace(event->buttons() & Qt::LeftButton ? 2 : 1);
}

void SkinnedCheckBox::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    m_pressed = false;
    if (!click)
        return;
    Q_EMIT clicked();
    setValue(m_value == 0 ? 1 : 0);
}

void SkinnedCheckBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Two quick clicks toggle twice, as on any check box.
    mousePressEvent(event);
}

void SkinnedCheckBox::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange)
        showRestFace();
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

void SkinnedCheckBox::mouseLeft()
{
    showRestFace();
    Q_EMIT mouseOut();
}
