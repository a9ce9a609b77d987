#pragma once

#include "imaging/picturelimit.h"

#include <QImage>
#include <QImageIOHandler>
#include <QImageReader>
#include <QSize>

// The one way the readers here make a picture: refused, without allocating, when its size is
// beyond PictureLimit or beyond the allocation limit QImageReader sets for the process (the
// desktop host sets a small one).
class PictureAllocation
{
public:
    static bool allows(QSize size)
    {
        if (!PictureLimit::allows(size))
            return false;
        const int megabytes = QImageReader::allocationLimit();
        return megabytes <= 0 ||
               qint64(size.width()) * size.height() * 4 <= qint64(megabytes) * 1024 * 1024;
    }

    static QImage make(QSize size, QImage::Format format)
    {
        QImage image;
        if (!PictureLimit::allows(size) || !QImageIOHandler::allocateImage(size, format, &image))
            return {};
        return image;
    }
};
