#pragma once

#include "media/mediapipeline.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QVariantList>

class QWidget;

namespace velisto::desktophost
{

class FileAccessPolicy;
class MediaBridge;
class MoviePlayer;

// The media of the page on one monitor window: a player for each media player object the page
// holds, in its box on the window (the window is the parent of the movies' native windows, page
// pixels are window pixels), and the background music when this page plays it. Flash objects
// play inside the page (objects.js with Ruffle); the bridge tells them when to pause.
class PageMedia : public QObject
{
    Q_OBJECT
public:
    // playsMusic: only the primary monitor's page plays the background music object, and only it
    // gives sound; movies on the other monitors play silently.
    PageMedia(QWidget *window, const FileAccessPolicy *policy, bool playsMusic,
              QObject *parent = nullptr);
    ~PageMedia() override;

    QObject *bridge(); // registered on the page's web channel as "media"
    // Why a movie does not play, in short words for the page: a refusal of refusalOf() or the
    // pipeline's failure.
    static QString reasonOf(const QString &refusal, media::MediaPipeline::Failure failure);

    // Program folder relative scripts injected into every page after host.js.
    static QStringList injectedScripts();

    // A full-screen window covers the monitor, or the screen is locked.
    void setPaused(bool paused);
    // The page is about to change or close: everything stops and is freed.
    void clear();

    QList<int> objectIds() const { return m_players.keys(); }
    const MoviePlayer *player(int id) const { return m_players.value(id); }

private:
    void apply(const QVariantList &objects);
    void command(int id, const QString &what, double value);
    void watch(int id, bool on);
    void sendProgress();
    void updateProgressTimer();
    QString refusalOf(const QString &path) const;
    QRect bounded(const QRect &area) const;

    QPointer<QWidget> m_window;
    const FileAccessPolicy *m_policy;
    const bool m_playsMusic;
    MediaBridge *m_bridge;
    QMap<int, MoviePlayer *> m_players;
    QMap<int, QString> m_kinds;
    QSet<int> m_watched;
    QSet<int> m_silent; // music that another monitor plays
    QTimer m_progress;
    bool m_paused = false;
};

} // namespace velisto::desktophost
