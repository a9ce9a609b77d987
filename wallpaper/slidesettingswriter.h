#pragma once

#include "activepagesettings.h"

#include <QByteArray>
#include <QStringList>

// The slideshow's settings script, lumset.js: global variables that the slideshow package
// reads before its own script.
class SlideSettingsWriter
{
public:
    // regionFlag 1 puts the slideshow into the active region, 0 onto the whole screen.
    static QByteArray script(const ActivePageSettings &settings, const QStringList &slideList,
                             int regionFlag);

    // The number text of the two time fields, in its one plain form however it was typed. A
    // text that is no number would be script of its own, so it stands in as the field's reset
    // value.
    static QString filterTimeText(const QString &typed);
    static QString delayTimeMilliseconds(const QString &typed);
};
