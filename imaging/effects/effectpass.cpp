/*
 * Sets up one effect run. The constructor keeps an RGB32 copy of the input, allocates a same-sized
 * result and caches both pictures' row pointers and strides, so band threads address rows without
 * calling into QImage. run drives RowBands over all rows with a ProgressMeter. eachPixel and
 * mapPixels serve effects whose pixels depend only on themselves.
 */
#include "effectpass.h"

#include "pictureallocator.h"
#include "progressmeter.h"

#include <algorithm>
#include <cstring>

namespace velisto
{

EffectPass::EffectPass(const QImage &picture)
    : m_before(picture.format() == QImage::Format_RGB32
                   ? picture
                   : picture.convertToFormat(QImage::Format_RGB32))
{
    // When conversion or allocation fails, width and height stay 0 and ready() is false.
    if (m_before.isNull())
        return;
    m_result = PictureAllocator::rgb32(m_before.width(), m_before.height());
    if (m_result.isNull())
        return;
    m_width = m_before.width();
    m_height = m_before.height();
    m_inBits = m_before.constBits();
    m_inStride = m_before.bytesPerLine();
    m_outBits = m_result.bits();
    m_outStride = m_result.bytesPerLine();
}

void EffectPass::run(ProgressSink *progress, int firstColumn, int lastColumn,
                     const RowBands::Work &work)
{
    ProgressMeter meter(progress, m_width, firstColumn, lastColumn);
    RowBands::run(m_height, m_width, &meter, work);
}

void EffectPass::eachPixel(ProgressSink *progress, RowFn row)
{
    run(progress, 0, m_width, [&](int first, int end) {
        for (int y = first; y < end; ++y)
            row(in(y), out(y), m_width);
    });
}

QImage EffectPass::mapPixels(const QImage &picture, ProgressSink *progress, RowFn row)
{
    EffectPass pass(picture);
    if (pass.ready())
        pass.eachPixel(progress, row);
    return pass.result();
}

void EffectPass::keepRow(int y) const
{
    keepColumns(y, 0, m_width);
}

void EffectPass::keepColumns(int y, int first, int end) const
{
    // Ranges are clamped to the row: keepColumns(y, 0, 2) on a 1-pixel-wide picture copies one
    // pixel, and an empty range copies nothing.
    first = std::max(first, 0);
    end = std::min(end, m_width);
    if (first < end)
        std::memcpy(out(y) + first, in(y) + first, size_t(end - first) * sizeof(QRgb));
}

} // namespace velisto
