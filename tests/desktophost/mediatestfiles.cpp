/*
 * Builds small media files for tests by running GStreamer pipeline descriptions whose FILE
 * placeholder becomes the output path. make() picks a description by file name, either from
 * formats() or a fixed solid-colour one, and hands it to makeWith(). makeWith() reuses a non-empty
 * file already there; otherwise it runs the pipeline to end of stream into a .part file and
 * renames that. MIDI takes its own path through makeMidi(), which writes the bytes directly.
 */
#include "mediatestfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gst/gst.h>

namespace
{

// 160x120, 25 frames a second (a rate MPEG-2 takes), 1 s: small and quick to make, long enough
// to be seen playing.
#define MOVIE                                                                                      \
    "videotestsrc num-buffers=25 pattern=smpte ! "                                                 \
    "video/x-raw,format=I420,width=160,height=120,framerate=25/1 ! "
// 21 buffers of 1050 samples make 22050 samples, one second at 22050 Hz, the same length as the
// movie's 25 frames at 25 a second.
#define SOUND "audiotestsrc num-buffers=21 samplesperbuffer=1050 ! audio/x-raw,rate=22050 ! "

} // namespace

const QList<MediaTestFiles::Format> &MediaTestFiles::formats()
{
    // Built once on the first call. The mp4 entry runs two branches into one muxer named m.
    // music.mid has no pipeline because make() sends it to makeMidi() before this list is
    // searched.
    static const QList<Format> list = {
        {"movie.avi", true, MOVIE "avenc_mpeg4 ! avimux ! filesink location=FILE"},
        {"movie.mpg", true, MOVIE "mpeg2enc ! mpegvideoparse ! mpegpsmux ! filesink location=FILE"},
        {"movie.wmv", true, MOVIE "avenc_wmv2 ! asfmux ! filesink location=FILE"},
        {"movie.mp4", true,
         MOVIE "x264enc ! h264parse ! mp4mux name=m ! filesink location=FILE " SOUND
               "audioconvert ! avenc_aac ! m."},
        {"movie.webm", true, MOVIE "vp8enc deadline=1 ! webmmux ! filesink location=FILE"},
        {"movie.mov", true, MOVIE "x264enc ! h264parse ! qtmux ! filesink location=FILE"},
        {"music.mp3", false, SOUND "audioconvert ! lamemp3enc ! filesink location=FILE"},
        {"music.wav", false, SOUND "wavenc ! filesink location=FILE"},
        {"music.mid", false, nullptr},
    };
    return list;
}

QString MediaTestFiles::makeWith(const QString &folder, const QString &name,
                                 const QString &pipeline)
{
    const QString path = QDir(folder).filePath(name);
    // A non-empty file left by an earlier run is returned as it is, so each file is encoded once
    // per folder.
    if (QFileInfo(path).size() > 0)
        return path;
    gst_init(nullptr, nullptr);
    // Made under a name of its own and renamed when whole: a file cut short (an encoder slower
    // than the wait on a loaded machine) is never taken for a finished one by the next run.
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    QString description = pipeline;
    // Every FILE becomes the quoted .part path, so a folder with spaces stays one property value.
    description.replace(QLatin1String("FILE"), QLatin1Char('"') + part + QLatin1Char('"'));
    GError *error = nullptr;
    GstElement *p = gst_parse_launch(description.toUtf8().constData(), &error);
    if (!p) {
        g_clear_error(&error);
        return {};
    }
    gst_element_set_state(p, GST_STATE_PLAYING);
    GstBus *bus = gst_element_get_bus(p);
    // Blocks for up to 300 s for an end-of-stream or error message; a timeout gives null and fails
    // like an error.
    GstMessage *m = gst_bus_timed_pop_filtered(bus, 300 * GST_SECOND,
                                               GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ok = m && GST_MESSAGE_TYPE(m) == GST_MESSAGE_EOS;
    if (m)
        gst_message_unref(m);
    gst_object_unref(bus);
    // The pipeline goes to the NULL state before its last reference is dropped, as GStreamer
    // requires of elements being freed.
    gst_element_set_state(p, GST_STATE_NULL);
    gst_object_unref(p);
    g_clear_error(&error);
    // Success needs end of stream, a non-empty part file and a working rename; anything else
    // deletes the part and returns an empty path.
    if (!ok || QFileInfo(part).size() == 0 || !QFile::rename(part, path)) {
        QFile::remove(part);
        return {};
    }
    return path;
}

QString MediaTestFiles::make(const QString &folder, const QString &name)
{
    if (name == QLatin1String("music.mid"))
        return makeMidi(folder);
    // 75 frames at 25 a second give the 3 s the header promises.
    if (name == QLatin1String("solid.mp4"))
        return makeWith(folder, name,
                        QStringLiteral("videotestsrc num-buffers=75 pattern=solid-color "
                                       "foreground-color=0xff00ff00 ! "
                                       "video/x-raw,width=160,height=120,framerate=25/1 ! "
                                       "x264enc ! h264parse ! mp4mux ! filesink location=FILE"));
    for (const Format &f : formats())
        if (name == QLatin1String(f.name))
            return makeWith(folder, name, QString::fromLatin1(f.make));
    return {};
}

QString MediaTestFiles::makeMidi(const QString &folder)
{
    // Format 0, one track, 96 ticks a quarter note: four notes, then the end of the track.
    QByteArray track;
    for (const char note : {60, 64, 67, 72}) {
        track += QByteArray::fromRawData("\x00\x90", 2) + char(note) + char(100);
        track += QByteArray::fromRawData("\x60\x80", 2) + char(note) + char(0);
    }
    track += QByteArray::fromRawData("\x00\xff\x2f\x00", 4);
    QByteArray bytes("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60", 14);
    bytes += "MTrk";
    // The track length is written as four bytes, most significant first; each char() keeps only
    // the low byte of its shift.
    const quint32 n = quint32(track.size());
    bytes += char(n >> 24);
    bytes += char(n >> 16);
    bytes += char(n >> 8);
    bytes += char(n);
    bytes += track;
    const QString path = QDir(folder).filePath(QStringLiteral("music.mid"));
    QFile f(path);
    // Unlike makeWith(), this overwrites any existing file on every call; a failed open or short
    // write returns an empty path.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return {};
    return path;
}
