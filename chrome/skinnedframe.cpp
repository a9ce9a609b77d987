/*
 * Makes a window a borderless tool window and covers it with a frame widget that paints the title,
 * side and bottom strips from the "frame-active-" or "frame-inactive-" skin pictures. An event
 * filter on the window keeps the frame the window's size. On resizes and state changes it cuts the
 * mask again and syncs the maximise button, and on activation changes it switches the look. Eight
 * FrameGrip children report drags, which resizeWindow turns into new geometry; presses on the
 * title strip move the window, through the window system where it can. redraw lays out the grips,
 * the central widget and the title buttons, then repaints and emits redrawn.
 */
#include "skinnedframe.h"

#include "framegrip.h"
#include "frameresize.h"
#include "frameshape.h"
#include "maphints.h"
#include "skinimages.h"
#include "taskbarhints.h"
#include "titlebutton.h"

#include "core/base/twips.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <algorithm>

namespace
{

const QColor surfaceColour(236, 233, 216);
constexpr int bottomHeight = 5;
constexpr int titleEnd = 5;   // columns of the title picture kept unstretched at each end
constexpr int cornerGrip = 9; // corner handles are this many pixels each way
constexpr int topGripHeight = 4;
constexpr int buttonTop = 4;
const QPoint captionAt(26, 6);
// The shadow sits 2 pixels right of and below the caption.
const QPoint shadowAt(28, 8);
const QPoint iconAt(6, 6);
constexpr int iconSize = 16;

// Left edges of the title buttons, in twips from the window's right edge.
constexpr int closeFromRight = 405;
constexpr int maximizeFromRight = 750;
constexpr int minimizeFromRight = 1095;

// This order is only for iteration; each grip is stored at the index of its handle's value.
constexpr std::array<FrameHandle, 8> allHandles = {
    FrameHandle::Left,    FrameHandle::Right,    FrameHandle::Top,        FrameHandle::Bottom,
    FrameHandle::TopLeft, FrameHandle::TopRight, FrameHandle::BottomLeft, FrameHandle::BottomRight};

// The side grips run between the title strip and the bottom strip, the top grip between the corner
// squares and only 4 pixels high, and the bottom grip across the full width. For a 400 x 300 frame
// the left grip is (0, 29, 5, 266) and the top grip is (9, 0, 382, 4).
QRect gripRect(FrameHandle handle, int w, int h)
{
    const int b = SkinnedFrame::borderWidth, t = SkinnedFrame::titleHeight;
    switch (handle) {
    case FrameHandle::Left:
        return QRect(0, t, b, h - t - bottomHeight);
    case FrameHandle::Right:
        return QRect(w - b, t, b, h - t - bottomHeight);
    case FrameHandle::Top:
        return QRect(cornerGrip, 0, w - 2 * cornerGrip, topGripHeight);
    case FrameHandle::Bottom:
        return QRect(0, h - bottomHeight, w, bottomHeight);
    case FrameHandle::TopLeft:
        return QRect(0, 0, cornerGrip, cornerGrip);
    case FrameHandle::TopRight:
        return QRect(w - cornerGrip, 0, cornerGrip, cornerGrip);
    case FrameHandle::BottomLeft:
        return QRect(0, h - cornerGrip, cornerGrip, cornerGrip);
    case FrameHandle::BottomRight:
        return QRect(w - cornerGrip, h - cornerGrip, cornerGrip, cornerGrip);
    }
    return {};
}

// A step that would give a widget a negative size is left out, as the frame's redraw does for
// every part that does not fit a tiny window.
void placeIfValid(QWidget *widget, const QRect &rect)
{
    if (widget && rect.width() >= 0 && rect.height() >= 0)
        widget->setGeometry(rect);
}

void drawStretched(QPainter &p, const QRect &target, const QImage &image)
{
    if (!image.isNull() && target.width() > 0 && target.height() > 0)
        p.drawImage(target, image);
}

// Both ends of the title picture at full size, the columns between stretched.
void drawTitle(QPainter &p, const QRect &target, const QImage &image)
{
    // A picture 10 columns wide or less has no middle to stretch and is not drawn; the two ends
    // are stretched only vertically, to the target's height.
    if (image.isNull() || image.width() <= 2 * titleEnd || target.height() <= 0)
        return;
    const int w = target.width(), h = target.height(), iw = image.width(), ih = image.height();
    p.drawImage(QRect(0, 0, titleEnd, h), image, QRect(0, 0, titleEnd, ih));
    p.drawImage(QRect(w - titleEnd, 0, titleEnd, h), image, QRect(iw - titleEnd, 0, titleEnd, ih));
    // A target 10 pixels wide or less gets only the two ends.
    if (w > 2 * titleEnd) {
        p.drawImage(QRect(titleEnd, 0, w - 2 * titleEnd, h), image,
                    QRect(titleEnd, 0, iw - 2 * titleEnd, ih));
    }
}

} // namespace

SkinnedFrame::SkinnedFrame(QWidget *window)
    : QWidget(window), m_window(window), m_icon(SkinImages::image(QStringLiteral("frame-icon"))),
      m_close(new TitleButton(TitleButton::Close, this)),
      m_maximize(new TitleButton(TitleButton::Maximize, this)),
      m_minimize(new TitleButton(TitleButton::Minimize, this))
{
    setObjectName(QStringLiteral("xp_canvas1"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);

    // Keeps the window's other hint flags but replaces its type with Qt::Tool and drops the native
    // frame.
    const Qt::WindowFlags flags =
        (window->windowFlags() & ~Qt::WindowType_Mask) | Qt::Tool | Qt::FramelessWindowHint;
    // Flags are changed only when they differ, because setWindowFlags hides a shown window; a
    // window that was shown is shown again.
    if (window->windowFlags() != flags) {
        const bool shown = window->isVisible();
        window->setWindowFlags(flags);
        if (shown)
            window->show();
    }

    for (FrameHandle handle : allHandles) {
        auto *grip = new FrameGrip(handle, this);
        m_grips[int(handle)] = grip;
        connect(grip, &FrameGrip::dragged, this, &SkinnedFrame::resizeWindow);
    }
    m_close->setObjectName(QStringLiteral("xpclose"));
    m_maximize->setObjectName(QStringLiteral("xpmr"));
    m_minimize->setObjectName(QStringLiteral("xpmin"));
    m_close->setToolTip(QStringLiteral("关闭"));
    m_minimize->setToolTip(QStringLiteral("最小化"));
    connect(m_close, &TitleButton::clicked, this, &SkinnedFrame::closeClicked);
    connect(m_maximize, &TitleButton::clicked, this, &SkinnedFrame::maximizeClicked);
    connect(m_minimize, &TitleButton::clicked, this, &SkinnedFrame::minimizeClicked);
    // Lets the button match a window that is already maximised.
    syncMaximizeButton();

    // With no window title the caption falls back to the frame's object name, set just above.
    m_caption = window->windowTitle().isEmpty() ? objectName() : window->windowTitle();
    window->setWindowTitle(m_caption);
    // Filtering the window's events lets the frame follow its resizes, state changes, shows and
    // activation.
    window->installEventFilter(this);
    // The first layout and mask come from the window's current size; later ones come from the
    // filter.
    setGeometry(window->rect());
    redraw();
    cutShape();
}

void SkinnedFrame::setCaption(const QString &caption)
{
    m_caption = caption;
    m_window->setWindowTitle(caption);
    redraw();
}

void SkinnedFrame::setIcon(const QImage &icon)
{
    m_icon = icon;
    update();
}

void SkinnedFrame::setFixedSingle(bool fixed)
{
    m_fixed = fixed;
    m_maximize->setEnabled(!fixed);
    redraw();
}

void SkinnedFrame::setCentralWidget(QWidget *widget)
{
    if (widget == m_central)
        return;
    // The previous central widget is deleted even if the caller still holds it; passing null just
    // removes it.
    delete m_central;
    m_central = widget;
    if (widget) {
        widget->setParent(this);
        widget->show();
    }
    redraw();
}

QRect SkinnedFrame::innerRect() const
{
    // For a 400 x 300 frame this is (5, 29, 390, 266).
    return QRect(borderWidth, titleHeight, width() - 2 * borderWidth,
                 height() - titleHeight - bottomHeight);
}

QRect SkinnedFrame::titleRect() const
{
    return QRect(0, 0, width(), titleHeight);
}

void SkinnedFrame::setTitleButtons(TitleButtons buttons)
{
    m_buttons = buttons;
    redraw();
}

int SkinnedFrame::maximizeValue() const
{
    return m_maximize->value();
}

void SkinnedFrame::setMaximizeValue(int value)
{
    // Any other value is ignored.
    if (value == TitleButton::Maximize || value == TitleButton::Restore)
        m_maximize->setValue(value);
}

void SkinnedFrame::toggleMaximize()
{
    const Qt::WindowStates state = m_window->windowState();
    // A fixed frame or a minimised window is left unchanged; otherwise the button's picture and
    // tooltip follow the new state.
    if (m_fixed || (state & Qt::WindowMinimized))
        return;
    if (state & Qt::WindowMaximized) {
        m_maximize->setValue(TitleButton::Maximize);
        m_window->setWindowState(state & ~Qt::WindowMaximized);
        m_maximize->setToolTip(QStringLiteral("最大化"));
    } else {
        m_maximize->setValue(TitleButton::Restore);
        m_window->setWindowState(state | Qt::WindowMaximized);
        m_maximize->setToolTip(QStringLiteral("还原"));
    }
}

bool SkinnedFrame::windowIsNormal() const
{
    // Full screen counts as not normal, just as maximised and minimised do.
    return !(m_window->windowState() &
             (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
}

QImage SkinnedFrame::skin(const char *part) const
{
    // "title" on an inactive frame reads frame-inactive-title.
    return SkinImages::image(
        (m_active ? QStringLiteral("frame-active-") : QStringLiteral("frame-inactive-")) +
        QLatin1String(part));
}

QSize SkinnedFrame::smallestWindow() const
{
    // Room for the icon, the caption's start and the three title buttons, and for the strips.
    const QSize frameMinimum(Twips::toPixels(minimizeFromRight) + captionAt.x(),
                             titleHeight + bottomHeight + cornerGrip);
    // The window's own minimum can only enlarge the frame's floor, never shrink it.
    return m_window->minimumSize().expandedTo(frameMinimum);
}

void SkinnedFrame::cutShape()
{
    const QSize size = m_window->size();
    // An empty size gets no mask at all.
    if (size.isEmpty())
        return;
    // The mask uses the title picture of the look in use when it is cut.
    m_window->setMask(FrameShape::windowRegion(skin("title"), size, windowIsNormal()));
}

void SkinnedFrame::redraw()
{
    const int w = width(), h = height();
    const Qt::WindowStates state = m_window->windowState();
    for (FrameGrip *grip : m_grips) {
        placeIfValid(grip, gripRect(grip->handle(), w, h));
        // Grips of a fixed, maximised or full-screen window show an arrow; those of a minimised
        // one keep their last cursor. Each grip is then raised above the frame's other children.
        if (m_fixed || (state & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            grip->setCursor(Qt::ArrowCursor);
        else if (!(state & Qt::WindowMinimized))
            grip->setCursor(FrameResize::cursorShape(grip->handle()));
        grip->raise();
    }
    placeIfValid(m_central, innerRect());
    placeTitleButtons();
    update();
    Q_EMIT redrawn();
}

void SkinnedFrame::placeTitleButtons()
{
    const int w = width();
    const std::array<std::pair<TitleButton *, int>, 3> buttons = {
        std::pair{m_close, closeFromRight}, std::pair{m_maximize, maximizeFromRight},
        std::pair{m_minimize, minimizeFromRight}};
    const std::array<TitleButtonFlag, 3> flags = {CloseButton, MaximizeButton, MinimizeButton};
    for (size_t i = 0; i < buttons.size(); ++i) {
        TitleButton *button = buttons[i].first;
        // Each button's left edge is its twip distance back from the right edge, converted to
        // pixels; hidden buttons are moved too.
        button->move(w - Twips::toPixels(buttons[i].second), buttonTop);
        button->setVisible(m_buttons.testFlag(flags[i]));
        button->raise();
    }
}

void SkinnedFrame::syncMaximizeButton()
{
    const bool maximized = m_window->windowState() & Qt::WindowMaximized;
    m_maximize->setValue(maximized ? TitleButton::Restore : TitleButton::Maximize);
    m_maximize->setToolTip(maximized ? QStringLiteral("还原") : QStringLiteral("最大化"));
}

void SkinnedFrame::setActiveLook(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    // Faded title buttons mark an inactive window.
    for (TitleButton *button : {m_close, m_maximize, m_minimize})
        button->setFaded(!active);
    redraw();
}

void SkinnedFrame::resizeWindow(FrameHandle handle, QPoint delta)
{
    // A maximised or minimised window cannot be moved or sized: the step is left out.
    if (m_fixed || !windowIsNormal() || delta.isNull())
        return;
    // FrameResize computes the new rectangle from the handle and the drag, bounded by
    // smallestWindow and the window's maximum size; an invalid result is dropped.
    const QRect geometry = FrameResize::resized(handle, m_window->geometry(), delta,
                                                smallestWindow(), m_window->maximumSize());
    if (geometry.isValid())
        m_window->setGeometry(geometry);
}

bool SkinnedFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Resize:
            // The frame's own resizeEvent then runs redraw.
            setGeometry(m_window->rect());
            cutShape();
            break;
        case QEvent::WindowStateChange:
            // The window manager can change the state too, so the button, the grip cursors, the
            // layout and the mask are all refreshed.
            syncMaximizeButton();
            redraw();
            cutShape();
            break;
        case QEvent::Show:
            // The program's own show comes before the window is mapped, which is when the
            // window manager reads the hints; a restore by the window manager sends one too,
            // to a window already mapped, whose hints are the window manager's to keep.
            if (!event->spontaneous()) {
                // A native window made anew while hidden (a web view inside asks for another
                // kind of surface) starts without the state the window was given, and would be
                // mapped normal instead of maximised.
                QWindow *handle = m_window->windowHandle();
                if (handle && handle->windowStates() != m_window->windowState())
                    handle->setWindowStates(m_window->windowState());
                MapHints::settle(m_window);
                TaskbarHints::keepOff(m_window);
            }
            break;
        case QEvent::ActivationChange:
            // Follows the window's real activation; focusInEvent can also force the active look.
            setActiveLook(m_window->isActiveWindow());
            break;
        default:
            break;
        }
    }
    // The event always goes on to the window.
    return QWidget::eventFilter(watched, event);
}

void SkinnedFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Every size change relays out the children and repaints.
    redraw();
}

void SkinnedFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int w = width(), h = height();
    // The widget paints opaquely, so the whole surface is filled first; parts without a picture
    // show this colour.
    p.fillRect(rect(), surfaceColour);
    drawStretched(p, gripRect(FrameHandle::Left, w, h), skin("left"));
    drawStretched(p, gripRect(FrameHandle::Right, w, h), skin("right"));
    const Qt::WindowStates state = m_window->windowState();
    // A minimised window gets no title picture; a maximised one uses the "titlemax" picture.
    if (!(state & Qt::WindowMinimized))
        drawTitle(p, titleRect(), skin(state & Qt::WindowMaximized ? "titlemax" : "title"));
    drawStretched(p, gripRect(FrameHandle::Bottom, w, h), skin("bottom"));

    if (!m_icon.isNull())
        p.drawImage(QRect(iconAt, QSize(iconSize, iconSize)), m_icon);

    // The caption ends before the leftmost title button shown.
    int right = w - 4;
    const std::array<std::pair<TitleButton *, TitleButtonFlag>, 3> buttons = {
        std::pair{m_close, CloseButton}, std::pair{m_maximize, MaximizeButton},
        std::pair{m_minimize, MinimizeButton}};
    for (const auto &[button, flag] : buttons) {
        // Uses the positions set by the last placeTitleButtons, counting only the shown buttons.
        if (m_buttons.testFlag(flag))
            right = std::min(right, button->x() - 4);
    }
    // If the leftmost shown button sits at x 330, right is 326 and the caption gets 300 pixels
    // starting at x 26.
    const int room = right - captionAt.x();
    if (m_caption.isEmpty() || room <= 0)
        return;
    // A size up from the window's font; not bold, since emboldened CJK strokes run together.
    QFont font = this->font();
    // A pixel-sized font reports a negative point size and is used unchanged.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() + 1);
    p.setFont(font);
    const QString text = QFontMetrics(font).elidedText(m_caption, Qt::ElideRight, room);
    // The text box runs from the caption's top to the bottom of the title strip, 23 pixels.
    const int textHeight = titleHeight - captionAt.y();
    // The shadow is drawn first, so the caption is painted over it; both colours depend on the
    // look.
    p.setPen(m_active ? QColor(0x0c, 0x16, 0x5a, 170) : QColor(0x6c, 0x7c, 0xc0, 150));
    p.drawText(QRect(shadowAt, QSize(room, textHeight)), Qt::AlignLeft | Qt::AlignTop, text);
    p.setPen(m_active ? QColor(Qt::white) : QColor(0xf2, 0xf5, 0xff));
    p.drawText(QRect(captionAt, QSize(room, textHeight)), Qt::AlignLeft | Qt::AlignTop, text);
}

void SkinnedFrame::mousePressEvent(QMouseEvent *event)
{
    // Presses outside the title strip only mark a possible surface click; on the strip, only a
    // left press on a normal window starts a drag.
    if (!titleRect().contains(event->position().toPoint())) {
        m_surfacePressed = event->button() == Qt::LeftButton;
        return;
    }
    if (event->button() == Qt::LeftButton && windowIsNormal()) {
        m_drag = Drag::Pressed;
        m_dragFrom = event->globalPosition().toPoint();
        m_windowFrom = m_window->pos();
    }
}

void SkinnedFrame::mouseMoveEvent(QMouseEvent *event)
{
    if (m_drag == Drag::None || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint travel = event->globalPosition().toPoint() - m_dragFrom;
    // A drag waits for real movement before choosing between the system move and the manual one.
    if (m_drag == Drag::Pressed) {
        if (travel.isNull())
            return;
        // The window system's own move where it has one; without a window manager there is
        // none and the frame moves the window itself.
        QWindow *handle = m_window->windowHandle();
        // When the window system takes the move, the frame stops following the mouse for this
        // drag.
        if (handle && handle->startSystemMove()) {
            m_drag = Drag::None;
            return;
        }
        m_drag = Drag::Manual;
    }
    // A manual move places the window at its position at the press plus the whole travel since
    // then.
    m_window->move(m_windowFrom + travel);
}

void SkinnedFrame::mouseReleaseEvent(QMouseEvent *event)
{
    m_drag = Drag::None;
    // A click needs a left press outside the title strip and a left release anywhere inside the
    // frame.
    const bool click = m_surfacePressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    m_surfacePressed = false;
    if (click)
        Q_EMIT clicked();
}

void SkinnedFrame::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_drag = Drag::None;
    // A double click outside the title strip raises doubleClicked for any mouse button, even on a
    // fixed frame.
    if (!titleRect().contains(event->position().toPoint())) {
        Q_EMIT doubleClicked();
        return;
    }
    if (m_fixed || event->button() != Qt::LeftButton)
        return;
    const Qt::WindowStates state = m_window->windowState();
    // A normal window is maximised; any other window has its maximised and minimised states
    // cleared, and a full-screen state is kept.
    if (windowIsNormal())
        m_window->setWindowState(state | Qt::WindowMaximized);
    else
        m_window->setWindowState(state & ~(Qt::WindowMaximized | Qt::WindowMinimized));
}

void SkinnedFrame::focusInEvent(QFocusEvent *event)
{
    // Focus reaching the frame forces the active look, whatever the window's activation.
    setActiveLook(true);
    QWidget::focusInEvent(event);
}
