#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// Where a window goes so that it can be seen: a stored place and size (in pixels, any value a
// file may hold) brought onto one of the screens' work areas and to at least the window's
// smallest size.
namespace ScreenFit
{

// areas: the screens' available geometries, the primary first. The window goes to the area it
// overlaps most, or to the primary one when it overlaps none.
QRect place(double left, double top, double width, double height, const QList<QRect> &areas,
            QSize minimum);

} // namespace ScreenFit
