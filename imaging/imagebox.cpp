/*
 * Shows one picture, with m_size holding the size the picture reports, which may exceed the
 * decoded image. In KeepSize mode the widget keeps its given size, and the picture is drawn at the
 * zoom from m_offset, panned by dragging or the wheel through panTo, which clamps the offset. The
 * other modes resize the widget in applySizing and stretch the picture over the whole box. Every
 * change that alters the shown size or the box calls panTo and updateCursor again.
 */
#include "imagebox.h"

#include "jpegwriter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace
{
constexpr int MaxSide = 32767;
}

ImageBox::ImageBox(QWidget *parent) : QWidget(parent)
{
    // A picture smaller than the box, or none at all, leaves part of the box unpainted, so the
    // background must be drawn first.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void ImageBox::setPicture(const QImage &picture)
{
    setPicture(picture, picture.size());
}

void ImageBox::setPicture(const QImage &picture, QSize pictureSize)
{
    m_picture = picture;
    // With no picture the size is invalid, so pictureWidth() and pictureHeight() report -1.
    m_size = picture.isNull() ? QSize() : pictureSize;
    m_offset = QPointF();
    applySizing();
    updateCursor();
    update();
    Q_EMIT pictureChanged();
}

void ImageBox::setSizingMode(int mode)
{
    // Out-of-range modes are clamped: 7 becomes WidthFollows.
    m_sizingMode = qBound(0, mode, 3);
    applySizing();
    update();
}

bool ImageBox::setZoom(double zoom)
{
    // Written as !(zoom > 0) so that NaN is refused as well.
    if (!(zoom > 0) || !std::isfinite(zoom))
        return false;
    // Example: a picture 20000 wide at zoom 2 would be 40000 wide, which is over the limit and
    // refused.
    if (!m_picture.isNull() &&
        (m_size.width() * zoom > MaxSide || m_size.height() * zoom > MaxSide))
        return false;
    m_zoom = zoom;
    applySizing();
    // A smaller shown picture narrows the range the offset may take, so it is clamped again.
    panTo(m_offset);
    updateCursor();
    update();
    return true;
}

void ImageBox::setBoxWidth(int pixels)
{
    resize(qMax(0, pixels), height());
    applySizing();
}

void ImageBox::setBoxHeight(int pixels)
{
    resize(width(), qMax(0, pixels));
    applySizing();
}

void ImageBox::applySizing()
{
    if (m_picture.isNull())
        return;
    const double w = m_size.width(), h = m_size.height();
    switch (m_sizingMode) {
    case NaturalSize:
        resize(int(std::nearbyint(w * m_zoom)), int(std::nearbyint(h * m_zoom)));
        break;
    case HeightFollows:
        // Example: a box 400 wide showing an 800x600 picture becomes 300 high.
        resize(width(), int(std::nearbyint(width() * h / w)));
        break;
    case WidthFollows:
        resize(int(std::nearbyint(height() * w / h)), height());
        break;
    default:
        break;
    }
}

void ImageBox::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_sizingMode == KeepSize) {
        p.drawImage(QRectF(m_offset, shownSize()), m_picture);
    } else {
        p.drawImage(rect(), m_picture);
    }
}

void ImageBox::mouseDoubleClickEvent(QMouseEvent *)
{
    Q_EMIT doubleClicked();
}

QSizeF ImageBox::shownSize() const
{
    return QSizeF(m_size.width() * m_zoom, m_size.height() * m_zoom);
}

void ImageBox::panTo(QPointF offset)
{
    // Outside KeepSize the shown size is empty, which clamps the offset to the origin. Example: a
    // box 400 wide showing 1000 pixels lets x range from -600 to 0.
    const QSizeF shown = m_sizingMode == KeepSize ? shownSize() : QSizeF();
    const QPointF least(std::min(0.0, width() - shown.width()),
                        std::min(0.0, height() - shown.height()));
    offset =
        QPointF(std::clamp(offset.x(), least.x(), 0.0), std::clamp(offset.y(), least.y(), 0.0));
    if (offset == m_offset)
        return;
    m_offset = offset;
    update();
}

void ImageBox::updateCursor()
{
    const QSizeF shown = shownSize();
    // The hand appears only when some of the picture is hidden and can be dragged into view.
    const bool larger = m_sizingMode == KeepSize && !m_picture.isNull() &&
                        (shown.width() > width() || shown.height() > height());
    if (!larger)
        unsetCursor();
    else
        setCursor(m_dragFrom ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
}

void ImageBox::mousePressEvent(QMouseEvent *event)
{
    // The grab point is stored relative to the picture, so the same picture point stays under the
    // pointer while dragging.
    if (event->button() == Qt::LeftButton && m_sizingMode == KeepSize)
        m_dragFrom = event->position() - m_offset;
    updateCursor();
    QWidget::mousePressEvent(event);
}

void ImageBox::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragFrom && (event->buttons() & Qt::LeftButton))
        panTo(event->position() - *m_dragFrom);
    QWidget::mouseMoveEvent(event);
}

void ImageBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragFrom.reset();
    updateCursor();
    QWidget::mouseReleaseEvent(event);
}

void ImageBox::wheelEvent(QWheelEvent *event)
{
    if (m_sizingMode != KeepSize || m_picture.isNull()) {
        QWidget::wheelEvent(event);
        return;
    }
    // The wheel scrolls down and up, with Shift (or a sideways wheel) left and right.
    QPointF step = event->angleDelta() / 120.0 * 60.0;
    if (event->modifiers() & Qt::ShiftModifier)
        step = QPointF(step.y(), step.x());
    panTo(m_offset + step);
    event->accept();
}

void ImageBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    panTo(m_offset);
    updateCursor();
}

bool ImageBox::saveJpeg(const QString &path, QSize size) const
{
    if (m_picture.isNull())
        return false;
    // An invalid size means the picture's own size, which is larger than a reduced decode, so such
    // a picture is scaled up to it.
    if (!size.isValid())
        size = m_size;
    if (size != m_picture.size()) {
        if (size.width() <= 0 || size.height() <= 0)
            return false;
        return JpegWriter::write(
            m_picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), path, m_jpeg);
    }
    return JpegWriter::write(m_picture, path, m_jpeg);
}
