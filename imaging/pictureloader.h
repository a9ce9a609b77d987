#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <atomic>

// Reads a picture by its content, whatever its name says, telling a missing file apart from a
// file that is no picture and from one larger than PictureLimit allows. Large pictures can be
// decoded straight at a smaller size. Only a regular file is a picture: a pipe or a device is
// never opened. JPEG, PNG and BMP are decoded here; every other file goes to the decoder process
// (DecoderClient), which bounds its memory and time.
class PictureLoader
{
public:
    enum class Status { Ok, Missing, NotAPicture, TooLarge };
    struct Result {
        Status status = Status::Missing;
        QImage image;      // possibly smaller than the picture when a limit was given
        QSize pictureSize; // the picture's own size (also when it is too large)
    };

    // limit: the largest size worth decoding (aspect kept); invalid for the full picture. Blocks
    // until the picture is read, or cancel is set. Not on a window's thread.
    static Result load(const QString &path, QSize limit = QSize(),
                       const std::atomic_bool *cancel = nullptr);

    // Decodes in this process whatever the file holds: the decoder process's own reading.
    static Result read(const QString &path, QSize limit = QSize());
    // From now on load() reads everything in this process (the decoder process calls it).
    static void decodeHere();

    // Whether load() decodes the file in this process: it starts as JPEG, PNG or BMP do.
    static bool readsHere(const QString &path);
};
