#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace velisto::media
{
class MediaPipeline;
}

// The preview's media player, on the program's own GStreamer pipeline. Handing it a file returns
// at once; it then tells whether it took the file (settled()): its file name stays empty for a
// file it cannot open, that holds neither pictures nor sound, or that does not open within a few
// seconds. Frames are painted by the widget itself, so no native video window sits between the
// preview's overlapping parts.
class MediaPlayerView : public QWidget
{
    Q_OBJECT
public:
    // A file that has not opened by then is given up.
    static constexpr int StartTimeoutMs = 5000;
    void setStartTimeout(int milliseconds) { m_startTimer.setInterval(milliseconds); }

    explicit MediaPlayerView(QWidget *parent = nullptr);
    ~MediaPlayerView() override;

    // Drops the file before and opens this one; an empty path only drops.
    void open(const QString &path);
    bool isOpening() const { return m_opening; }
    // Waits (without taking user input, the event loop running) until the player has opened or
    // refused the file.
    void setFileName(const QString &path);
    QString fileName() const { return m_fileName; }
    // The last file given up because it did not open in time.
    bool timedOut() const { return m_timedOut; }

    void play();
    void stop();
    bool isPlaying() const;
    // The pipeline of the file on hand, or null.
    const velisto::media::MediaPipeline *player() const { return m_pipeline.get(); }

Q_SIGNALS:
    // What open() asked is decided: fileName() is the file, or empty.
    void settled();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void opened();
    void giveUp(bool timedOut);
    void drop();

    std::unique_ptr<velisto::media::MediaPipeline> m_pipeline;
    QTimer m_startTimer;
    QImage m_frame;
    QString m_path;
    QString m_fileName;
    bool m_opening = false;
    bool m_timedOut = false;
};
