#pragma once

#include "core/settingsdata.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

// Keeps set.ini in step with the running session, so that a crash or a power cut loses at most
// the last moments: the settings are looked at every interval, and a change is written a delay
// after it was first seen, with whatever changed meanwhile, in the same form as at exit.
class SessionKeeper : public QObject
{
    Q_OBJECT
public:
    // current: the settings as the exit would write them now; nothing while they are not
    // settled (a refusal row in a list, for one).
    SessionKeeper(QString dir, std::function<std::optional<SettingsData>()> current,
                  std::chrono::milliseconds interval, std::chrono::milliseconds delay,
                  QObject *parent = nullptr);

    // Takes the settings as they are now as written and starts watching.
    void start();
    void stop();
    // How many times the file was written.
    int writes() const { return m_writes; }

private:
    std::optional<QByteArray> currentBytes() const;
    void look();
    void write();

    QString m_dir;
    std::function<std::optional<SettingsData>()> m_current;
    QTimer m_poll;
    QTimer m_delay;
    QByteArray m_written;
    int m_writes = 0;
};
