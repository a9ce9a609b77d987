#pragma once

#include "imaging/effects/pixelcolour.h"

#include <QImage>

#include <vector>

// The grid a slow effect captures: the channels of columns 0..W and rows 0..H, the column and
// row past the picture read as the colour -1.
class PixelGrid
{
public:
    explicit PixelGrid(const QImage &picture);

    int columns() const { return m_columns; }
    int rows() const { return m_rows; }

    // Plane 0 red, 1 green, 2 blue.
    int &at(int plane, int x, int y) { return m_planes[plane][index(x, y)]; }
    int at(int plane, int x, int y) const { return m_planes[plane][index(x, y)]; }

private:
    size_t index(int x, int y) const { return size_t(x) * size_t(m_rows) + size_t(y); }

    int m_columns;
    int m_rows;
    std::vector<int> m_planes[3];
};
