#pragma once

#include "activeregion.h"

#include <QImage>
#include <QPixmap>
#include <QRectF>
#include <QWidget>

#include <optional>

// Picture1: a small picture of the screen with the active region on it. The grey region box is
// moved by dragging it and resized by dragging its four red edge bars; the region is kept in
// twips of this picture and never clipped to it.
class RegionEditor : public QWidget
{
    Q_OBJECT
public:
    explicit RegionEditor(QWidget *parent = nullptr);

    // Left, top, width and height in twips.
    QRectF region() const { return m_region.region(); }
    // Places the box and its bars; raises no signal.
    void setRegion(const QRectF &region);
    // The region with its bars, and what the page makes of it on a screen.
    const ActiveRegion &activeRegion() const { return m_region; }

    // Image1: the desktop picture under the region. A null picture shows a drawn desktop.
    void setDesktopPicture(const QImage &picture);

    // True between a press on the region box and its release.
    bool isDraggingBox() const { return m_drag == Drag::Box; }
    // The dotted outline that follows a box drag, in twips; nothing while it is hidden.
    std::optional<QRectF> dragOutline() const;

    // A bar is two pixels thick: the pointer may miss it by this many and still take it.
    static constexpr int grabTolerance = 3;

Q_SIGNALS:
    // The bar was dragged and the region took its new place; a refused drag raises nothing.
    void barMoved(ActiveRegion::Bar bar);
    // The user changed the region by a bar or by moving the box.
    void regionChanged(const QRectF &region);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    enum class Drag { None, Bar, Box };

    std::optional<ActiveRegion::Bar> barAt(QPointF pixel) const;
    bool boxAt(QPointF pixel) const;
    QRectF toPixels(const QRectF &twips) const;
    QRectF shownBar(ActiveRegion::Bar bar) const;
    void follow(QPointF pixel);
    const QPixmap &desktop(QSize size);

    ActiveRegion m_region;
    QImage m_desktopPicture;
    QPixmap m_desktop; // the desktop picture at its size on screen

    Drag m_drag = Drag::None;
    ActiveRegion::Bar m_bar = ActiveRegion::Bar::Top;
    QPointF m_pressPixel;
    double m_barPosition = 0; // where the dragged bar is shown, twips
    QRectF m_outline;         // twips
};
