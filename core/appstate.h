#pragma once

#include "listkind.h"
#include "settingsdata.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The main program's state: one object, made in main() and handed by reference to whoever
// needs it.
struct AppState {
    QString windowsDir; // no trailing separator
    QString appDir;     // always ends in a separator
    // Where the files the program keeps beside itself are written (set.ini, list files,
    // Invert.bmp): appDir, or the user's own folder when appDir is an installed one. Ends in a
    // separator.
    QString userDir;
    ListKind listMode = ListKind::Slideshow;    // the list List1 shows
    ListKind appliedMode = ListKind::Slideshow; // the list put on the desktop last
    QStringList staticList;
    QStringList slideList;
    QStringList movieList;
    qint16 lastStaticIndex = 0;
    qint32 movieBackColor = 0;
    bool viewerFromFileList = true;
    qint16 viewerIndex = 0;
    bool pictureModified = false;

    QStringList &list(ListKind kind)
    {
        return kind == ListKind::Static  ? staticList
               : kind == ListKind::Movie ? movieList
                                         : slideList;
    }

    // The part of the settings file that is state rather than a control's value.
    void takeSettings(const SettingsData &s)
    {
        forSettings([&](auto ours, auto theirs) { assign(this->*ours, s.*theirs); });
    }
    void giveSettings(SettingsData &s) const
    {
        forSettings([&](auto ours, auto theirs) { assign(s.*theirs, this->*ours); });
    }

private:
    // The file keeps a list's kind as its number.
    template <typename T, typename U> static void assign(T &to, const U &from)
    {
        to = static_cast<T>(from);
    }
    // Each such member with its member in the settings.
    template <typename F> static void forSettings(F &&f)
    {
        f(&AppState::staticList, &SettingsData::staticList);
        f(&AppState::slideList, &SettingsData::slideList);
        f(&AppState::movieList, &SettingsData::movieList);
        f(&AppState::listMode, &SettingsData::listMode);
        f(&AppState::appliedMode, &SettingsData::appliedMode);
        f(&AppState::lastStaticIndex, &SettingsData::lastStaticIndex);
        f(&AppState::movieBackColor, &SettingsData::movieBackColor);
    }
};
