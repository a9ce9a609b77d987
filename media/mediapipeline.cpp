#include "mediapipeline.h"

#include "pipelineworker.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>
#include <gst/video/videooverlay.h>

#include <utility>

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

// A pipeline drawing into a window stops before the window goes, unless it is stuck.
constexpr int WindowStopWaitMs = 2000;
// The pipelines still stopping when the program ends get this long.
constexpr int ExitWaitMs = 2000;

MediaPipeline::Failure failureOf(const GError *error)
{
    if (!error)
        return MediaPipeline::Failure::Other;
    if (error->domain == GST_RESOURCE_ERROR)
        return error->code == GST_RESOURCE_ERROR_NOT_FOUND ? MediaPipeline::Failure::MissingFile
                                                           : MediaPipeline::Failure::Unreadable;
    if (error->domain == GST_CORE_ERROR && error->code == GST_CORE_ERROR_MISSING_PLUGIN)
        return MediaPipeline::Failure::NoDecoder;
    if (error->domain == GST_STREAM_ERROR) {
        switch (error->code) {
        case GST_STREAM_ERROR_CODEC_NOT_FOUND:
            return MediaPipeline::Failure::NoDecoder;
        case GST_STREAM_ERROR_TYPE_NOT_FOUND:
        case GST_STREAM_ERROR_WRONG_TYPE:
        case GST_STREAM_ERROR_DEMUX:
        case GST_STREAM_ERROR_FORMAT:
        case GST_STREAM_ERROR_DECODE:
            return MediaPipeline::Failure::NotAMovie;
        default:
            break;
        }
    }
    return MediaPipeline::Failure::Other;
}

QString fromGChar(const gchar *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

QByteArray klassOf(GstElementFactory *factory)
{
    return QByteArray(gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS));
}

// Sources of the network, and demuxers of playlists and adaptive streams, which fetch whatever
// the playlist names: no local file needs one.
bool reachesNetwork(GstElementFactory *factory)
{
    const QByteArray klass = klassOf(factory);
    return klass.contains("Network") || klass.contains("Adaptive");
}

// Autoplugging never picks a factory without a rank: a playlist then finds no demuxer at all.
void keepLocal()
{
    GList *features = gst_registry_get_feature_list(gst_registry_get(), GST_TYPE_ELEMENT_FACTORY);
    for (GList *l = features; l; l = l->next) {
        auto *factory = GST_ELEMENT_FACTORY(l->data);
        if (reachesNetwork(factory))
            gst_plugin_feature_set_rank(GST_PLUGIN_FEATURE(factory), GST_RANK_NONE);
    }
    gst_plugin_feature_list_free(features);
}

// The X video sinks open and close their X connections in their state changes; two pipelines
// doing that at once on their workers corrupted the heap. Their state changes take turns.
QMutex &xSinksLock()
{
    static QMutex lock;
    return lock;
}

void waitAtExit()
{
    PipelineWorker::waitForAll(ExitWaitMs);
}

} // namespace

// What the owner, the worker and GStreamer's threads share. The owner's pointer goes when the
// owner does; the rest lives as long as a task or a callback may still use it.
struct MediaPipeline::Shared : std::enable_shared_from_this<Shared> {
    QString path;
    Output output = Output::Sound;
    bool refuseStill = false;
    std::shared_ptr<PipelineWorker> worker;
    GstElement *top = nullptr; // set on the worker before any message; never changes after

    QMutex lock;
    MediaPipeline *owner = nullptr;
    GstElement *playbin = nullptr; // until stopped
    GstElement *scaleCaps = nullptr;
    QImage frame;
    bool framePosted = false;

    // Runs f on the owner's thread, if the owner is still there.
    template <typename F> void toOwner(F f)
    {
        QMutexLocker locked(&lock);
        if (!owner)
            return;
        MediaPipeline *o = owner;
        QMetaObject::invokeMethod(
            o, [o, f = std::move(f)]() mutable { f(o); }, Qt::QueuedConnection);
    }

    // A reference for a quick query, or null.
    GstElement *pipeline()
    {
        QMutexLocker locked(&lock);
        return playbin ? GST_ELEMENT(gst_object_ref(playbin)) : nullptr;
    }

    // On the worker from here on.
    void build(unsigned long window);
    GstElement *makeWindowSink(unsigned long window, QString *name);
    GstElement *makeFrameSink();
    void setState(GstState state);
    void forward(GstMessage *message);
    void stop();

    // On GStreamer's threads.
    static GstBusSyncReply onBusMessage(GstBus *, GstMessage *message, gpointer data);
    static void onElementAdded(GstBin *, GstBin *, GstElement *element, gpointer data);
    static void onTypeFound(GstElement *typefind, guint, GstCaps *caps, gpointer data);
    static GstFlowReturn onSample(GstAppSink *sink, gpointer data);
};

bool MediaPipeline::available()
{
    static const bool ready = [] {
        if (!gst_init_check(nullptr, nullptr, nullptr))
            return false;
        keepLocal();
        qAddPostRoutine(waitAtExit);
        return true;
    }();
    return ready;
}

MediaPipeline::MediaPipeline(QObject *parent) : QObject(parent)
{
}

MediaPipeline::~MediaPipeline()
{
    if (!m_shared)
        return;
    {
        QMutexLocker locked(&m_shared->lock);
        m_shared->owner = nullptr;
    }
    auto stopped = std::make_shared<QSemaphore>();
    m_worker->finish([s = m_shared, stopped] {
        s->stop();
        stopped->release();
    });
    // The window is the caller's and goes after this: the sink must be done with it.
    if (m_output == Output::Window)
        stopped->tryAcquire(1, WindowStopWaitMs);
}

void MediaPipeline::open(const QString &path, unsigned long window)
{
    start(path, window ? Output::Window : Output::Sound, window);
}

void MediaPipeline::openFrames(const QString &path)
{
    start(path, Output::Frames, 0);
}

void MediaPipeline::start(const QString &path, Output output, unsigned long window)
{
    if (m_shared)
        return fail(QStringLiteral("no player"), Failure::NoPlayer);
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("missing file"), Failure::MissingFile);
    m_output = output;
    m_shared = std::make_shared<Shared>();
    // The one file the pipeline's source may read, as its URI names it.
    m_shared->path = QFileInfo(path).absoluteFilePath();
    m_shared->output = output;
    m_shared->refuseStill = m_refuseStill;
    m_shared->owner = this;
    m_worker = PipelineWorker::start();
    m_shared->worker = m_worker;
    m_worker->post([s = m_shared, window] { s->build(window); });
    setState(State::Starting);
    applyWanted();
}

void MediaPipeline::Shared::build(unsigned long window)
{
    auto refuse = [this](const char *why) {
        toOwner([text = QString::fromLatin1(why)](MediaPipeline *p) {
            p->fail(text, Failure::NoPlayer);
        });
    };
    // The first start reads GStreamer's registry, which can take seconds: here, not on the
    // owner's thread.
    if (!MediaPipeline::available())
        return refuse("no player");
    GstElement *bin = gst_element_factory_make("playbin", nullptr);
    if (!bin)
        return refuse("no playbin");
    gst_object_ref_sink(bin);
    top = bin;
    // Every element made anywhere inside, the demuxers' own sources included.
    g_signal_connect(bin, "deep-element-added", G_CALLBACK(onElementAdded), this);

    gchar *uri = gst_filename_to_uri(QFile::encodeName(path).constData(), nullptr);
    g_object_set(bin, "uri", uri, nullptr);
    g_free(uri);
    QString sinkName;
    GstElement *sink = nullptr;
    guint flags = PlayAudio | PlaySoftVolume;
    if (output == Output::Sound) {
        sink = gst_element_factory_make("fakesink", nullptr);
    } else {
        sink = output == Output::Window ? makeWindowSink(window, &sinkName) : makeFrameSink();
        flags |= PlayVideo | PlayNativeVideo;
        if (output == Output::Frames)
            sinkName = QStringLiteral("appsink");
    }
    if (!sink) {
        gst_object_unref(bin);
        top = nullptr;
        return refuse("no video sink");
    }
    g_object_set(bin, "video-sink", sink, "flags", flags, nullptr);

    GstBus *bus = gst_element_get_bus(bin);
    gst_bus_set_sync_handler(bus, &Shared::onBusMessage, this, nullptr);
    gst_object_unref(bus);
    {
        QMutexLocker locked(&lock);
        playbin = bin;
    }
    toOwner([sinkName](MediaPipeline *p) { p->m_sinkName = sinkName; });
}

GstElement *MediaPipeline::Shared::makeWindowSink(unsigned long window, QString *name)
{
    // xvimagesink scales in the X server; without the XVideo extension ximagesink draws the
    // frames at their size, so they are scaled to the window here.
    GstElement *bin = gst_bin_new("videoout");
    GstElement *convert = gst_element_factory_make("videoconvert", nullptr);
    QMutexLocker probe(&xSinksLock());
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
    probe.unlock();
    GstElement *first = convert;
    if (sink) {
        gst_bin_add_many(GST_BIN(bin), convert, sink, nullptr);
        gst_element_link(convert, sink);
    } else {
        sink = gst_element_factory_make("ximagesink", nullptr);
        GstElement *scale = gst_element_factory_make("videoscale", nullptr);
        GstElement *caps = gst_element_factory_make("capsfilter", nullptr);
        if (!sink || !scale || !caps || !convert) {
            for (GstElement *e : {sink, scale, caps, convert})
                if (e)
                    gst_object_unref(e);
            gst_object_unref(bin);
            return nullptr;
        }
        gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(sink), window);
        // Our window keeps the movie's shape, so the scaled frame fills it without borders.
        g_object_set(scale, "add-borders", FALSE, nullptr);
        // Scaled while still YUV (fewer bytes), converted for the X server last.
        gst_bin_add_many(GST_BIN(bin), scale, caps, convert, sink, nullptr);
        gst_element_link_many(scale, caps, convert, sink, nullptr);
        first = scale;
        QMutexLocker locked(&lock);
        scaleCaps = caps;
    }
    GstPad *pad = gst_element_get_static_pad(first, "sink");
    gst_element_add_pad(bin, gst_ghost_pad_new("sink", pad));
    gst_object_unref(pad);
    gchar *factory = gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(gst_element_get_factory(sink)));
    *name = fromGChar(factory);
    return bin;
}

GstElement *MediaPipeline::Shared::makeFrameSink()
{
    // Scaled while still YUV to the size shown, then converted to what QImage holds.
    GstElement *bin = gst_bin_new("frames");
    GstElement *scale = gst_element_factory_make("videoscale", nullptr);
    GstElement *caps = gst_element_factory_make("capsfilter", nullptr);
    GstElement *convert = gst_element_factory_make("videoconvert", nullptr);
    GstElement *sink = gst_element_factory_make("appsink", nullptr);
    if (!scale || !caps || !convert || !sink) {
        for (GstElement *e : {scale, caps, convert, sink})
            if (e)
                gst_object_unref(e);
        gst_object_unref(bin);
        return nullptr;
    }
    GstCaps *rgba = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "RGBA", nullptr);
    // One picture waits at most; a late one is dropped rather than queued.
    g_object_set(sink, "caps", rgba, "max-buffers", 1, "drop", TRUE, "sync", TRUE,
                 "enable-last-sample", FALSE, nullptr);
    gst_caps_unref(rgba);
    GstAppSinkCallbacks callbacks = {};
    callbacks.new_sample = &Shared::onSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
    gst_bin_add_many(GST_BIN(bin), scale, caps, convert, sink, nullptr);
    gst_element_link_many(scale, caps, convert, sink, nullptr);
    GstPad *pad = gst_element_get_static_pad(scale, "sink");
    gst_element_add_pad(bin, gst_ghost_pad_new("sink", pad));
    gst_object_unref(pad);
    QMutexLocker locked(&lock);
    scaleCaps = caps;
    return bin;
}

void MediaPipeline::Shared::setState(GstState state)
{
    GstElement *bin = pipeline();
    if (!bin)
        return;
    const bool turn = output == Output::Window;
    if (turn)
        xSinksLock().lock();
    const GstStateChangeReturn result = gst_element_set_state(bin, state);
    if (turn)
        xSinksLock().unlock();
    // After the error the failure posted meanwhile (queued behind this task), which says why.
    if (result == GST_STATE_CHANGE_FAILURE && state > GST_STATE_READY)
        worker->post([keep = shared_from_this()] {
            keep->toOwner([](MediaPipeline *p) { p->fail(QStringLiteral("cannot start")); });
        });
    gst_object_unref(bin);
}

void MediaPipeline::Shared::stop()
{
    GstElement *bin = nullptr;
    {
        QMutexLocker locked(&lock);
        bin = std::exchange(playbin, nullptr);
        scaleCaps = nullptr;
    }
    if (!bin)
        return;
    // Stops the streaming threads: no callback comes after this.
    const bool turn = output == Output::Window;
    if (turn)
        xSinksLock().lock();
    gst_element_set_state(bin, GST_STATE_NULL);
    if (turn)
        xSinksLock().unlock();
    GstBus *bus = gst_element_get_bus(bin);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(bin);
}

GstBusSyncReply MediaPipeline::Shared::onBusMessage(GstBus *, GstMessage *message, gpointer data)
{
    auto *s = static_cast<Shared *>(data);
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
    case GST_MESSAGE_ERROR:
    case GST_MESSAGE_ASYNC_DONE:
    case GST_MESSAGE_QOS:
        break;
    case GST_MESSAGE_STATE_CHANGED:
        if (GST_MESSAGE_SRC(message) != GST_OBJECT(s->top))
            return GST_BUS_DROP;
        break;
    default:
        return GST_BUS_DROP;
    }
    // Through the worker, in order: what a message needs read from the pipeline is read there.
    gst_message_ref(message);
    if (!s->worker->post([keep = s->shared_from_this(), message] { keep->forward(message); }))
        gst_message_unref(message);
    return GST_BUS_DROP;
}

void MediaPipeline::Shared::forward(GstMessage *message)
{
    std::shared_ptr<GstMessage> held(message, gst_message_unref);
    // Once the pipeline has its first picture or sound, what it holds is known: read here, so
    // the owner learns it with the state.
    bool informed = GST_MESSAGE_TYPE(message) == GST_MESSAGE_ASYNC_DONE;
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_STATE_CHANGED) {
        GstState old, now, pending;
        gst_message_parse_state_changed(message, &old, &now, &pending);
        informed = now >= GST_STATE_PAUSED;
    }
    QSize size;
    gint videos = 0, audios = 0;
    GstElement *bin = informed ? pipeline() : nullptr;
    if (bin) {
        g_object_get(bin, "n-video", &videos, "n-audio", &audios, nullptr);
        GstPad *pad = nullptr;
        g_signal_emit_by_name(bin, "get-video-pad", 0, &pad);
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
        gst_object_unref(bin);
    }
    toOwner([held, informed, size, video = videos > 0, audio = audios > 0](MediaPipeline *p) {
        if (informed)
            p->learn(size, video, audio);
        p->handle(held.get());
    });
}

void MediaPipeline::Shared::onElementAdded(GstBin *, GstBin *, GstElement *element, gpointer data)
{
    auto *s = static_cast<Shared *>(data);
    GstElementFactory *factory = gst_element_get_factory(element);
    if (!factory)
        return;
    if (s->refuseStill && g_strcmp0(GST_OBJECT_NAME(factory), "typefind") == 0)
        g_signal_connect(element, "have-type", G_CALLBACK(onTypeFound), s);
    bool allowed = !reachesNetwork(factory);
    if (allowed && klassOf(factory).contains("Source")) {
        // The one source: the file asked for, read from the disk.
        gchar *location = nullptr;
        if (g_strcmp0(GST_OBJECT_NAME(factory), "filesrc") == 0)
            g_object_get(element, "location", &location, nullptr);
        allowed = location && QFile::decodeName(location) == s->path;
        g_free(location);
    }
    if (allowed)
        return;
    // Never started: the bin leaves an element with a locked state alone.
    gst_element_set_locked_state(element, TRUE);
    GError *error = g_error_new_literal(GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_OPEN_READ,
                                        "only local files play");
    gst_element_post_message(
        element, gst_message_new_error(GST_OBJECT(element), error, GST_OBJECT_NAME(factory)));
    g_error_free(error);
}

void MediaPipeline::Shared::onTypeFound(GstElement *typefind, guint, GstCaps *caps, gpointer)
{
    const GstStructure *type = gst_caps_get_size(caps) ? gst_caps_get_structure(caps, 0) : nullptr;
    if (!type || !g_str_has_prefix(gst_structure_get_name(type), "image/"))
        return;
    // Nothing of the file reaches the decoder plugged after this.
    GstPad *pad = gst_element_get_static_pad(typefind, "src");
    gst_pad_add_probe(
        pad, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
        [](GstPad *, GstPadProbeInfo *, gpointer) { return GST_PAD_PROBE_DROP; }, nullptr, nullptr);
    gst_object_unref(pad);
    GError *error =
        g_error_new_literal(GST_STREAM_ERROR, GST_STREAM_ERROR_WRONG_TYPE, "a still picture");
    gst_element_post_message(typefind, gst_message_new_error(GST_OBJECT(typefind), error, nullptr));
    g_error_free(error);
}

GstFlowReturn MediaPipeline::Shared::onSample(GstAppSink *sink, gpointer data)
{
    auto *s = static_cast<Shared *>(data);
    GstSample *sample = gst_app_sink_pull_sample(sink);
    if (!sample)
        return GST_FLOW_OK;
    GstVideoInfo info;
    GstVideoFrame frame;
    QImage picture;
    if (gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) &&
        gst_video_frame_map(&frame, &info, gst_sample_get_buffer(sample), GST_MAP_READ)) {
        const QImage view(static_cast<const uchar *>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)),
                          GST_VIDEO_FRAME_WIDTH(&frame), GST_VIDEO_FRAME_HEIGHT(&frame),
                          GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0), QImage::Format_RGBA8888);
        picture = view.convertToFormat(QImage::Format_RGB32);
        gst_video_frame_unmap(&frame);
    }
    gst_sample_unref(sample);
    if (picture.isNull())
        return GST_FLOW_OK;
    QMutexLocker locked(&s->lock);
    s->frame = std::move(picture);
    // One call on the owner's thread takes whatever picture is newest by then.
    if (s->owner && !s->framePosted) {
        s->framePosted = true;
        QMetaObject::invokeMethod(s->owner, &MediaPipeline::takeFrame, Qt::QueuedConnection);
    }
    return GST_FLOW_OK;
}

void MediaPipeline::takeFrame()
{
    if (!m_shared)
        return;
    {
        QMutexLocker locked(&m_shared->lock);
        m_frame = std::exchange(m_shared->frame, QImage());
        m_shared->framePosted = false;
    }
    if (!m_frame.isNull() && m_state != State::Failed)
        Q_EMIT frameChanged();
}

void MediaPipeline::setGain(double gain)
{
    m_gain = qBound(0.0, gain, 1.0);
    if (m_shared)
        m_worker->post([s = m_shared, g = m_gain] {
            if (GstElement *bin = s->pipeline()) {
                g_object_set(bin, "volume", g, nullptr);
                gst_object_unref(bin);
            }
        });
}

void MediaPipeline::setMuted(bool muted)
{
    if (m_shared)
        m_worker->post([s = m_shared, muted] {
            if (GstElement *bin = s->pipeline()) {
                g_object_set(bin, "mute", gboolean(muted), nullptr);
                gst_object_unref(bin);
            }
        });
}

void MediaPipeline::setPlayCount(int count, bool rewind)
{
    m_playCount = qMax(0, count);
    m_rewind = rewind;
}

void MediaPipeline::setOutputSize(QSize size)
{
    if (size == m_outputSize || size.isEmpty())
        return;
    m_outputSize = size;
    setFrameCaps();
}

void MediaPipeline::setFrameCaps()
{
    if (!m_shared || m_outputSize.isEmpty())
        return;
    QSize size = m_outputSize;
    if (m_output == Output::Frames) {
        // Fitted into the box, never larger than the movie: painting enlarges.
        if (m_videoSize.isEmpty())
            return;
        size = m_videoSize.scaled(m_outputSize, Qt::KeepAspectRatio)
                   .boundedTo(m_videoSize)
                   .expandedTo(QSize(2, 2));
    } else if (m_output != Output::Window) {
        return;
    }
    m_worker->post([s = m_shared, size] {
        QMutexLocker locked(&s->lock);
        if (!s->scaleCaps)
            return;
        GstCaps *caps = gst_caps_new_simple("video/x-raw", "width", G_TYPE_INT, size.width(),
                                            "height", G_TYPE_INT, size.height(),
                                            "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr);
        g_object_set(s->scaleCaps, "caps", caps, nullptr);
        gst_caps_unref(caps);
    });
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
    if (!m_shared || m_state == State::Failed)
        return;
    m_worker->post([s = m_shared, at = qMax<qint64>(0, milliseconds) * GST_MSECOND] {
        if (GstElement *bin = s->pipeline()) {
            gst_element_seek_simple(bin, GST_FORMAT_TIME,
                                    GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), at);
            gst_object_unref(bin);
        }
    });
}

void MediaPipeline::expose()
{
    if (!m_shared || m_output != Output::Window)
        return;
    m_worker->post([s = m_shared] {
        GstElement *bin = s->pipeline();
        if (!bin)
            return;
        GstElement *sink = gst_bin_get_by_interface(GST_BIN(bin), GST_TYPE_VIDEO_OVERLAY);
        if (sink) {
            gst_video_overlay_expose(GST_VIDEO_OVERLAY(sink));
            gst_object_unref(sink);
        }
        gst_object_unref(bin);
    });
}

// Position and length are answered by the sinks under their object locks: no waiting on the
// streaming threads.
qint64 MediaPipeline::position() const
{
    gint64 at = 0;
    GstElement *bin = m_shared ? m_shared->pipeline() : nullptr;
    if (!bin)
        return 0;
    const bool known = gst_element_query_position(bin, GST_FORMAT_TIME, &at);
    gst_object_unref(bin);
    return known ? at / GST_MSECOND : 0;
}

qint64 MediaPipeline::duration() const
{
    gint64 length = 0;
    GstElement *bin = m_shared ? m_shared->pipeline() : nullptr;
    if (!bin)
        return 0;
    const bool known = gst_element_query_duration(bin, GST_FORMAT_TIME, &length);
    gst_object_unref(bin);
    return known ? length / GST_MSECOND : 0;
}

void MediaPipeline::applyWanted()
{
    if (!m_shared || m_state == State::Failed)
        return;
    const bool run = m_wantPlay && !m_held && m_state != State::Ended;
    m_worker->post(
        [s = m_shared, run] { s->setState(run ? GST_STATE_PLAYING : GST_STATE_PAUSED); });
}

void MediaPipeline::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

void MediaPipeline::fail(const QString &text, Failure why)
{
    if (m_state == State::Failed)
        return;
    m_error = text;
    m_failure = why;
    if (m_shared)
        m_worker->post([s = m_shared] { s->setState(GST_STATE_NULL); });
    setState(State::Failed);
}

void MediaPipeline::learn(QSize videoSize, bool video, bool audio)
{
    if (m_state == State::Failed)
        return;
    m_hasVideo = video;
    m_hasAudio = audio;
    if (videoSize != m_videoSize) {
        m_videoSize = videoSize;
        setFrameCaps();
        Q_EMIT videoSizeChanged(videoSize);
    }
    if (!m_opened) {
        m_opened = true;
        Q_EMIT opened();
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
        const Failure why = failureOf(error);
        g_clear_error(&error);
        g_free(debug);
        fail(text, why);
        break;
    }
    case GST_MESSAGE_EOS:
        ++m_played;
        if (m_playCount == 0 || m_played < m_playCount) {
            seek(0);
        } else {
            setState(State::Ended);
            m_worker->post([s = m_shared] { s->setState(GST_STATE_PAUSED); });
            if (m_rewind)
                seek(0);
        }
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

} // namespace velisto::media
