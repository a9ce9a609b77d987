#pragma once

#include <QByteArray>
#include <QImage>

// What a client of the display sees of the root window.
namespace RootWindow
{

// The root window's pixels as Format_RGB32; null when the display cannot be reached.
QImage grab(const QByteArray &display);

// The pixmap named by the root's _XROOTPMAP_ID, 0 when there is none.
quint32 rootPixmap(const QByteArray &display);

// Whether a pixmap of that id still exists on the server.
bool pixmapExists(const QByteArray &display, quint32 pixmap);

} // namespace RootWindow
