#pragma once

#include <QRect>
#include <QSize>

namespace velisto::lock
{

// Where the lock window's controls go, worked out in twips as the lock has always placed them
// and then turned into pixels: the password box at the screen's middle, the label and the
// banner above it, the button below, all centred across.
class LockLayout
{
public:
    // screen: the screen's size in pixels; twipsPerPixel: 1440 / logical DPI, per axis.
    LockLayout(QSize screen, double twipsPerPixelX, double twipsPerPixelY);

    QRect banner() const { return m_banner; }
    QRect label() const { return m_label; }
    QRect passwordBox() const { return m_passwordBox; }
    QRect button() const { return m_button; }
    // A line under the button that says when the lock cannot hold the keyboard or pointer.
    QRect status() const { return m_status; }

private:
    QRect toPixels(int left, int top, int width, int height) const;

    double m_tppX;
    double m_tppY;
    QRect m_banner;
    QRect m_label;
    QRect m_passwordBox;
    QRect m_button;
    QRect m_status;
};

} // namespace velisto::lock
