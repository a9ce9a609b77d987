/*
 * Turns a share of finished work into the column-by-column percentages of the effect's bar and
 * sends each new value to the sink, once per change.
 */
#include "progressmeter.h"

#include "progresssink.h"

#include <algorithm>

namespace velisto
{

ProgressMeter::ProgressMeter(ProgressSink *sink, int width, int firstColumn, int lastColumn)
    : m_sink(sink), m_width(width), m_first(firstColumn),
      m_columns(std::max<qint64>(0, qint64(lastColumn) - firstColumn + 1))
{
}

void ProgressMeter::advance(qint64 done, qint64 total)
{
    if (!m_sink || total <= 0)
        return;
    // done above total counts as total; with 201 columns, half the work covers 100 of them.
    const qint64 covered = std::min(done, total) * m_columns / total;
    for (; m_reported < covered; ++m_reported) {
        const int percent = percentAfterColumn(m_first + m_reported, m_width);
        if (percent != m_shown) {
            m_shown = percent;
            m_sink->showProgress(percent);
        }
    }
}

int ProgressMeter::percentAfterColumn(qint64 x, qint64 width)
{
    if (width <= 1)
        return 100;
    return int(std::clamp<qint64>(x * 100 / (width - 1), 0, 100));
}

} // namespace velisto
