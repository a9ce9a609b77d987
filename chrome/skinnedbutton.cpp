#include "skinnedbutton.h"

#include "leavewatcher.h"
#include "skinimages.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QShortcut>
#include <algorithm>

namespace
{

const QSize cellSize(18, 21);
const QColor disabledText(161, 161, 146);
constexpr int edge = 3;

// Corners unscaled, edges stretched along their length, the centre both ways. Parts that would
// get no room on a tiny button are left out.
void paintNineSliced(QPainter &p, const QImage &cell, const QSize &size)
{
    const int cw = cell.width(), ch = cell.height(), w = size.width(), h = size.height();
    const int midW = w - 2 * edge, midH = h - 2 * edge;
    const int cellMidW = cw - 2 * edge, cellMidH = ch - 2 * edge;
    auto part = [&](int x, int y, int pw, int ph, int sx, int sy, int sw, int sh) {
        if (pw > 0 && ph > 0)
            p.drawImage(QRect(x, y, pw, ph), cell, QRect(sx, sy, sw, sh));
    };
    part(0, 0, edge, edge, 0, 0, edge, edge);
    part(w - edge, 0, edge, edge, cw - edge, 0, edge, edge);
    part(0, h - edge, edge, edge, 0, ch - edge, edge, edge);
    part(w - edge, h - edge, edge, edge, cw - edge, ch - edge, edge, edge);
    part(edge, 0, midW, edge, edge, 0, cellMidW, edge);
    part(edge, h - edge, midW, edge, edge, ch - edge, cellMidW, edge);
    part(0, edge, edge, midH, 0, edge, edge, cellMidH);
    part(w - edge, edge, edge, midH, cw - edge, edge, edge, cellMidH);
    part(edge, edge, midW, midH, edge, edge, cellMidW, cellMidH);
}

} // namespace

SkinnedButton::SkinnedButton(const QString &caption, QWidget *parent)
    : QWidget(parent), m_leave(new LeaveWatcher(this))
{
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    connect(m_leave, &LeaveWatcher::left, this, &SkinnedButton::mouseLeft);
    setCaption(caption);
    showRestFace();
}

void SkinnedButton::setCaption(const QString &caption)
{
    m_caption = caption;
    const QKeySequence key = QKeySequence::mnemonic(caption);
    if (key.isEmpty()) {
        delete m_accessKey;
        m_accessKey = nullptr;
    } else {
        if (!m_accessKey) {
            m_accessKey = new QShortcut(this);
            connect(m_accessKey, &QShortcut::activated, this, &SkinnedButton::accessKeyPressed);
        }
        m_accessKey->setKey(key);
    }
    updateGeometry();
    update();
}

void SkinnedButton::setState(int state)
{
    m_state = state;
    if (state == 0 || state == 1)
        m_restFace = state == 1 ? 4 : 0;
    showRestFace();
}

void SkinnedButton::showFace(int face)
{
    if (m_face == face)
        return;
    m_face = face;
    update();
}

void SkinnedButton::showRestFace()
{
    m_face = isEnabled() ? m_restFace : 2;
    update();
}

QSize SkinnedButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    const QSize text = metrics.size(Qt::TextShowMnemonic, m_caption);
    return QSize(std::max(75, text.width() + 16), std::max(23, text.height() + 8));
}

QSize SkinnedButton::minimumSizeHint() const
{
    return QSize(2 * edge, 2 * edge);
}

void SkinnedButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QImage cell = SkinImages::cell(QStringLiteral("pushbutton"), cellSize, m_face);
    if (!cell.isNull())
        paintNineSliced(p, cell, size());
    if (m_caption.isEmpty())
        return;
    p.setPen(isEnabled() ? QColor(Qt::black) : disabledText);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextSingleLine, m_caption);
}

void SkinnedButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    showFace(1);
    event->accept();
}

void SkinnedButton::mouseMoveEvent(QMouseEvent *event)
{
    // Moves outside reach the control while it holds the mouse; they start no poll.
    if (!rect().contains(event->position().toPoint()))
        return;
    m_leave->watch();
    showFace(event->buttons() & Qt::LeftButton ? 1 : 3);
}

void SkinnedButton::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    m_pressed = false;
    showRestFace();
    if (click)
        Q_EMIT clicked();
}

void SkinnedButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // One click for a double click, so an action does not run twice.
    event->accept();
}

void SkinnedButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange)
        showRestFace();
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

void SkinnedButton::mouseLeft()
{
    // The handler may take the button away.
    const QPointer<SkinnedButton> self(this);
    Q_EMIT mouseOut();
    if (self)
        showRestFace();
}

void SkinnedButton::accessKeyPressed()
{
    if (isEnabled())
        Q_EMIT clicked();
}
