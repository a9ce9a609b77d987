#pragma once

#include <QMutex>
#include <QObject>
#include <QSize>
#include <QString>

#include <deque>

typedef struct _GstElement GstElement;
typedef struct _GstMessage GstMessage;

namespace velisto::media
{

// One file played by GStreamer's playbin: its pictures drawn into a native X window that the
// caller owns and keeps alive longer than the pipeline, its sound at a linear gain. Bus messages
// come back on the thread that owns this object.
class MediaPipeline : public QObject
{
    Q_OBJECT
public:
    enum class State { Idle, Starting, Playing, Paused, Ended, Failed };
    Q_ENUM(State)

    explicit MediaPipeline(QObject *parent = nullptr);
    ~MediaPipeline() override;

    // `window` 0 plays the sound alone. Starts paused on the first picture unless play() follows.
    void open(const QString &path, unsigned long window);

    // Nothing is played; the reason is the error text.
    void refuse(const QString &reason) { fail(reason); }

    void setGain(double gain);
    double gain() const; // as the pipeline holds it
    void setMuted(bool muted);
    // How many times the file plays; 0 for ever. After the last time the movie goes back to its
    // start when `rewind` is set.
    void setPlayCount(int count, bool rewind);
    // The size the pictures are drawn at, when the video sink does not scale by itself.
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
    QSize videoSize() const { return m_videoSize; } // display size; empty without pictures
    qint64 position() const;
    qint64 duration() const;
    bool playing() const { return m_state == State::Playing; }
    // Pictures the sink dropped as late, from its quality messages.
    quint64 droppedFrames() const { return m_dropped; }
    // The element drawing the pictures (xvimagesink, ximagesink), empty for sound only.
    QString videoSinkName() const { return m_sinkName; }

    static bool available();

Q_SIGNALS:
    void stateChanged(velisto::media::MediaPipeline::State state);
    void videoSizeChanged(QSize size);

private:
    void relay(GstMessage *message); // any thread
    void drainBus();
    void handle(GstMessage *message);
    void applyWanted();
    void setState(State state);
    void fail(const QString &text);
    void readVideoSize();
    GstElement *makeVideoSink(unsigned long window);

    GstElement *m_playbin = nullptr;
    GstElement *m_scaleCaps = nullptr; // capsfilter before a sink that cannot scale
    QString m_sinkName;
    State m_state = State::Idle;
    QString m_error;
    QSize m_videoSize;
    QSize m_outputSize;
    bool m_wantPlay = false;
    bool m_held = false;
    quint64 m_dropped = 0;
    int m_playCount = 0;
    int m_played = 0;
    bool m_rewind = true;

    QMutex m_queueLock;
    std::deque<GstMessage *> m_queue;
    bool m_drainPosted = false;
};

} // namespace velisto::media
