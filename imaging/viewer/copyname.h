#pragma once

#include <QString>

// "当前文件另存为...": the copy takes the chosen name and the source's extension, even when the
// chosen name has one already (copy.jpg for a.jpg gives copy.jpg.jpg).
class CopyName
{
public:
    // A source whose file name holds no "." adds nothing to the chosen name.
    static QString target(const QString &chosen, const QString &source);
};
