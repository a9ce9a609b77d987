/*
 * Fills a PixelGrid's three planes from a picture, reading one column and one row past its edge,
 * so a W by H picture gives W+1 by H+1 entries.
 */
#include "pixelgrid.h"

#include "workpicture.h"

PixelGrid::PixelGrid(const QImage &picture)
    : m_columns(picture.width() + 1), m_rows(picture.height() + 1)
{
    const WorkPicture surface(picture);
    for (auto &plane : m_planes)
        plane.resize(size_t(m_columns) * size_t(m_rows));
    for (int x = 0; x < m_columns; ++x)
        for (int y = 0; y < m_rows; ++y) {
            // A past-edge colour of -1 splits into red -1, green 0 and blue 0, and that is what
            // the planes store there.
            const velisto::Channels c = velisto::splitColour(surface.read(x, y));
            at(0, x, y) = c.red;
            at(1, x, y) = c.green;
            at(2, x, y) = c.blue;
        }
}
