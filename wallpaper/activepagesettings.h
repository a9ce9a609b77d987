#pragma once

#include "scheme.h"

#include "core/settingsdata.h"

#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

// What the active wallpaper page takes from the settings panel, as plain values so that the
// page can be written without widgets; they start at their first-run values. The lists, the
// movie background colour and the folders come from the application state.
struct ActivePageSettings {
    Scheme scheme = Scheme::None;
    QString screenQuietPic;
    QString movieBackMusic;                               // empty: no music
    int movieTrack = SettingsData::firstRun().movieTrack; // check box: 0 clear, 1 ticked, 2 grey

    // Slideshow
    int tranMethod = -1; // row of the transition list whose text is shown; -1 when none matches
    QString filterTime = SettingsData::firstRun().filterTime; // seconds, as typed
    QString delayTime = SettingsData::firstRun().delayTime;   // seconds, as typed
    int randomBegin = SettingsData::firstRun().randomBegin;   // check box value
    int stretchPic = SettingsData::firstRun().stretchPic;     // check box value

    // The active region inside the region picture, both in twips.
    QRectF region{720, 600, 855, 495};
    QSizeF regionPicture{2535, 1901};

    QSize screen{1024, 768}; // pixels
};
