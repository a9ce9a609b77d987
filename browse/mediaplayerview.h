#pragma once

#include <QImage>
#include <QWidget>

class QAudioOutput;
class QMediaPlayer;
class QVideoFrame;
class QVideoSink;

// The preview's media player. Handing it a file answers at once whether it took the file: its
// file name stays empty for a file it cannot open or that holds neither pictures nor sound.
// Frames are painted by the widget itself, so no native video window sits between the preview's
// overlapping parts.
class MediaPlayerView : public QWidget
{
    Q_OBJECT
public:
    explicit MediaPlayerView(QWidget *parent = nullptr);
    ~MediaPlayerView() override;

    // Waits (without taking user input) until the player has opened or refused the file.
    void setFileName(const QString &path);
    QString fileName() const { return m_fileName; }
    void play();
    void stop();
    QMediaPlayer *player() const { return m_player; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void onFrame(const QVideoFrame &frame);
    void renewPlayer();
    void dropPlayer();

    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_audio;
    QVideoSink *m_sink;
    QImage m_frame;
    QString m_fileName;
};
