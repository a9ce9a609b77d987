#pragma once

#include <QImage>
#include <QString>

// Binary PPM (P6) read and written directly: the general image readers go through per-pixel
// conversions that cost more than the effects themselves on a 24-megapixel picture.
class PpmFile
{
public:
    // A P6 file with any maximum value; null when the file is not one (error says why).
    static QImage read(const QString &path, QString *error);

    // 8-bit P6 through QSaveFile.
    static bool write(const QImage &picture, const QString &path, QString *error);
};
