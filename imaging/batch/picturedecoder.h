#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

class PictureBuffers;

// Reads a picture for the batch jobs, by its content whatever its name says. JPEG files are
// decoded by libjpeg-turbo directly, at the smallest of its built-in scales that still covers
// the size asked for, so that shrinking a photo never decodes all of it. EXIF orientation is
// honoured as the preview does. Pictures larger than PictureLimit allows are refused by their
// header, before anything is decoded.
class PictureDecoder
{
public:
    enum class Status { Ok, Missing, NotAPicture, SizeRefused, NoMemory, TooLarge };
    struct Result {
        Status status = Status::Missing;
        QImage picture;    // RGB888 or RGB32, at the size asked for
        QSize pictureSize; // the picture's own size (after orientation; also when too large)
    };

    // sizeFor gives the wanted size for the picture's own size; without it, the own size. An
    // empty size from it ends the decoding with SizeRefused. With buffers, JPEG data is decoded
    // into memory taken from them.
    static Result decode(const QString &path, const std::function<QSize(QSize)> &sizeFor = {},
                         PictureBuffers *buffers = nullptr);
};
