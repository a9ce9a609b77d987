#pragma once

#include <QByteArray>

// The small JPEG a camera stores inside a photo's Exif block (the second image file directory),
// found by walking the file's head: a photo's own preview costs a millisecond to decode where
// the photo costs a hundred.
class ExifThumbnail
{
public:
    // How much of a file's start to hand to find(): the Exif block is at most 64 KB and comes
    // right after the start of the file, perhaps behind a JFIF block.
    static constexpr qsizetype HeadBytes = 128 * 1024;

    // The embedded JPEG's bytes, or empty when the head holds none (or a broken one).
    static QByteArray find(const QByteArray &head);
};
