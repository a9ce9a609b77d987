/*
 * Relays between the page's scripts and the host. The page's invokable calls become signals for
 * the host, and the host's reports become signals the page listens to. Only the paused flag is
 * kept as state.
 */
#include "mediabridge.h"

namespace velisto::desktophost
{

MediaBridge::MediaBridge(bool playsSound, QObject *parent)
    : QObject(parent), m_playsSound(playsSound)
{
}

void MediaBridge::setPaused(bool paused)
{
    // Signals only a real change, so repeated calls send the page nothing new.
    if (paused == m_paused)
        return;
    m_paused = paused;
    Q_EMIT pausedChanged(paused);
}

void MediaBridge::reportState(int id, const QString &state, const QString &detail)
{
    Q_EMIT stateChanged(id, state, detail);
}

void MediaBridge::reportProgress(int id, qint64 position, qint64 duration, bool playing)
{
    // Converted to double because the page receives numbers as JavaScript doubles.
    Q_EMIT progress(id, double(position), double(duration), playing);
}

void MediaBridge::setObjects(const QVariantList &objects)
{
    Q_EMIT objectsReported(objects);
}

void MediaBridge::command(int id, const QString &what, double value)
{
    Q_EMIT commandAsked(id, what, value);
}

void MediaBridge::watchProgress(int id, bool watch)
{
    Q_EMIT progressWatched(id, watch);
}

} // namespace velisto::desktophost
