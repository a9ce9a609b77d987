#pragma once

#include <QImage>
#include <QRegion>
#include <QSize>

// The visible shape of a window in a skinned frame.
namespace FrameShape
{

// The key colour of the skin pictures: pixels of it are cut out of the window.
constexpr QRgb keyColour = 0xffff00ff;

// The window's rectangle less the key-coloured pixels that the title picture's two 5-column
// ends leave in the window's top six rows when they are laid at its left and right edges.
// A window that is not in the normal state, or a missing picture, keeps the whole rectangle.
QRegion windowRegion(const QImage &title, QSize size, bool normal);

} // namespace FrameShape
