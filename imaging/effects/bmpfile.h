#pragma once

#include <QImage>
#include <QString>

namespace velisto
{

// The negative's Invert.bmp, written and read back twice per run: 24-bit uncompressed BMP done
// directly, several times faster than the general image codecs on a large picture.
class BmpFile
{
public:
    // Writes a 24-bit bottom-up BMP through QSaveFile.
    static bool write(const QImage &picture, const QString &path);

    // Reads a BMP as RGB32; uncompressed 24- and 32-bit files directly, others through Qt's
    // reader. Null when the file cannot be read.
    static QImage read(const QString &path);

    // Reads an uncompressed 24- or 32-bit BMP of the picture's own size into the RGB32
    // picture's memory, saving a new picture. False, with the picture unchanged, when the file
    // is not one; false, partly read, on a read error.
    static bool readInto(const QString &path, QImage &picture);
};

} // namespace velisto
