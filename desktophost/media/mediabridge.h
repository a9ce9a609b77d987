#pragma once

#include <QObject>
#include <QVariantList>

namespace velisto::desktophost
{

// The page's side of its media: objects.js reports the page's media player objects here (their
// PARAM values, the area their picture fills, the page content above them) and sends the clicks
// on their controls; the host says when the page is paused and how each object plays.
// Registered on the page's web channel as "media".
class MediaBridge : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool paused READ paused NOTIFY pausedChanged)
    Q_PROPERTY(bool playsSound READ playsSound CONSTANT)
public:
    MediaBridge(bool playsSound, QObject *parent = nullptr);

    bool paused() const { return m_paused; }
    bool playsSound() const { return m_playsSound; }
    void setPaused(bool paused);
    void reportState(int id, const QString &state, const QString &detail);
    void reportProgress(int id, qint64 position, qint64 duration, bool playing);

    // Each entry: {id, kind: "movie" | "music", params: {name: value}, area: [x, y, w, h],
    // holes: [[x, y, w, h], ...]}; ids missing from the list are gone from the page.
    Q_INVOKABLE void setObjects(const QVariantList &objects);
    // "play", "pause" or "seek" (value: milliseconds) from an object's controls.
    Q_INVOKABLE void command(int id, const QString &what, double value);
    // Which objects want their progress for a tracker.
    Q_INVOKABLE void watchProgress(int id, bool watch);

Q_SIGNALS:
    void pausedChanged(bool paused);
    // state: "starting", "playing", "paused", "ended", "failed", "off" (music on another
    // monitor); detail: the file, or why it failed.
    void stateChanged(int id, const QString &state, const QString &detail);
    void progress(int id, double position, double duration, bool playing);

    // To the page's media.
    void objectsReported(const QVariantList &objects);
    void commandAsked(int id, const QString &what, double value);
    void progressWatched(int id, bool watch);

private:
    const bool m_playsSound;
    bool m_paused = false;
};

} // namespace velisto::desktophost
