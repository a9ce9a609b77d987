#pragma once

#include <QImage>
#include <QString>

// Reads a picture file for the static wallpaper. JPEG, the usual case and the large one, is
// decoded by libjpeg-turbo straight into blue-green-red rows, which is what the bitmap file
// holds; other formats go through PictureLoader (the decoder process for all but PNG and BMP).
// Blocks until the picture is read: not on a window's thread.
class WallpaperPicture
{
public:
    // Format_BGR888; null when the file is missing, is no picture, is cut short or claims more
    // pixels than PictureLimit allows.
    static QImage load(const QString &path);

private:
    static QImage loadJpeg(const uchar *data, qint64 size, bool *tryOtherReader);
};
