#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Makes one file's thumbnail: from the photo's own Exif preview when that is large enough, else
// decoded straight at a reduced size (JPEG scales by an eighth, a quarter or a half while it
// decodes). The program runs it in the decoder process (ThumbnailLoader asks DecoderClient).
class ThumbnailMaker
{
public:
    struct Result {
        bool ok = false;
        QImage image;      // at most the pixels asked for on its longer side, aspect kept
        QSize pictureSize; // the picture's own size, as shown (Exif orientation applied)
        bool fromExif = false;
    };

    // A thumbnail at most `pixels` on its longer side; a smaller picture is kept as it is.
    static Result make(const QString &path, int pixels);

    // The files the program takes for pictures, by their extension in any case (as the file
    // list's icons tell kinds apart).
    static bool isPicture(const QString &path);
};
