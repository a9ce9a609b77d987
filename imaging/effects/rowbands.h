#pragma once

#include <QtGlobal>

#include <functional>

namespace velisto
{

class ProgressMeter;

// Splits a picture's rows into bands and works them on every core. Only for work whose result
// does not depend on the order of the rows. The calling thread works bands too and is the only
// one that reports progress.
class RowBands
{
public:
    using Work = std::function<void(int firstRow, int endRow)>;

    // Runs work over rows [0, rows) of a picture rowPixels wide; meter (may be null) hears after
    // every band the calling thread finishes how many rows are done in all.
    static void run(int rows, int rowPixels, ProgressMeter *meter, const Work &work);

    // Threads used for a picture of this many pixels: one for small ones.
    static int threadsFor(qint64 pixels);
};

} // namespace velisto
