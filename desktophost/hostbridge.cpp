/*
 * Tracks one monitor's paused state and first paint: each setter emits its signal only on a
 * change, so painted fires at most once per bridge.
 */
#include "hostbridge.h"

namespace velisto::desktophost
{

HostBridge::HostBridge(int screen, QObject *parent) : QObject(parent), m_screen(screen)
{
}

void HostBridge::setPaused(bool paused)
{
    if (paused == m_paused)
        return;
    m_paused = paused;
    Q_EMIT pausedChanged(paused);
}

void HostBridge::firstFramePainted()
{
    if (m_painted)
        return;
    m_painted = true;
    Q_EMIT painted();
}

} // namespace velisto::desktophost
