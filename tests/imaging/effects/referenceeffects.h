#pragma once

#include <QImage>

#include <vector>

// The sixteen effects written out plainly, one pixel at a time, columns outer and rows inner,
// every grid effect from a captured grid: slow, but easy to check against the formulas. The
// fast code must agree with it on every picture.
class ReferenceEffects
{
public:
    // Effect n on picture; progress, when given, receives the bar's value after every column
    // of the effect's own loop.
    static QImage run(int n, const QImage &picture, quint64 seed = 0,
                      std::vector<int> *progress = nullptr);
};
