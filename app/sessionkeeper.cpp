/*
 * Saves settings in the background with two timers. The repeating poll compares the serialized
 * current settings with the bytes written last and, on a difference, arms the single-shot delay.
 * When the delay fires, the settings are read again and saved only if they still differ. A
 * successful save updates the bytes that later polls compare against.
 */
#include "sessionkeeper.h"

#include "core/settingsfile.h"

SessionKeeper::SessionKeeper(QString dir, std::function<std::optional<SettingsData>()> current,
                             std::chrono::milliseconds interval, std::chrono::milliseconds delay,
                             QObject *parent)
    : QObject(parent), m_dir(std::move(dir)), m_current(std::move(current))
{
    m_poll.setInterval(interval);
    m_delay.setInterval(delay);
    m_delay.setSingleShot(true);
    connect(&m_poll, &QTimer::timeout, this, &SessionKeeper::look);
    connect(&m_delay, &QTimer::timeout, this, &SessionKeeper::write);
}

void SessionKeeper::start()
{
    // Unsettled settings count as an empty record here.
    m_written = currentBytes().value_or(QByteArray());
    m_poll.start();
}

void SessionKeeper::stop()
{
    m_poll.stop();
    m_delay.stop();
}

std::optional<QByteArray> SessionKeeper::currentBytes() const
{
    const std::optional<SettingsData> s = m_current();
    if (!s)
        return std::nullopt;
    return SettingsFile::serialize(*s);
}

void SessionKeeper::look()
{
    // The first change seen starts the delay; later ones ride along with it.
    if (m_delay.isActive())
        return;
    const std::optional<QByteArray> now = currentBytes();
    if (now && *now != m_written)
        m_delay.start();
}

// Reading again here, rather than keeping what the poll saw, also takes in changes made during the
// delay. A change undone within the delay writes nothing. A failed save leaves m_written as it
// was, so the next poll starts the delay again and retries.
void SessionKeeper::write()
{
    const std::optional<SettingsData> s = m_current();
    if (!s)
        return;
    const QByteArray bytes = SettingsFile::serialize(*s);
    if (bytes == m_written)
        return;
    if (SettingsFile::save(m_dir, *s)) {
        m_written = bytes;
        ++m_writes;
    }
}
