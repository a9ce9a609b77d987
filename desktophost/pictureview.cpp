/*
 * Paints its picture unscaled from the widget's top left corner, black wherever the picture is
 * empty or does not reach.
 */
#include "pictureview.h"

#include <QPaintEvent>
#include <QPainter>

namespace velisto::desktophost
{

PictureView::PictureView(QWidget *parent) : QWidget(parent)
{
    // Every pixel is painted, so Qt need not erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureView::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void PictureView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::black);
    if (!m_image.isNull())
        painter.drawImage(event->rect(), m_image, event->rect());
}

} // namespace velisto::desktophost
