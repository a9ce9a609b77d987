#include "activeregion.h"

QRectF ActiveRegion::barRect(Bar bar) const
{
    const QRectF &r = m_region;
    switch (bar) {
    case Bar::Top:
        return {r.left(), r.top(), r.width(), barThickness};
    case Bar::Bottom:
        return {r.left(), r.top() + r.height(), r.width(), barThickness};
    case Bar::Left:
        return {r.left(), r.top(), barThickness, r.height()};
    case Bar::Right:
        return {r.left() + r.width(), r.top(), barThickness, r.height()};
    }
    return {};
}

double ActiveRegion::barPosition(Bar bar) const
{
    const QRectF b = barRect(bar);
    return movesSideways(bar) ? b.left() : b.top();
}

bool ActiveRegion::moveBar(Bar bar, double position)
{
    const QRectF &r = m_region;
    QRectF moved = r;
    switch (bar) {
    case Bar::Left:
        moved = {position, r.top(), r.left() + r.width() - position, r.height()};
        break;
    case Bar::Right:
        moved.setWidth(position - r.left());
        break;
    case Bar::Top:
        moved = {r.left(), position, r.width(), r.top() + r.height() - position};
        break;
    case Bar::Bottom:
        moved.setHeight(position - r.top());
        break;
    }
    // Negated so that a position that is no number is refused as well.
    if (!(moved.width() >= 0 && moved.height() >= 0))
        return false;
    m_region = moved;
    return true;
}

QRectF ActiveRegion::slideArea(QSizeF screen) const
{
    const double pw = pictureSize.width(), ph = pictureSize.height();
    const QRectF &r = m_region;
    return {r.left() / pw * screen.width(), r.top() / ph * screen.height(),
            r.width() / pw * screen.width(), r.height() / ph * screen.height()};
}

QRectF ActiveRegion::mediaPlayerArea(QSizeF screen) const
{
    // The top is scaled by the picture's height but the screen's width.
    const double pw = pictureSize.width(), ph = pictureSize.height(), sw = screen.width();
    const QRectF &r = m_region;
    return {r.left() / pw * sw, r.top() / ph * sw, r.width() / pw * sw, r.height() / pw * sw};
}

QRectF ActiveRegion::flashArea(QSizeF screen) const
{
    // Every value is scaled by the picture's height and the screen's width; the player gets
    // 25 pixels more for its own bar.
    const double ph = pictureSize.height(), sw = screen.width();
    const QRectF &r = m_region;
    return {r.left() / ph * sw, r.top() / ph * sw, r.width() / ph * sw, r.height() / ph * sw + 25};
}
