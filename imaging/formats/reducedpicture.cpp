/*
 * Keeps a decoded picture whole or thinned to every step-th row and column. The constructor picks
 * the step and allocates the result, plus one full-width scratch row when thinning. row() hands
 * out either the result's own scanline or that scratch row refilled with the fill value, and
 * done() copies the sampled pixels of a kept row into the result. take() moves the result out.
 * fill() must come before the rows it should colour, and each done(y) must follow the writing of
 * row(y), because the scratch row is reused for every row.
 */
#include "reducedpicture.h"

#include "pictureallocation.h"

#include <algorithm>
#include <cstring>

ReducedPicture::ReducedPicture(QSize size, QSize wanted, QImage::Format format)
    : m_format(format), m_width(size.width())
{
    // Leaving m_out null here makes isNull() true, and row() must then not be used.
    if (!PictureAllocation::allows(size))
        return;
    // The largest whole step that still leaves at least the size wanted.
    if (wanted.isValid() && !wanted.isEmpty()) {
        // Example: 1000x700 with 300x300 wanted fits to 300x210, so the step is min(1000/300,
        // 700/210) = 3. The result is then 334x234, no smaller than asked.
        const QSize fitted = size.scaled(wanted, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        m_step =
            std::max(1, std::min(size.width() / fitted.width(), size.height() / fitted.height()));
    }
    // Rounding up gives the last, partial step its own row and column, so the result never falls
    // below the fitted size.
    const QSize kept((size.width() + m_step - 1) / m_step, (size.height() + m_step - 1) / m_step);
    m_out = PictureAllocation::make(kept, format);
    // Sized for the whole source width, since the reader decodes a full row before it is sampled.
    const qsizetype rowBytes = format == QImage::Format_Mono       ? (qsizetype(m_width) + 7) / 8
                               : format == QImage::Format_Indexed8 ? qsizetype(m_width)
                                                                   : qsizetype(m_width) * 4;
    if (m_step > 1 && !m_out.isNull())
        m_row.resize(size_t(rowBytes));
}

void ReducedPicture::fill(uint value)
{
    m_fill = value;
    // Rows never written, such as those missing from a cut-off file, keep this value in the
    // result.
    m_out.fill(value);
}

uchar *ReducedPicture::row(int y)
{
    if (m_step == 1)
        return m_out.scanLine(y);
    switch (m_format) {
    case QImage::Format_Mono:
        // Any nonzero fill counts as a set bit for every pixel.
        std::fill(m_row.begin(), m_row.end(), uchar(m_fill ? 0xff : 0));
        break;
    case QImage::Format_Indexed8:
        std::fill(m_row.begin(), m_row.end(), uchar(m_fill));
        break;
    default: {
        auto *pixels = reinterpret_cast<quint32 *>(m_row.data());
        std::fill_n(pixels, m_width, quint32(m_fill));
        break;
    }
    }
    return m_row.data();
}

void ReducedPicture::done(int y)
{
    // With step 1 the row was written in place. Other rows are simply dropped, and the scratch row
    // is refilled by the next row() call.
    if (m_step == 1 || y % m_step != 0 || y / m_step >= m_out.height())
        return;
    uchar *out = m_out.scanLine(y / m_step);
    const int width = m_out.width();
    switch (m_format) {
    case QImage::Format_Mono:
        // Cleared first because only the set bits are copied over.
        std::memset(out, 0, size_t((width + 7) / 8));
        for (int i = 0; i < width; ++i) {
            const int x = i * m_step;
            if (m_row[size_t(x >> 3)] & (0x80 >> (x & 7)))
                out[i >> 3] |= uchar(0x80 >> (i & 7));
        }
        break;
    case QImage::Format_Indexed8:
        for (int i = 0; i < width; ++i)
            out[i] = m_row[size_t(i) * size_t(m_step)];
        break;
    default: {
        const auto *from = reinterpret_cast<const quint32 *>(m_row.data());
        auto *to = reinterpret_cast<quint32 *>(out);
        for (int i = 0; i < width; ++i)
            to[i] = from[size_t(i) * size_t(m_step)];
        break;
    }
    }
}

QImage ReducedPicture::take(bool anyRow)
{
    if (!anyRow)
        return {};
    // Moving leaves m_out empty, so a second take() returns a null picture.
    return std::move(m_out);
}
