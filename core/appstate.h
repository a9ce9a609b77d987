#pragma once

#include "settingsdata.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The main program's state: one object, made in main() and handed by reference to whoever
// needs it.
struct AppState {
    QString windowsDir;     // no trailing separator
    QString appDir;         // always ends in a separator
    quint8 listMode = 1;    // the list List1 shows: 0 static, 1 slideshow, 2 movie
    quint8 appliedMode = 1; // the mode put on the desktop last
    QStringList staticList;
    QStringList slideList;
    QStringList movieList;
    qint16 lastStaticIndex = 0;
    qint32 movieBackColor = 0;
    bool viewerFromFileList = true;
    qint16 viewerIndex = 0;
    bool pictureModified = false;

    QStringList &list(int mode)
    {
        return mode == 0 ? staticList : mode == 2 ? movieList : slideList;
    }

    // The part of the settings file that is state rather than a control's value.
    void takeSettings(const SettingsData &s)
    {
        staticList = s.staticList;
        slideList = s.slideList;
        movieList = s.movieList;
        listMode = s.listMode;
        appliedMode = s.appliedMode;
        lastStaticIndex = s.lastStaticIndex;
        movieBackColor = s.movieBackColor;
    }
    void giveSettings(SettingsData &s) const
    {
        s.staticList = staticList;
        s.slideList = slideList;
        s.movieList = movieList;
        s.listMode = listMode;
        s.appliedMode = appliedMode;
        s.lastStaticIndex = lastStaticIndex;
        s.movieBackColor = movieBackColor;
    }
};
