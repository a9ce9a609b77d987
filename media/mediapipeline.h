#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <memory>

typedef struct _GstMessage GstMessage;

namespace velisto::media
{

class PipelineWorker;

// One local file played by GStreamer's playbin: its pictures drawn into a native X window the
// caller owns, or handed back as pictures to paint (frame()), its sound at a linear gain.
//
// The thread that owns this object never waits on GStreamer: every call that can block (building
// the pipeline, state changes, seeks, stopping it) runs on a worker thread of the pipeline's own,
// and bus messages come back as queued calls. Only local files play: no network source and no
// playlist or adaptive-stream demuxer is ever started.
class MediaPipeline : public QObject
{
    Q_OBJECT
public:
    enum class State { Idle, Starting, Playing, Paused, Ended, Failed };
    Q_ENUM(State)
    // Why it failed, as far as GStreamer says.
    enum class Failure { None, NoPlayer, MissingFile, NotAMovie, NoDecoder, Unreadable, Other };

    explicit MediaPipeline(QObject *parent = nullptr);
    // Returns at once; the pipeline is stopped on its worker. One drawing into a window waits
    // for that a short while, the window going with the caller.
    ~MediaPipeline() override;

    // `window` 0 plays the sound alone. Starts paused on the first picture unless play() follows.
    void open(const QString &path, unsigned long window);
    // The pictures come back through frame() and frameChanged(), no larger than setOutputSize().
    void openFrames(const QString &path);

    // Before open: a file that is a still picture fails instead of showing as a movie of one
    // frame; its decoder never runs.
    void refuseStillPictures() { m_refuseStill = true; }

    // Nothing is played; the reason is the error text.
    void refuse(const QString &reason) { fail(reason); }

    void setGain(double gain);
    double gain() const { return m_gain; } // as given to the pipeline
    void setMuted(bool muted);
    // How many times the file plays; 0 for ever. After the last time the movie goes back to its
    // start when `rewind` is set.
    void setPlayCount(int count, bool rewind);
    // The size the pictures are drawn at when the video sink does not scale by itself; for
    // openFrames() the box they are fitted into, aspect kept.
    void setOutputSize(QSize size);

    // What the page or its controls ask.
    void play();
    void pause();
    void seek(qint64 milliseconds);
    // The host's hold: a covered monitor or a locked screen. Wins over play().
    void setHeld(bool held);
    // The window was uncovered: draw the current picture again.
    void expose();

    State state() const { return m_state; }
    QString errorText() const { return m_error; }
    Failure failure() const { return m_failure; }
    QSize videoSize() const { return m_videoSize; } // display size; empty without pictures
    // Known once the file is opened (opened()): whether it holds pictures or sound at all.
    bool hasVideo() const { return m_hasVideo; }
    bool hasAudio() const { return m_hasAudio; }
    qint64 position() const;
    qint64 duration() const;
    bool playing() const { return m_state == State::Playing; }
    // Pictures the sink dropped as late, from its quality messages.
    quint64 droppedFrames() const { return m_dropped; }
    // The element drawing the pictures (xvimagesink, ximagesink, appsink), empty for sound only.
    QString videoSinkName() const { return m_sinkName; }
    // The latest picture of openFrames().
    QImage frame() const { return m_frame; }

    // Starts GStreamer once (its registry is read, which can take seconds); the pipelines call it
    // on their workers.
    static bool available();

Q_SIGNALS:
    void stateChanged(velisto::media::MediaPipeline::State state);
    void videoSizeChanged(QSize size);
    // The file is read as far as its first picture or sound: hasVideo() and hasAudio() tell.
    void opened();
    void frameChanged();

private:
    struct Shared;
    enum class Output { Window, Frames, Sound };

    void start(const QString &path, Output output, unsigned long window);
    void learn(QSize videoSize, bool video, bool audio);
    void handle(GstMessage *message);
    void applyWanted();
    void setState(State state);
    void fail(const QString &text, Failure why = Failure::Other);
    void takeFrame();
    void setFrameCaps();

    std::shared_ptr<Shared> m_shared;
    std::shared_ptr<PipelineWorker> m_worker;
    Output m_output = Output::Sound;
    QString m_sinkName;
    State m_state = State::Idle;
    QString m_error;
    Failure m_failure = Failure::None;
    QSize m_videoSize;
    QSize m_outputSize;
    QImage m_frame;
    double m_gain = 1.0;
    bool m_hasVideo = false;
    bool m_hasAudio = false;
    bool m_opened = false;
    bool m_refuseStill = false;
    bool m_wantPlay = false;
    bool m_held = false;
    quint64 m_dropped = 0;
    int m_playCount = 0;
    int m_played = 0;
    bool m_rewind = true;
};

} // namespace velisto::media
