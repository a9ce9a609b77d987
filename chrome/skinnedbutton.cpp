/*
 * Draws a push button from the "pushbutton" strip. The cell is chosen from the ControlMouse face,
 * or from the rest face that setState sets, and is stretched nine-sliced to the widget's size
 * before the caption is drawn centred over it. ControlMouse turns mouse input into face changes,
 * clicks and leave notices, which become repaints and the button's own signals. A caption with an
 * "&" letter gets a QShortcut that clicks the button only while it is enabled.
 */
#include "skinnedbutton.h"

#include "controlmouse.h"
#include "skinimages.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeySequence>
#include <QPainter>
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
    // midW and midH reach zero or below when the button is 6 pixels or less in that direction;
    // part then skips the edge and middle pieces along it and only the corners are drawn.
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
    : QWidget(parent), m_mouse(new ControlMouse(this, ControlFace::DoubleClick::Ignored))
{
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    connect(m_mouse, &ControlMouse::faceChanged, this, qOverload<>(&QWidget::update));
    connect(m_mouse, &ControlMouse::clicked, this, &SkinnedButton::clicked);
    connect(m_mouse, &ControlMouse::left, this, &SkinnedButton::mouseOut);
    setCaption(caption);
}

void SkinnedButton::setCaption(const QString &caption)
{
    m_caption = caption;
    // mnemonic gives an empty sequence when the caption has no "&" letter, e.g. "&OK" yields a key
    // for O while "OK" yields none; the shortcut is then deleted so no old key stays active.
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
    // The size hint is derived from the caption, so layouts are told to ask for it again.
    updateGeometry();
    update();
}

void SkinnedButton::setState(int state)
{
    m_state = state;
    // Only 0 and 1 change the rest face, to cell 0 or the marked cell 4; any other value is stored
    // but leaves the rest face as it was.
    if (state == 0 || state == 1)
        m_restFace = state == 1 ? 4 : 0;
    m_mouse->showRest();
    update();
}

int SkinnedButton::face() const
{
    // Hover, pressed and disabled map to fixed cells 3, 1 and 2; only the rest face depends on the
    // state.
    switch (m_mouse->face()) {
    case ControlFace::Face::Rest:
        return m_restFace;
    case ControlFace::Face::Hover:
        return 3;
    case ControlFace::Face::Pressed:
        return 1;
    case ControlFace::Face::Disabled:
        return 2;
    }
    return m_restFace;
}

QSize SkinnedButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    const QSize text = metrics.size(Qt::TextShowMnemonic, m_caption);
    // The text gets 8 pixels on each side and 4 above and below, and the button is never smaller
    // than 75 x 23; a 40-pixel caption gives width 75, a 100-pixel one 116.
    return QSize(std::max(75, text.width() + 16), std::max(23, text.height() + 8));
}

QSize SkinnedButton::minimumSizeHint() const
{
    // Only the four 3-pixel corners need room, so layouts may shrink the button to 6 x 6.
    return QSize(2 * edge, 2 * edge);
}

void SkinnedButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // A missing strip or an out-of-range cell gives a null image; the face is then left unpainted
    // and only the caption is drawn.
    const QImage cell = SkinImages::cell(QStringLiteral("pushbutton"), cellSize, face());
    if (!cell.isNull())
        paintNineSliced(p, cell, size());
    if (m_caption.isEmpty())
        return;
    p.setPen(isEnabled() ? QColor(Qt::black) : disabledText);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextSingleLine, m_caption);
}

void SkinnedButton::changeEvent(QEvent *event)
{
    // The size hint is measured with the font, so a font change must reach the layout.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

void SkinnedButton::accessKeyPressed()
{
    // Keeps a disabled button from raising clicked through its access key.
    if (isEnabled())
        Q_EMIT clicked();
}
