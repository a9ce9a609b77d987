#include "regioneditor.h"

#include "core/base/twips.h"

#include <QPainter>

RegionEditor::RegionEditor(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Picture1"));
}

void RegionEditor::setRegion(const QRectF &region)
{
    m_region = region;
    update();
}

void RegionEditor::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const double px = Twips::perPixel();
    const QRectF box(m_region.left() / px, m_region.top() / px, m_region.width() / px,
                     m_region.height() / px);
    p.fillRect(box, QColor(0xE0, 0xE0, 0xE0));
    const double bar = 30 / px;
    p.fillRect(QRectF(box.left(), box.top(), box.width(), bar), Qt::red);    // Kuangtop(0)
    p.fillRect(QRectF(box.left(), box.bottom(), box.width(), bar), Qt::red); // Kuangtop(1)
    p.fillRect(QRectF(box.left(), box.top(), bar, box.height()), Qt::red);   // KuangLeft(0)
    p.fillRect(QRectF(box.right(), box.top(), bar, box.height()), Qt::red);  // KuangLeft(1)
    p.setPen(Qt::gray);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
