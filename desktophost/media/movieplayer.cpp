#include "movieplayer.h"

#include <QWidget>

namespace velisto::desktophost
{

MoviePlayer::MoviePlayer(QWidget *window, const MovieSettings &settings, const QString &path,
                         const QString &refusal, bool sound, QObject *parent)
    : QObject(parent), m_path(path), m_pipeline(std::make_unique<media::MediaPipeline>())
{
    if (window)
        m_box = std::make_unique<VideoBox>(window, settings.backColour);
    connect(m_pipeline.get(), &media::MediaPipeline::stateChanged, this,
            &MoviePlayer::stateChanged);
    // A movie that cannot play leaves its place to the page, which says why there.
    connect(m_pipeline.get(), &media::MediaPipeline::stateChanged, this,
            [this](media::MediaPipeline::State state) {
                if (state == media::MediaPipeline::State::Failed)
                    place();
            });
    connect(m_pipeline.get(), &media::MediaPipeline::videoSizeChanged, this, &MoviePlayer::place);
    if (!refusal.isEmpty()) {
        m_pipeline->refuse(refusal);
        return;
    }
    m_pipeline->open(path, m_box && m_box->isValid() ? m_box->videoWindow() : 0);
    m_pipeline->setGain(settings.gain);
    m_pipeline->setMuted(settings.muted || !sound);
    m_pipeline->setPlayCount(settings.playCount, settings.autoRewind);
    if (settings.autoStart)
        m_pipeline->play();
}

MoviePlayer::~MoviePlayer() = default;

QRect MoviePlayer::fitted(QSize video, const QRect &area)
{
    if (video.isEmpty() || area.isEmpty())
        return {};
    QSize size = video.scaled(area.size(), Qt::KeepAspectRatio);
    size = size.boundedTo(area.size()).expandedTo(QSize(1, 1));
    // A picture that would shrink by less than a twentieth keeps its size and loses its edges
    // to the box instead (the strip of the controls below a whole-screen movie): without the
    // X server's video scaling, shrinking a large picture by so little costs a good share of
    // a core for no visible gain, and the picture stays sharp.
    if (size.width() < video.width() && size.width() * 20 >= video.width() * 19 &&
        size.height() * 20 >= video.height() * 19)
        size = video;
    return QRect(area.x() + (area.width() - size.width()) / 2,
                 area.y() + (area.height() - size.height()) / 2, size.width(), size.height());
}

void MoviePlayer::setArea(const QRect &area, const QList<QRect> &holes)
{
    if (!m_box)
        return;
    m_area = area;
    m_box->setHoles(holes);
    place();
}

void MoviePlayer::place()
{
    if (!m_box)
        return;
    if (m_pipeline->state() == media::MediaPipeline::State::Failed) {
        m_box->setGeometry(QRect());
        return;
    }
    m_box->setGeometry(m_area);
    const QRect video = fitted(m_pipeline->videoSize(), QRect(QPoint(0, 0), m_area.size()));
    m_pipeline->setOutputSize(video.size());
    m_box->setVideoRect(video);
}

void MoviePlayer::setHeld(bool held)
{
    m_pipeline->setHeld(held);
}

void MoviePlayer::play()
{
    m_pipeline->play();
}

void MoviePlayer::pause()
{
    m_pipeline->pause();
}

void MoviePlayer::seek(qint64 milliseconds)
{
    m_pipeline->seek(milliseconds);
}

QString MoviePlayer::stateName() const
{
    switch (m_pipeline->state()) {
    case media::MediaPipeline::State::Idle:
    case media::MediaPipeline::State::Starting:
        return QStringLiteral("starting");
    case media::MediaPipeline::State::Playing:
        return QStringLiteral("playing");
    case media::MediaPipeline::State::Paused:
        return QStringLiteral("paused");
    case media::MediaPipeline::State::Ended:
        return QStringLiteral("ended");
    case media::MediaPipeline::State::Failed:
        break;
    }
    return QStringLiteral("failed");
}

} // namespace velisto::desktophost
