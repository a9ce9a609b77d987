#pragma once

#include <QList>
#include <QSize>
#include <QString>

// Small real media files, made once per test program by GStreamer's own encoders: one of every
// format the wallpaper movie and music boxes take, and a few that are not media at all.
class MediaTestFiles
{
public:
    struct Format {
        const char *name; // file name, its extension the format's
        bool pictures;    // has a video stream
        const char *make; // gst-launch description; FILE is the output
    };

    static const QList<Format> &formats();
    // The size of every test movie's pictures.
    static QSize movieSize() { return QSize(160, 120); }

    // Makes `name` (one of formats(), or "solid.mp4": a movie of one colour, 3 s) in `folder`
    // unless it is there; returns its path, empty when the encoder failed.
    static QString make(const QString &folder, const QString &name);
    // A MIDI file of a few notes, written byte by byte.
    static QString makeMidi(const QString &folder);
    // Made with a given pipeline (FILE is the output).
    static QString makeWith(const QString &folder, const QString &name, const QString &pipeline);
};
