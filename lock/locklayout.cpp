/*
 * Computes the lock window's control rectangles: the screen size is turned into twips, each
 * control is centred across and stacked around the screen's vertical middle, and toPixels turns
 * each twip rectangle back into pixels with the per-axis factors.
 */
#include "lock/locklayout.h"

#include <cmath>

namespace velisto::lock
{

namespace
{

// Control sizes and the gap between them, in twips.
constexpr int BoxWidth = 4095;
constexpr int BoxHeight = 495;
constexpr int LabelWidth = 2295;
constexpr int LabelHeight = 255;
constexpr int ButtonWidth = 1575;
constexpr int ButtonHeight = 495;
constexpr int Gap = 120;
constexpr int StatusWidth = 9000;
constexpr int StatusHeight = 495;

int whole(double v)
{
    return static_cast<int>(std::nearbyint(v));
}

} // namespace

LockLayout::LockLayout(QSize screen, double twipsPerPixelX, double twipsPerPixelY)
    : m_tppX(twipsPerPixelX > 0 ? twipsPerPixelX : 15.0),
      m_tppY(twipsPerPixelY > 0 ? twipsPerPixelY : 15.0)
{
    const int sw = whole(screen.width() * m_tppX);
    const int sh = whole(screen.height() * m_tppY);
    const auto centredLeft = [sw](int width) { return sw / 2 - width / 2; };

    // With sh = 11520 (768 px at 15), boxTop = 5760 - 247 = 5513, labelTop = 5513 - 120 - 255 =
    // 5138, bannerTop = 5138 - 120 - 495 = 4523, buttonTop = 5513 + 495 + 120 = 6128.
    const int boxTop = sh / 2 - BoxHeight / 2;
    const int labelTop = boxTop - Gap - LabelHeight;
    const int bannerTop = labelTop - Gap - BoxHeight;
    const int buttonTop = boxTop + BoxHeight + Gap;

    m_passwordBox = toPixels(centredLeft(BoxWidth), boxTop, BoxWidth, BoxHeight);
    m_label = toPixels(centredLeft(LabelWidth), labelTop, LabelWidth, LabelHeight);
    m_banner = toPixels(centredLeft(BoxWidth), bannerTop, BoxWidth, BoxHeight);
    m_button = toPixels(centredLeft(ButtonWidth), buttonTop, ButtonWidth, ButtonHeight);
    m_status = toPixels(centredLeft(StatusWidth), buttonTop + ButtonHeight + 2 * Gap, StatusWidth,
                        StatusHeight);
}

QRect LockLayout::toPixels(int left, int top, int width, int height) const
{
    return QRect(whole(left / m_tppX), whole(top / m_tppY), whole(width / m_tppX),
                 whole(height / m_tppY));
}

} // namespace velisto::lock
