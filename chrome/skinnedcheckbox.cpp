/*
 * Draws a check box. Its box is a cell of the "checkbox" strip, chosen from the value and the
 * ControlMouse face and scaled to a 240-twip square, and its caption starts 480 twips from the
 * left edge. ControlMouse reports face changes, clicks and leaving. A click raises clicked first
 * and then toggles the value through setValue, which raises valueChanged only when the value
 * really changes.
 */
#include "skinnedcheckbox.h"

#include "controlmouse.h"
#include "skinimages.h"

#include "core/base/twips.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace
{

const QSize cellSize(16, 16);
const QColor disabledText(161, 161, 146);

} // namespace

SkinnedCheckBox::SkinnedCheckBox(const QString &caption, QWidget *parent)
    : QWidget(parent), m_caption(caption),
      m_mouse(new ControlMouse(this, ControlFace::DoubleClick::Presses))
{
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    connect(m_mouse, &ControlMouse::faceChanged, this, qOverload<>(&QWidget::update));
    connect(m_mouse, &ControlMouse::clicked, this, &SkinnedCheckBox::wasClicked);
    connect(m_mouse, &ControlMouse::left, this, &SkinnedCheckBox::mouseOut);
}

void SkinnedCheckBox::setCaption(const QString &caption)
{
    m_caption = caption;
    updateGeometry();
    update();
}

void SkinnedCheckBox::setValue(int value)
{
    // Out-of-range values are dropped whole: no repaint, no signal.
    if (value < 0 || value > 2)
        return;
    const bool changed = value != m_value;
    m_value = value;
    // Setting the value it already has still resets the mouse face and repaints.
    m_mouse->showRest();
    update();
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

int SkinnedCheckBox::face() const
{
    // Each value has its four cells in the faces' order.
    return 4 * m_value + int(m_mouse->face());
}

QRect SkinnedCheckBox::boxRect() const
{
    // At least one pixel even if the conversion rounds 240 twips down to zero.
    const int side = std::max(1, Twips::toPixels(240));
    // Centred vertically; a widget shorter than the box gives a negative top and the box is
    // clipped.
    return QRect(0, (height() - side) / 2, side, side);
}

int SkinnedCheckBox::captionLeft() const
{
    return Twips::toPixels(480);
}

QSize SkinnedCheckBox::sizeHint() const
{
    const QFontMetrics metrics(font());
    // An empty caption adds no width, so the hint is then just the caption offset.
    const int textWidth = m_caption.isEmpty() ? 0 : metrics.horizontalAdvance(m_caption) + 2;
    // Height is the taller of the box and a text line, plus 4 pixels.
    return QSize(captionLeft() + textWidth, std::max(boxRect().height(), metrics.height()) + 4);
}

void SkinnedCheckBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // An invalid colour fills nothing, so whatever lies beneath stays visible.
    if (m_backColor.isValid())
        p.fillRect(rect(), m_backColor);
    const QImage cell = SkinImages::cell(QStringLiteral("checkbox"), cellSize, face());
    if (!cell.isNull())
        p.drawImage(boxRect(), cell);
    if (m_caption.isEmpty())
        return;
    p.setPen(isEnabled() ? m_foreColor : disabledText);
    p.setFont(font());
    // Clamped so that a widget narrower than the caption offset gets an empty text box rather than
    // a negative one.
    const QRect text(captionLeft(), 0, std::max(0, width() - captionLeft()), height());
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_caption);
}

void SkinnedCheckBox::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

void SkinnedCheckBox::wasClicked()
{
    // The click is raised while the value is still the one from before it.
    Q_EMIT clicked();
    // Only 0 becomes 1; checked and grayed both become 0.
    setValue(m_value == 0 ? 1 : 0);
}
