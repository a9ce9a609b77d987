#include "mediaplayerview.h"

#include "media/mediapipeline.h"

#include <QEventLoop>
#include <QPainter>

using velisto::media::MediaPipeline;

MediaPlayerView::MediaPlayerView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MediaPlayer1"));
    m_startTimer.setSingleShot(true);
    m_startTimer.setInterval(StartTimeoutMs);
    connect(&m_startTimer, &QTimer::timeout, this, [this] { giveUp(true); });
}

MediaPlayerView::~MediaPlayerView() = default;

// Every file gets a pipeline of its own, so nothing of one file carries over to the next. The
// one before stops on its own thread: a pipeline stuck inside GStreamer holds nothing here.
void MediaPlayerView::drop()
{
    m_startTimer.stop();
    m_opening = false;
    m_fileName.clear();
    m_path.clear();
    m_pipeline.reset();
    m_frame = QImage();
    update();
}

void MediaPlayerView::open(const QString &path)
{
    drop();
    m_timedOut = false;
    if (path.isEmpty())
        return;
    m_path = path;
    m_opening = true;
    m_pipeline = std::make_unique<MediaPipeline>();
    MediaPipeline *p = m_pipeline.get();
    connect(p, &MediaPipeline::opened, this, &MediaPlayerView::opened);
    connect(p, &MediaPipeline::stateChanged, this, [this](MediaPipeline::State state) {
        if (state == MediaPipeline::State::Failed && m_opening)
            giveUp(false);
    });
    connect(p, &MediaPipeline::frameChanged, this, [this, p] {
        m_frame = p->frame();
        update();
    });
    // Played once, as the old control's PlayCount of 1; the last picture stays.
    p->setPlayCount(1, false);
    // A picture the preview's reader refused is no movie either (a damaged JPEG), and the
    // player's decoders know no size limit.
    p->refuseStillPictures();
    p->setOutputSize(size() * devicePixelRatio());
    p->openFrames(path);
    if (m_opening && p->state() != MediaPipeline::State::Failed)
        m_startTimer.start();
}

void MediaPlayerView::opened()
{
    if (!m_opening)
        return;
    // GStreamer opens a file it knows the type of even when it finds nothing in it to play.
    if (!m_pipeline->hasVideo() && !m_pipeline->hasAudio())
        return giveUp(false);
    m_startTimer.stop();
    m_opening = false;
    m_fileName = m_path;
    Q_EMIT settled();
}

void MediaPlayerView::giveUp(bool timedOut)
{
    if (!m_opening)
        return;
    drop();
    m_timedOut = timedOut;
    Q_EMIT settled();
}

void MediaPlayerView::setFileName(const QString &path)
{
    open(path);
    if (!m_opening)
        return;
    QEventLoop loop;
    connect(this, &MediaPlayerView::settled, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void MediaPlayerView::play()
{
    if (!m_fileName.isEmpty())
        m_pipeline->play();
}

void MediaPlayerView::stop()
{
    if (m_pipeline && !m_fileName.isEmpty()) {
        m_pipeline->pause();
        m_pipeline->seek(0);
    }
}

bool MediaPlayerView::isPlaying() const
{
    return m_pipeline && m_pipeline->playing();
}

void MediaPlayerView::resizeEvent(QResizeEvent *)
{
    if (m_pipeline)
        m_pipeline->setOutputSize(size() * devicePixelRatio());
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
