/*
 * Reads a media player object's PARAM map into MovieSettings. Each value is looked up by name in
 * any letter case and trimmed. Absent or unparsable values keep the field defaults, the volume
 * becomes a linear gain and the back colour a QColor.
 */
#include "moviesettings.h"

#include <QtMath>

#include <algorithm>

namespace velisto::desktophost
{

namespace
{

// Scans every entry because QMap lookup is case-sensitive; of two keys differing only in case, the
// first in map order wins. A missing name gives an empty string, which each caller turns into its
// default.
QString valueOf(const QMap<QString, QString> &params, const char *name)
{
    const QString wanted = QString::fromLatin1(name);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        if (it.key().compare(wanted, Qt::CaseInsensitive) == 0)
            return it.value().trimmed();
    return {};
}

// The control's booleans are -1 and 0; "true" and "false" were taken as well.
bool flagOf(const QString &text, bool fallback)
{
    if (text == QLatin1String("0") ||
        text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    if (text == QLatin1String("-1") || text == QLatin1String("1") ||
        text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    return fallback;
}

} // namespace

MovieSettings MovieSettings::fromParams(const QMap<QString, QString> &params)
{
    MovieSettings s;
    s.fileName = valueOf(params, "Filename");
    s.backColour = colourOfNumber(valueOf(params, "DisplayBackColor"), Qt::black);
    s.autoStart = flagOf(valueOf(params, "AutoStart"), true);
    s.autoRewind = flagOf(valueOf(params, "AutoRewind"), true);
    bool ok = false;
    const int count = valueOf(params, "PlayCount").toInt(&ok);
    // "3" gives 3; "0", "-2" or "x" all give 0, which means play for ever.
    s.playCount = ok && count > 0 ? count : 0;
    const QString volume = valueOf(params, "Volume");
    const int hundredths = volume.toInt(&ok);
    s.gain = ok ? gainOfVolume(hundredths) : 1.0;
    s.muted = flagOf(valueOf(params, "Mute"), false);
    s.showControls = flagOf(valueOf(params, "ShowTracker"), false);
    s.windowless = flagOf(valueOf(params, "WindowlessVideo"), false);
    return s;
}

double MovieSettings::gainOfVolume(int hundredthsOfDecibel)
{
    // Positive values clamp to 0, so the gain never exceeds 1: -2000 gives 10^-1 = 0.1, -10000
    // gives 0.00001.
    const int db100 = std::clamp(hundredthsOfDecibel, -10000, 0);
    return qPow(10.0, db100 / 2000.0);
}

QColor MovieSettings::colourOfNumber(const QString &text, const QColor &fallback)
{
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    // Both the signed and unsigned 32-bit spans pass; a negative number sets the top bit once
    // cast, so -2147483633 becomes 0x8000000F, the system colour with low byte 15.
    if (!ok || n > 0xffffffffLL || n < -0x80000000LL)
        return fallback;
    const quint32 v = quint32(n);
    if (v & 0x80000000u) {
        // The system colours the program can write, in their usual look.
        switch (v & 0xff) {
        case 0:
        case 4:
        case 15:
            return QColor(0xc0, 0xc0, 0xc0);
        case 5:
            return Qt::white;
        default:
            return Qt::black;
        }
    }
    // The low byte is red: 255 gives pure red, 65280 pure green.
    return QColor(int(v & 0xff), int((v >> 8) & 0xff), int((v >> 16) & 0xff));
}

} // namespace velisto::desktophost
