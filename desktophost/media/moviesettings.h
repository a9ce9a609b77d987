#pragma once

#include <QColor>
#include <QMap>
#include <QString>

namespace velisto::desktophost
{

// What a media player object of the page asks for, read from its PARAM values (names in any
// letter case, as the old control read them).
class MovieSettings
{
public:
    QString fileName;
    QColor backColour = Qt::black; // DisplayBackColor
    bool autoStart = true;
    int playCount = 0; // 0: play for ever
    bool autoRewind = true;
    double gain = 1.0; // linear, from Volume
    bool muted = false;
    bool showControls = false; // tracker and the play controls
    bool windowless = false;

    static MovieSettings fromParams(const QMap<QString, QString> &params);

    // Volume in hundredths of a decibel (0 is full, -10000 the quietest) as a linear gain.
    static double gainOfVolume(int hundredthsOfDecibel);

    // A colour number red + 256 * green + 65536 * blue; with the top bit set, a system colour.
    // Text that is no such number gives `fallback`.
    static QColor colourOfNumber(const QString &text, const QColor &fallback);
};

} // namespace velisto::desktophost
