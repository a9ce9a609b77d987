#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Reads a picture by its content, whatever its name says, telling a missing file apart from a
// file that is no picture and from one larger than PictureLimit allows. Large pictures can be
// decoded straight at a smaller size.
class PictureLoader
{
public:
    enum class Status { Ok, Missing, NotAPicture, TooLarge };
    struct Result {
        Status status = Status::Missing;
        QImage image;      // possibly smaller than the picture when a limit was given
        QSize pictureSize; // the picture's own size (also when it is too large)
    };

    // limit: the largest size worth decoding (aspect kept); invalid for the full picture.
    static Result load(const QString &path, QSize limit = QSize());
};
