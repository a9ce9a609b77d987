#pragma once

#include "jpegoptions.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// JPEG encoding through libjpeg-turbo, with the program's quality, smoothing and DCT settings.
class JpegWriter
{
public:
    static QByteArray encode(const QImage &image, const JpegOptions &options);
    // Written atomically; false when the picture is empty or the file cannot be written.
    static bool write(const QImage &image, const QString &path, const JpegOptions &options);
};
