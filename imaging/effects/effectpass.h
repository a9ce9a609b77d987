#pragma once

#include "rowbands.h"

#include <QImage>

namespace velisto
{

class ProgressSink;

// One run of an effect: the picture before it (as RGB32) and the result being written, with
// row pointers that the band threads may use at the same time.
class EffectPass
{
public:
    explicit EffectPass(const QImage &picture);

    // False for an empty picture or when the result could not be allocated; result() then
    // gives a null picture.
    bool ready() const { return !m_result.isNull(); }
    int width() const { return m_width; }
    int height() const { return m_height; }

    const QRgb *in(int y) const
    {
        return reinterpret_cast<const QRgb *>(m_inBits + qsizetype(y) * m_inStride);
    }
    // Pixels from one row of the picture before the effect to the next.
    qsizetype inRowPixels() const { return m_inStride / qsizetype(sizeof(QRgb)); }
    QRgb *out(int y) const
    {
        return reinterpret_cast<QRgb *>(m_outBits + qsizetype(y) * m_outStride);
    }

    // Runs work over all rows; the bar follows the effect's columns firstColumn..lastColumn.
    void run(ProgressSink *progress, int firstColumn, int lastColumn, const RowBands::Work &work);

    // Runs a row function over every row: each result from its pixel alone, over columns 0..W.
    using RowFn = void (*)(const QRgb *in, QRgb *out, int count);
    void eachPixel(ProgressSink *progress, RowFn row);

    // A whole effect of that kind: the result, or null as for ready().
    static QImage mapPixels(const QImage &picture, ProgressSink *progress, RowFn row);

    // Copies row y, or columns [first, end) of it, unchanged.
    void keepRow(int y) const;
    void keepColumns(int y, int first, int end) const;

    QImage result() const { return m_result; }

private:
    QImage m_before;
    QImage m_result;
    int m_width = 0;
    int m_height = 0;
    const uchar *m_inBits = nullptr;
    uchar *m_outBits = nullptr;
    qsizetype m_inStride = 0;
    qsizetype m_outStride = 0;
};

} // namespace velisto
