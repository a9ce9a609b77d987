#include "mediaplayerview.h"

#include <QAudioOutput>
#include <QEventLoop>
#include <QMediaPlayer>
#include <QPainter>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

namespace
{
// Opening a file that GStreamer cannot type is quick; a slow disk gets this long.
constexpr int OpenTimeoutMs = 5000;
} // namespace

MediaPlayerView::MediaPlayerView(QWidget *parent)
    : QWidget(parent), m_audio(new QAudioOutput(this)), m_sink(new QVideoSink(this))
{
    setObjectName(QStringLiteral("MediaPlayer1"));
    connect(m_sink, &QVideoSink::videoFrameChanged, this, &MediaPlayerView::onFrame);
    renewPlayer();
}

MediaPlayerView::~MediaPlayerView()
{
    dropPlayer();
}

void MediaPlayerView::dropPlayer()
{
    if (!m_player)
        return;
    m_player->stop();
    m_player->setVideoSink(nullptr);
    m_player->setAudioOutput(nullptr);
    delete m_player;
    m_player = nullptr;
}

// A player keeps the error of a file it could not open, and its pipeline may be left broken by
// it; every file gets a player of its own so nothing carries over to the next one.
void MediaPlayerView::renewPlayer()
{
    dropPlayer();
    m_player = new QMediaPlayer(this);
    m_player->setAudioOutput(m_audio);
    m_player->setVideoSink(m_sink);
}

void MediaPlayerView::onFrame(const QVideoFrame &frame)
{
    m_frame = frame.toImage();
    update();
}

void MediaPlayerView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (m_frame.isNull())
        return;
    const QSize shown = m_frame.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2),
                       shown);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, m_frame);
}

void MediaPlayerView::setFileName(const QString &path)
{
    m_fileName.clear();
    m_frame = QImage();
    update();
    renewPlayer();
    if (path.isEmpty())
        return;
    QEventLoop loop;
    bool accepted = false;
    auto settle = [&](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia ||
            status == QMediaPlayer::BufferingMedia) {
            accepted = true;
            loop.quit();
        } else if (status == QMediaPlayer::InvalidMedia) {
            loop.quit();
        }
    };
    const auto statusConnection =
        connect(m_player, &QMediaPlayer::mediaStatusChanged, &loop, settle);
    const auto errorConnection =
        connect(m_player, &QMediaPlayer::errorOccurred, &loop, [&] { loop.quit(); });
    QTimer::singleShot(OpenTimeoutMs, &loop, &QEventLoop::quit);
    m_player->setSource(QUrl::fromLocalFile(path));
    settle(m_player->mediaStatus());
    if (!accepted && m_player->error() == QMediaPlayer::NoError &&
        m_player->mediaStatus() != QMediaPlayer::InvalidMedia)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    disconnect(statusConnection);
    disconnect(errorConnection);
    // GStreamer opens a file it knows the type of even when it finds nothing in it to play (a
    // damaged JPEG); such a file has neither pictures nor sound.
    if (accepted && m_player->error() == QMediaPlayer::NoError &&
        (m_player->hasVideo() || m_player->hasAudio()))
        m_fileName = path;
    else
        m_player->setSource(QUrl());
}

void MediaPlayerView::play()
{
    if (!m_fileName.isEmpty())
        m_player->play();
}

void MediaPlayerView::stop()
{
    m_player->stop();
}
