#pragma once

#include <QImage>
#include <QList>
#include <QRgb>
#include <QSize>
#include <vector>

// The picture a reader decodes row by row, kept whole or, when a smaller size is wanted, only
// every step-th row and column of it: a thumbnail of a picture as large as the limit allows
// then takes the memory of the thumbnail and one row, not of the picture. The readers write
// each row into row(y) and call done(y); rows may come in any order.
class ReducedPicture
{
public:
    // format: Mono, Indexed8, RGB32 or ARGB32. wanted: the size asked for (aspect kept), or
    // invalid for the whole picture. Null when the picture is beyond PictureAllocation.
    ReducedPicture(QSize size, QSize wanted, QImage::Format format);

    bool isNull() const { return m_out.isNull(); }
    void setColorTable(const QList<QRgb> &colours) { m_out.setColorTable(colours); }
    // Every pixel, and every row handed out from now on, starts as value.
    void fill(uint value);

    // Where row y of the picture goes: the result's own row, or a row of the whole width.
    uchar *row(int y);
    // Row y is written.
    void done(int y);
    // Whether row y shows in the result: the others need no decoding where a reader can skip.
    bool keeps(int y) const
    {
        return m_step == 1 || (y % m_step == 0 && y / m_step < m_out.height());
    }

    // The picture, at least the size wanted (or whole); null when no row was written.
    QImage take(bool anyRow);

private:
    QImage m_out;
    QImage::Format m_format;
    int m_step = 1;
    int m_width = 0;
    uint m_fill = 0;
    std::vector<uchar> m_row;
};
