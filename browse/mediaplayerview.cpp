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
    : QWidget(parent), m_player(new QMediaPlayer(this)), m_audio(new QAudioOutput(this)),
      m_sink(new QVideoSink(this))
{
    setObjectName(QStringLiteral("MediaPlayer1"));
    m_player->setAudioOutput(m_audio);
    m_player->setVideoSink(m_sink);
    connect(m_sink, &QVideoSink::videoFrameChanged, this, &MediaPlayerView::onFrame);
}

MediaPlayerView::~MediaPlayerView()
{
    m_player->stop();
    m_player->setVideoSink(nullptr);
    m_player->setAudioOutput(nullptr);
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
    m_player->stop();
    m_fileName.clear();
    m_frame = QImage();
    update();
    if (path.isEmpty()) {
        m_player->setSource(QUrl());
        return;
    }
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
    if (accepted && m_player->error() == QMediaPlayer::NoError)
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
