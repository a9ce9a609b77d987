/*
 * Draws a scaled desktop picture with the active region box and its four bars on it, and turns
 * mouse drags into bar moves or box moves on the held ActiveRegion. A press picks the kind of drag
 * through barAt and boxAt, with bars tried before the box. Moves only change a shown bar position
 * or an outline through follow, so the region itself stays put until release. On release the final
 * position goes to ActiveRegion, and signals go out only when a bar move is taken and changes the
 * region, or when the box ends somewhere new. Geometry is kept in twips and divided by
 * Twips::perPixel for painting and hit tests.
 */
#include "regioneditor.h"

#include "core/base/twips.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace
{

using Bar = ActiveRegion::Bar;

// Image1 is a little taller than the screen picture.
constexpr QRectF desktopArea{0, 0, 2535, 1905};

// Paint order of the bars: where they overlap, a later one covers an earlier one.
constexpr Bar allBars[] = {Bar::Top, Bar::Bottom, Bar::Left, Bar::Right};

// How far the pixel at a pointer position lies outside a rectangle, in pixels; 0 inside.
double distance(const QRectF &rect, QPointF pixel)
{
    // Measures from the pixel's centre: a rectangle from 0 to 10 and a pointer at x 12 are tested
    // as 12.5, giving 2.5.
    const QPointF c = pixel + QPointF(0.5, 0.5);
    // Normalizing lets rectangles with a negative width or height measure from their true edges.
    const QRectF r = rect.normalized();
    const double dx = std::max({r.left() - c.x(), c.x() - r.right(), 0.0});
    const double dy = std::max({r.top() - c.y(), c.y() - r.bottom(), 0.0});
    // The larger of the two gaps, so the grab band around a bar has square corners.
    return std::max(dx, dy);
}

// Callers skip rectangles holding NaN or infinity, so these are neither hit nor painted.
bool finite(const QRectF &r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) &&
           std::isfinite(r.height());
}

// A stylised desktop: sky, hills, a few icons and the task bar.
QImage drawnDesktop(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = size.width(), h = size.height();
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(0x2B, 0x5E, 0x9E));
    sky.setColorAt(1, QColor(0x8C, 0xBC, 0xE6));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x4E, 0x8F, 0x3A));
    // Each hill is an ellipse larger than its share and partly outside the picture, so only its
    // upper arc shows.
    p.drawEllipse(QRectF(-0.3 * w, 0.62 * h, 1.0 * w, 0.7 * h));
    p.setBrush(QColor(0x3C, 0x7A, 0x2E));
    p.drawEllipse(QRectF(0.35 * w, 0.68 * h, 0.95 * w, 0.6 * h));
    // The icon side is 7% of the height but at least 3 pixels. Icons step down by 2.1 sides,
    // leaving room for the label strip under each.
    const double icon = std::max(3.0, h * 0.07);
    for (int i = 0; i < 3; ++i) {
        const double top = h * 0.05 + i * icon * 2.1;
        p.setBrush(QColor(0xF4, 0xF4, 0xF4));
        p.drawRect(QRectF(w * 0.04, top, icon, icon));
        p.setBrush(QColor(255, 255, 255, 150));
        p.drawRect(QRectF(w * 0.04 - icon * 0.2, top + icon * 1.15, icon * 1.4, icon * 0.3));
    }
    // The task bar is 7.5% of the height, at least 3 pixels. The start button is 2.2 bar heights
    // wide at the left and the tray 3 bar heights at the right, each inset by one pixel.
    const double bar = std::max(3.0, h * 0.075);
    p.setBrush(QColor(0xC0, 0xC0, 0xC0));
    p.drawRect(QRectF(0, h - bar, w, bar));
    p.setBrush(QColor(0x2F, 0x8F, 0x3F));
    p.drawRect(QRectF(1, h - bar + 1, bar * 2.2, bar - 2));
    p.setBrush(QColor(0xA8, 0xA8, 0xA8));
    p.drawRect(QRectF(w - bar * 3 - 1, h - bar + 1, bar * 3, bar - 2));
    return image;
}

} // namespace

RegionEditor::RegionEditor(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Picture1"));
    // Tracking delivers moves with no button held, so mouseMoveEvent can set the hover cursor.
    setMouseTracking(true);
}

void RegionEditor::setRegion(const QRectF &region)
{
    m_region.setRegion(region);
    update();
}

void RegionEditor::setDesktopPicture(const QImage &picture)
{
    m_desktopPicture = picture;
    // Dropping the cached pixmap makes desktop() rebuild it at the next paint, even at an
    // unchanged size.
    m_desktop = QPixmap();
    update();
}

std::optional<QRectF> RegionEditor::dragOutline() const
{
    // Only a box drag has an outline; a dragged bar shows through shownBar instead.
    if (m_drag != Drag::Box)
        return std::nullopt;
    return m_outline;
}

QRectF RegionEditor::toPixels(const QRectF &twips) const
{
    // Example: at 15 twips per pixel, a region at left 1500 twips and width 3000 is drawn from
    // pixel 100 and is 200 pixels wide.
    const double px = Twips::perPixel();
    return {twips.left() / px, twips.top() / px, twips.width() / px, twips.height() / px};
}

QRectF RegionEditor::shownBar(Bar bar) const
{
    QRectF r = m_region.barRect(bar);
    // While this bar is dragged it is drawn at the live m_barPosition. A sideways bar moves its
    // left edge, any other bar its top.
    if (m_drag == Drag::Bar && bar == m_bar) {
        if (ActiveRegion::movesSideways(bar))
            r.moveLeft(m_barPosition);
        else
            r.moveTop(m_barPosition);
    }
    return r;
}

std::optional<Bar> RegionEditor::barAt(QPointF pixel) const
{
    // Where bars overlap, the one the region grows by wins: a region of no height is taken by
    // its bottom bar, which can then be dragged down.
    constexpr Bar preference[] = {Bar::Bottom, Bar::Right, Bar::Top, Bar::Left};
    std::optional<Bar> best;
    // Starting at the tolerance means a bar farther than grabTolerance pixels away is never taken.
    double bestDistance = grabTolerance;
    for (Bar bar : preference) {
        const QRectF r = toPixels(m_region.barRect(bar));
        if (!finite(r))
            continue;
        const double d = distance(r, pixel);
        // The first bar within tolerance is taken; after that only a strictly closer bar replaces
        // it. On a tie the earlier bar in preference keeps it: Bottom and Top both at 0 leaves
        // Bottom.
        if (d <= bestDistance && (!best || d < bestDistance)) {
            best = bar;
            bestDistance = d;
        }
    }
    return best;
}

bool RegionEditor::boxAt(QPointF pixel) const
{
    const QRectF r = toPixels(m_region.region());
    // Only a pointer inside the box counts, with no tolerance.
    return finite(r) && distance(r, pixel) == 0;
}

const QPixmap &RegionEditor::desktop(QSize size)
{
    // The cache is rebuilt only when the size differs, which includes after setDesktopPicture
    // cleared it.
    if (m_desktop.size() != size) {
        m_desktop = QPixmap::fromImage(
            m_desktopPicture.isNull()
                ? drawnDesktop(size)
                : m_desktopPicture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    return m_desktop;
}

void RegionEditor::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // The desktop area is a fixed twips rectangle at the origin, so its pixel size follows
    // Twips::perPixel, not the widget's size.
    const QRectF image = toPixels(desktopArea);
    p.drawPixmap(image.topLeft(), desktop(image.size().toSize()));

    // The region may lie far off the picture: only what can be seen is painted.
    const QRectF view = QRectF(rect()).adjusted(-8, -8, 8, 8);
    // Each rectangle is cut to the widget grown by 8 pixels on every side. A non-finite one
    // becomes an empty QRectF, which paints nothing.
    const auto shown = [&](const QRectF &twips) {
        const QRectF r = toPixels(twips).normalized();
        return finite(r) ? r.intersected(view) : QRectF();
    };

    // Box first, then the bars over it, then the outline, then the frame.
    p.fillRect(shown(m_region.region()), QColor(0xE0, 0xE0, 0xE0));
    for (Bar bar : allBars)
        p.fillRect(shown(shownBar(bar)), Qt::red);

    if (const auto outline = dragOutline()) {
        const QRectF r = shown(*outline);
        if (!r.isEmpty()) {
            p.setPen(QPen(Qt::red, 2, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            // The inset keeps the 2-pixel pen inside the outline's own pixels.
            p.drawRect(r.adjusted(1, 1, -1, -1));
        }
    }
    p.setPen(Qt::gray);
    p.setBrush(Qt::NoBrush);
    // Taking 1 off the right and bottom keeps the one-pixel frame inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void RegionEditor::mousePressEvent(QMouseEvent *event)
{
    const QPointF pixel = event->position();
    // Kept so follow measures every later move from the press.
    m_pressPixel = pixel;
    if (const auto bar = barAt(pixel)) {
        m_drag = Drag::Bar;
        m_bar = *bar;
        // The bar starts at its stored place, so a press with no movement shows it unmoved.
        m_barPosition = m_region.barPosition(*bar);
    } else if (boxAt(pixel)) {
        m_drag = Drag::Box;
        // The outline starts as a copy of the region and moves alone until release.
        m_outline = m_region.region();
    } else {
        // A press on nothing leaves no drag, and later moves only update the cursor.
        m_drag = Drag::None;
    }
    update();
}

void RegionEditor::follow(QPointF pixel)
{
    // The pixel offset from the press, in twips: at 15 twips per pixel, 4 pixels right gives 60.
    const QPointF moved = (pixel - m_pressPixel) * Twips::perPixel();
    if (m_drag == Drag::Bar) {
        // Measured from the stored bar position each time rather than added up, so the shown bar
        // is always its start plus the whole move.
        const double start = m_region.barPosition(m_bar);
        m_barPosition = start + (ActiveRegion::movesSideways(m_bar) ? moved.x() : moved.y());
    } else if (m_drag == Drag::Box) {
        // The outline keeps the point where the box was taken under the pointer.
        m_outline.moveTopLeft(m_region.region().topLeft() + moved);
    }
    update();
}

void RegionEditor::mouseMoveEvent(QMouseEvent *event)
{
    // During a drag, moves only follow, and the cursor stays as it was at the press.
    if (m_drag != Drag::None) {
        follow(event->position());
        return;
    }
    const auto bar = barAt(event->position());
    if (bar)
        setCursor(ActiveRegion::movesSideways(*bar) ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    else if (boxAt(event->position()))
        setCursor(Qt::SizeAllCursor);
    else
        unsetCursor();
}

void RegionEditor::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_drag == Drag::None)
        return;
    // Following the release point first makes the result match where the button came up, even with
    // no move event before it.
    follow(event->position());
    const Drag drag = m_drag;
    // The drag is cleared before the region changes and the signals go out, so shownBar draws
    // every bar at its stored place again.
    m_drag = Drag::None;
    const QRectF before = m_region.region();
    if (drag == Drag::Bar) {
        // Signals go out only when moveBar accepts the position and the region differs. A refused
        // or empty drag raises nothing, and the bar shows back at its stored place.
        if (m_region.moveBar(m_bar, m_barPosition) && m_region.region() != before) {
            Q_EMIT barMoved(m_bar);
            Q_EMIT regionChanged(m_region.region());
        }
    } else if (m_outline.topLeft() != before.topLeft()) {
        m_region.moveBox(m_outline.topLeft());
        Q_EMIT regionChanged(m_region.region());
    }
    update();
}
