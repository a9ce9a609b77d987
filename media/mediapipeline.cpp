#include "mediapipeline.h"

#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <gst/gst.h>
#include <gst/video/video.h>
#include <gst/video/videooverlay.h>

namespace velisto::media
{

namespace
{

// playbin's flags (GstPlayFlags): pictures, sound, software volume, and no converters of its own
// in front of the video sink (ours brings what it needs).
constexpr guint PlayVideo = 0x1;
constexpr guint PlayAudio = 0x2;
constexpr guint PlaySoftVolume = 0x10;
constexpr guint PlayNativeVideo = 0x40;

QString fromGChar(const gchar *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

} // namespace

bool MediaPipeline::available()
{
    static const bool ready = gst_init_check(nullptr, nullptr, nullptr);
    return ready;
}

MediaPipeline::MediaPipeline(QObject *parent) : QObject(parent)
{
}

MediaPipeline::~MediaPipeline()
{
    if (m_playbin) {
        // Stops the streaming threads before anything they use goes.
        gst_element_set_state(m_playbin, GST_STATE_NULL);
        GstBus *bus = gst_element_get_bus(m_playbin);
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
        gst_object_unref(m_playbin);
    }
    QMutexLocker lock(&m_queueLock);
    for (GstMessage *m : m_queue)
        gst_message_unref(m);
    m_queue.clear();
}

GstElement *MediaPipeline::makeVideoSink(unsigned long window)
{
    // xvimagesink scales in the X server; without the XVideo extension ximagesink draws the
    // frames at their size, so they are scaled to the window here.
    GstElement *bin = gst_bin_new("videoout");
    GstElement *convert = gst_element_factory_make("videoconvert", nullptr);
    GstElement *sink = gst_element_factory_make("xvimagesink", nullptr);
    if (sink) {
        gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(sink), window);
        if (gst_element_set_state(sink, GST_STATE_READY) == GST_STATE_CHANGE_FAILURE) {
            gst_element_set_state(sink, GST_STATE_NULL);
            gst_object_unref(sink);
            sink = nullptr;
        } else {
            g_object_set(sink, "draw-borders", FALSE, nullptr);
        }
    }
    GstElement *first = convert;
    if (sink) {
        gst_bin_add_many(GST_BIN(bin), convert, sink, nullptr);
        gst_element_link(convert, sink);
    } else {
        sink = gst_element_factory_make("ximagesink", nullptr);
        GstElement *scale = gst_element_factory_make("videoscale", nullptr);
        m_scaleCaps = gst_element_factory_make("capsfilter", nullptr);
        if (!sink || !scale || !m_scaleCaps || !convert) {
            for (GstElement *e : {sink, scale, m_scaleCaps, convert})
                if (e)
                    gst_object_unref(e);
            gst_object_unref(bin);
            m_scaleCaps = nullptr;
            return nullptr;
        }
        gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(sink), window);
        // Our window keeps the movie's shape, so the scaled frame fills it without borders.
        g_object_set(scale, "add-borders", FALSE, nullptr);
        // Scaled while still YUV (fewer bytes), converted for the X server last.
        gst_bin_add_many(GST_BIN(bin), scale, m_scaleCaps, convert, sink, nullptr);
        gst_element_link_many(scale, m_scaleCaps, convert, sink, nullptr);
        first = scale;
    }
    GstPad *pad = gst_element_get_static_pad(first, "sink");
    gst_element_add_pad(bin, gst_ghost_pad_new("sink", pad));
    gst_object_unref(pad);
    gchar *name = gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(gst_element_get_factory(sink)));
    m_sinkName = fromGChar(name);
    return bin;
}

void MediaPipeline::open(const QString &path, unsigned long window)
{
    if (m_playbin || !available())
        return fail(QStringLiteral("no player"));
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("missing file"));
    m_playbin = gst_element_factory_make("playbin", nullptr);
    if (!m_playbin)
        return fail(QStringLiteral("no playbin"));
    gst_object_ref_sink(m_playbin);

    gchar *uri = gst_filename_to_uri(QFile::encodeName(path).constData(), nullptr);
    g_object_set(m_playbin, "uri", uri, nullptr);
    g_free(uri);
    if (window) {
        GstElement *sink = makeVideoSink(window);
        if (!sink)
            return fail(QStringLiteral("no video sink"));
        g_object_set(m_playbin, "video-sink", sink, "flags",
                     PlayVideo | PlayAudio | PlaySoftVolume | PlayNativeVideo, nullptr);
    } else {
        g_object_set(m_playbin, "video-sink", gst_element_factory_make("fakesink", nullptr),
                     "flags", PlayAudio | PlaySoftVolume, nullptr);
    }

    GstBus *bus = gst_element_get_bus(m_playbin);
    gst_bus_set_sync_handler(
        bus,
        [](GstBus *, GstMessage *message, gpointer self) {
            static_cast<MediaPipeline *>(self)->relay(message);
            return GST_BUS_DROP;
        },
        this, nullptr);
    gst_object_unref(bus);
    setState(State::Starting);
    applyWanted();
}

void MediaPipeline::setGain(double gain)
{
    if (m_playbin)
        g_object_set(m_playbin, "volume", qBound(0.0, gain, 1.0), nullptr);
}

double MediaPipeline::gain() const
{
    gdouble volume = 0;
    if (m_playbin)
        g_object_get(m_playbin, "volume", &volume, nullptr);
    return volume;
}

void MediaPipeline::setMuted(bool muted)
{
    if (m_playbin)
        g_object_set(m_playbin, "mute", gboolean(muted), nullptr);
}

void MediaPipeline::setPlayCount(int count, bool rewind)
{
    m_playCount = qMax(0, count);
    m_rewind = rewind;
}

void MediaPipeline::setOutputSize(QSize size)
{
    if (!m_scaleCaps || size == m_outputSize || size.isEmpty())
        return;
    m_outputSize = size;
    GstCaps *caps =
        gst_caps_new_simple("video/x-raw", "width", G_TYPE_INT, size.width(), "height", G_TYPE_INT,
                            size.height(), "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr);
    g_object_set(m_scaleCaps, "caps", caps, nullptr);
    gst_caps_unref(caps);
}

void MediaPipeline::play()
{
    m_wantPlay = true;
    if (m_state == State::Ended) {
        m_played = 0;
        setState(State::Paused);
        seek(0);
    }
    applyWanted();
}

void MediaPipeline::pause()
{
    m_wantPlay = false;
    applyWanted();
}

void MediaPipeline::setHeld(bool held)
{
    m_held = held;
    applyWanted();
}

void MediaPipeline::seek(qint64 milliseconds)
{
    if (!m_playbin || m_state == State::Failed)
        return;
    gst_element_seek_simple(m_playbin, GST_FORMAT_TIME,
                            GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                            qMax<qint64>(0, milliseconds) * GST_MSECOND);
}

void MediaPipeline::expose()
{
    if (!m_playbin)
        return;
    GstElement *sink = gst_bin_get_by_interface(GST_BIN(m_playbin), GST_TYPE_VIDEO_OVERLAY);
    if (sink) {
        gst_video_overlay_expose(GST_VIDEO_OVERLAY(sink));
        gst_object_unref(sink);
    }
}

qint64 MediaPipeline::position() const
{
    gint64 at = 0;
    if (m_playbin && gst_element_query_position(m_playbin, GST_FORMAT_TIME, &at))
        return at / GST_MSECOND;
    return 0;
}

qint64 MediaPipeline::duration() const
{
    gint64 length = 0;
    if (m_playbin && gst_element_query_duration(m_playbin, GST_FORMAT_TIME, &length))
        return length / GST_MSECOND;
    return 0;
}

void MediaPipeline::applyWanted()
{
    if (!m_playbin || m_state == State::Failed)
        return;
    const bool run = m_wantPlay && !m_held && m_state != State::Ended;
    if (gst_element_set_state(m_playbin, run ? GST_STATE_PLAYING : GST_STATE_PAUSED) ==
        GST_STATE_CHANGE_FAILURE)
        fail(QStringLiteral("cannot start"));
}

void MediaPipeline::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

void MediaPipeline::fail(const QString &text)
{
    if (m_state == State::Failed)
        return;
    m_error = text;
    if (m_playbin)
        gst_element_set_state(m_playbin, GST_STATE_NULL);
    setState(State::Failed);
}

void MediaPipeline::relay(GstMessage *message)
{
    // Called on streaming threads: only queue, the owner's thread handles it.
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
    case GST_MESSAGE_ERROR:
    case GST_MESSAGE_ASYNC_DONE:
    case GST_MESSAGE_QOS:
        break;
    case GST_MESSAGE_STATE_CHANGED:
        if (GST_MESSAGE_SRC(message) != GST_OBJECT(m_playbin))
            return;
        break;
    default:
        return;
    }
    bool post = false;
    {
        QMutexLocker lock(&m_queueLock);
        m_queue.push_back(gst_message_ref(message));
        post = !m_drainPosted;
        m_drainPosted = true;
    }
    if (post)
        QMetaObject::invokeMethod(this, &MediaPipeline::drainBus, Qt::QueuedConnection);
}

void MediaPipeline::drainBus()
{
    for (;;) {
        GstMessage *message = nullptr;
        {
            QMutexLocker lock(&m_queueLock);
            if (m_queue.empty()) {
                m_drainPosted = false;
                return;
            }
            message = m_queue.front();
            m_queue.pop_front();
        }
        handle(message);
        gst_message_unref(message);
    }
}

void MediaPipeline::handle(GstMessage *message)
{
    if (m_state == State::Failed)
        return;
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR: {
        GError *error = nullptr;
        gchar *debug = nullptr;
        gst_message_parse_error(message, &error, &debug);
        const QString text = error ? fromGChar(error->message) : QStringLiteral("error");
        g_clear_error(&error);
        g_free(debug);
        fail(text);
        break;
    }
    case GST_MESSAGE_EOS:
        ++m_played;
        if (m_playCount == 0 || m_played < m_playCount) {
            seek(0);
        } else {
            setState(State::Ended);
            gst_element_set_state(m_playbin, GST_STATE_PAUSED);
            if (m_rewind)
                seek(0);
        }
        break;
    case GST_MESSAGE_ASYNC_DONE:
        readVideoSize();
        break;
    case GST_MESSAGE_QOS: {
        GstFormat format;
        guint64 processed = 0, dropped = 0;
        gst_message_parse_qos_stats(message, &format, &processed, &dropped);
        if (format == GST_FORMAT_BUFFERS && dropped != guint64(-1))
            m_dropped = qMax<quint64>(m_dropped, dropped);
        break;
    }
    case GST_MESSAGE_STATE_CHANGED: {
        GstState old, now, pending;
        gst_message_parse_state_changed(message, &old, &now, &pending);
        if (m_state == State::Ended)
            break;
        if (now == GST_STATE_PLAYING)
            setState(State::Playing);
        else if (now == GST_STATE_PAUSED && old == GST_STATE_PLAYING)
            setState(State::Paused);
        else if (now == GST_STATE_PAUSED && !(m_wantPlay && !m_held))
            setState(State::Paused);
        break;
    }
    default:
        break;
    }
}

void MediaPipeline::readVideoSize()
{
    GstPad *pad = nullptr;
    g_signal_emit_by_name(m_playbin, "get-video-pad", 0, &pad);
    QSize size;
    if (pad) {
        if (GstCaps *caps = gst_pad_get_current_caps(pad)) {
            GstVideoInfo info;
            if (gst_video_info_from_caps(&info, caps) && info.width > 0 && info.height > 0) {
                // The display size: pixels that are not square widen or narrow the picture.
                const int parN = info.par_n > 0 ? info.par_n : 1;
                const int parD = info.par_d > 0 ? info.par_d : 1;
                size = QSize(int(qint64(info.width) * parN / parD), info.height);
            }
            gst_caps_unref(caps);
        }
        gst_object_unref(pad);
    }
    if (size != m_videoSize) {
        m_videoSize = size;
        Q_EMIT videoSizeChanged(size);
    }
}

} // namespace velisto::media
