/*
 * Draws a bar whose filled width is the value times a unit taken from a window's width. The
 * pattern tile is made once in the constructor and repeated across the strip. Each paint clips it
 * to the filled part, and setValue paints straight away.
 */
#include "progressstrip.h"

#include "progresspattern.h"

#include "core/base/twips.h"
#include "imaging/effects/progressscale.h"

#include <QPainter>

ProgressStrip::ProgressStrip(QWidget *parent) : QWidget(parent), m_tile(ProgressPattern::tile())
{
    setObjectName(QStringLiteral("Picture2"));
    setFixedHeight(qMax(1, Twips::toPixels(240)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize ProgressStrip::sizeHint() const
{
    return {100, Twips::toPixels(240)};
}

void ProgressStrip::setValue(double value)
{
    m_value = value;
    // repaint paints before it returns instead of waiting for the event loop, so each new value is
    // on screen even while the caller keeps the thread busy.
    repaint();
}

double ProgressStrip::barWidthTwips() const
{
    // With no unit widget set, the strip's top-level window sets the unit.
    const QWidget *unit = m_unitWidget ? m_unitWidget : window();
    const auto scale = velisto::ProgressScale::forWindow(Twips::fromPixels(unit->width()));
    return scale.barWidth(m_value);
}

int ProgressStrip::barWidthPixels() const
{
    return Twips::toPixels(barWidthTwips());
}

void ProgressStrip::paintEvent(QPaintEvent *)
{
    // The fill is capped at the strip's own width; a width of 0 or less paints nothing at all.
    const int filled = qMin(width(), barWidthPixels());
    if (filled <= 0)
        return;
    QPainter p(this);
    p.setClipRect(0, 0, filled, height());
    // The pattern laid side by side over the whole strip; only the filled part shows.
    const int tileWidth = m_tile.width();
    // The count comes from the whole strip's width, not the filled part, so the copies always
    // reach the clip's edge.
    const int copies = ProgressPattern::copies(width(), tileWidth);
    for (int i = 0; i < copies; ++i)
        p.drawImage(QRect(i * tileWidth, 0, tileWidth, height()), m_tile);
}
