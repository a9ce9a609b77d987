#pragma once

#include <QString>

// Where a batch job writes the copy of a source: next to it, the source's name without its last
// three characters, then the job's tag ("NEW1", "NEW2", "NEW3"), then ".jpg". a.bmp gives
// a.NEW1.jpg and a.jpeg gives a.jNEW1.jpg.
class BatchTarget
{
public:
    // A name whose extension is shorter than three characters, or that has none, keeps its
    // whole name and gains "." + tag + ".jpg": cutting it would leave the source's folder or
    // give two sources one target.
    static QString path(const QString &source, const QString &tag);
};
