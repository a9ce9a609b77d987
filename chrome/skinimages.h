#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// The pictures of the window skin, read from the "skin" folder of the program folder and kept
// once read. A missing picture is a null image and whatever would be drawn from it is left out.
class SkinImages
{
public:
    // The program folder that holds "skin/": the running program's own folder unless set.
    static void setFolder(const QString &folder);
    static QString folder();

    // The picture skin/<name>.png, e.g. "frame-active-title".
    static QImage image(const QString &name);
    // Cell index of a strip of equal cells laid left to right; null outside the strip.
    static QImage cell(const QString &strip, QSize cellSize, int index);
};
