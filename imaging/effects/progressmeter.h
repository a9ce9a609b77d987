#pragma once

#include <QtGlobal>

namespace velisto
{

class ProgressSink;

// An effect's bar grows column by column: after column x of a picture W wide it shows
// (x * 100) \ (W - 1), clamped to 0..100, so it is full from column W - 1 on. The work may be
// done in any order; advance() turns the share done into the columns it stands for and reports
// each value those columns would have shown, skipping repeats.
class ProgressMeter
{
public:
    // The effect's own loop runs over columns firstColumn..lastColumn of a picture width wide.
    ProgressMeter(ProgressSink *sink, int width, int firstColumn, int lastColumn);

    // done out of total units of work are finished.
    void advance(qint64 done, qint64 total);

    // The bar after column x. A picture one pixel wide has nothing to divide by: its only
    // column is its last, so the bar is full.
    static int percentAfterColumn(qint64 x, qint64 width);

private:
    ProgressSink *m_sink;
    qint64 m_width;
    qint64 m_first;
    qint64 m_columns;
    qint64 m_reported = 0;
    int m_shown = -1;
};

} // namespace velisto
