#include "imagebox.h"

#include "jpegwriter.h"

#include <QPainter>
#include <cmath>

namespace
{
constexpr int MaxSide = 32767;
}

ImageBox::ImageBox(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void ImageBox::setPicture(const QImage &picture)
{
    setPicture(picture, picture.size());
}

void ImageBox::setPicture(const QImage &picture, QSize pictureSize)
{
    m_picture = picture;
    m_size = picture.isNull() ? QSize() : pictureSize;
    applySizing();
    update();
}

void ImageBox::setSizingMode(int mode)
{
    m_sizingMode = qBound(0, mode, 3);
    applySizing();
    update();
}

bool ImageBox::setZoom(double zoom)
{
    if (!(zoom > 0) || !std::isfinite(zoom))
        return false;
    if (!m_picture.isNull() &&
        (m_size.width() * zoom > MaxSide || m_size.height() * zoom > MaxSide))
        return false;
    m_zoom = zoom;
    applySizing();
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
        const QSizeF shown(m_size.width() * m_zoom, m_size.height() * m_zoom);
        p.drawImage(QRectF(QPointF(0, 0), shown), m_picture);
    } else {
        p.drawImage(rect(), m_picture);
    }
}

void ImageBox::mouseDoubleClickEvent(QMouseEvent *)
{
    Q_EMIT doubleClicked();
}

bool ImageBox::saveJpeg(const QString &path, QSize size) const
{
    if (m_picture.isNull())
        return false;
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
