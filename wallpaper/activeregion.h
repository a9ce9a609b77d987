#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// The active region on the small picture of the screen, in twips of that picture: the grey
// region box and its four red edge bars, and the rectangles the active page makes of it on a
// real screen. Nothing is clipped: the region may lie partly or wholly off the picture.
class ActiveRegion
{
public:
    // The edge bars: Kuangtop(0), Kuangtop(1), KuangLeft(0), KuangLeft(1).
    enum class Bar { Top, Bottom, Left, Right };

    static constexpr double barThickness = 30;
    // The screen picture the region lives in; the page scales by this size.
    static constexpr QSizeF pictureSize{2535, 1901};
    static constexpr QRectF designRegion{720, 600, 855, 495};

    ActiveRegion() = default;
    explicit ActiveRegion(const QRectF &region) : m_region(region) {}

    // Left, top, width and height of the region box.
    QRectF region() const { return m_region; }
    void setRegion(const QRectF &region) { m_region = region; }

    static bool movesSideways(Bar bar) { return bar == Bar::Left || bar == Bar::Right; }
    QRectF barRect(Bar bar) const;
    // Left of a vertical bar, top of a horizontal one: the coordinate it is dragged along.
    double barPosition(Bar bar) const;

    // Puts a bar at a new position; the opposite edge stays where it is. A bar taken past its
    // opposite bar would make the size negative: that move is refused and false returned.
    bool moveBar(Bar bar, double position);

    // Moves the region box with its bars to a new top-left corner, keeping its size.
    void moveBox(QPointF topLeft) { m_region.moveTopLeft(topLeft); }

    // The region on a screen of the given size in pixels, as the page places the slideshow,
    // the media player and the Flash player. The two players scale differently from the
    // slideshow; they are kept as the page has always had them.
    QRectF slideArea(QSizeF screen) const;
    QRectF mediaPlayerArea(QSizeF screen) const;
    QRectF flashArea(QSizeF screen) const;

private:
    QRectF m_region = designRegion;
};
