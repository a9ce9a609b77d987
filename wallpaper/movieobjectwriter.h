#pragma once

#include "activepagesettings.h"

#include <QByteArray>
#include <QString>

// The objects that play a movie or the background music inside the active page.
class MovieObjectWriter
{
public:
    // A Flash player object for a Flash file, else a media player object; on the whole screen
    // (regionFlag 0) or in the active region (1).
    static QByteArray movieObject(const ActivePageSettings &settings, const QString &movie,
                                  qint32 backColor, int volume, int regionFlag);
    // A media player of size zero that plays the background music.
    static QByteArray musicObject(const ActivePageSettings &settings);

    // Only an exact "swf" or "SWF" at the end makes a Flash file.
    static bool isFlash(const QString &path);
};
