/*
 * Keeps one MoviePlayer per media object id the page reports through the bridge. apply builds,
 * rebuilds or deletes players to match each report and hands each player its area and holes.
 * command and watch route the page's play, pause and seek requests and its progress subscriptions.
 * Every player state change goes back to the page with a reason when the movie failed. While the
 * page is not paused and some watched player plays, a 500 ms timer sends positions. clear frees
 * everything, first appending each movie's dropped frames to a file when the stats variable names
 * one.
 */
#include "pagemedia.h"

#include "mediabridge.h"
#include "movieplayer.h"
#include "moviesettings.h"

#include "desktophost/fileaccesspolicy.h"

#include <QFile>
#include <QFileInfo>
#include <QRectF>
#include <QWidget>

namespace velisto::desktophost
{

namespace
{

// A page the program writes holds one movie and the music; one edited into garbage may hold
// thousands of objects, each a pipeline and threads.
constexpr int MaxObjects = 16;

// Page pixels as they come from the page, [x, y, width, height], in the window's device pixels
// (the X windows' own); the covering whole pixels.
QRect rectOf(const QVariant &value, qreal ratio)
{
    // Scales by the device pixel ratio, then covers partial pixels: [10.5, 20, 100, 50] at ratio 2
    // gives (21, 40, 200, 100). A list of the wrong length, a zero or negative size, or a value
    // past 1e5 gives an empty rect.
    const QVariantList v = value.toList();
    if (v.size() != 4)
        return {};
    const QRectF r(v.at(0).toDouble() * ratio, v.at(1).toDouble() * ratio,
                   v.at(2).toDouble() * ratio, v.at(3).toDouble() * ratio);
    if (!r.isValid() || r.width() > 1e5 || r.height() > 1e5 || qAbs(r.x()) > 1e5 ||
        qAbs(r.y()) > 1e5)
        return {};
    return r.toAlignedRect();
}

// A value that is no map gives empty params, so fromParams falls back to every default.
QMap<QString, QString> paramsOf(const QVariant &value)
{
    QMap<QString, QString> params;
    const QVariantMap map = value.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        params.insert(it.key(), it.value().toString());
    return params;
}

} // namespace

PageMedia::PageMedia(QWidget *window, const FileAccessPolicy *policy, bool playsMusic,
                     QObject *parent)
    : QObject(parent), m_window(window), m_policy(policy), m_playsMusic(playsMusic),
      m_bridge(new MediaBridge(playsMusic, this))
{
    // The bridge's signals are the only way the page drives this object.
    connect(m_bridge, &MediaBridge::objectsReported, this, &PageMedia::apply);
    connect(m_bridge, &MediaBridge::commandAsked, this, &PageMedia::command);
    connect(m_bridge, &MediaBridge::progressWatched, this, &PageMedia::watch);
    // Only updateProgressTimer starts the timer.
    m_progress.setInterval(500);
    connect(&m_progress, &QTimer::timeout, this, &PageMedia::sendProgress);
}

PageMedia::~PageMedia()
{
    clear();
}

QObject *PageMedia::bridge()
{
    return m_bridge;
}

QStringList PageMedia::injectedScripts()
{
    return {QStringLiteral("desktop/objects.js")};
}

void PageMedia::setPaused(bool paused)
{
    m_paused = paused;
    // Each player is held, and the paused flag makes updateProgressTimer stop the timer.
    for (MoviePlayer *p : std::as_const(m_players))
        p->setHeld(paused);
    m_bridge->setPaused(paused);
    updateProgressTimer();
}

void PageMedia::clear()
{
    // For the benchmarks: what each movie dropped, one line each.
    const QString stats = qEnvironmentVariable("VELISTO_MEDIA_STATS");
    // Only when the variable is set and some player exists; each line is the path, a tab and the
    // dropped frame count.
    if (!stats.isEmpty() && !m_players.isEmpty()) {
        QFile f(stats);
        if (f.open(QIODevice::Append)) {
            for (const MoviePlayer *p : std::as_const(m_players))
                f.write(QFile::encodeName(p->path()) + '\t' +
                        QByteArray::number(p->pipeline().droppedFrames()) + '\n');
        }
    }
    // The maps are emptied before the players are deleted, so any lookup made while they are
    // destroyed finds no player.
    const auto players = m_players;
    m_players.clear();
    m_kinds.clear();
    m_watched.clear();
    m_silent.clear();
    m_progress.stop();
    qDeleteAll(players);
}

QString PageMedia::reasonOf(const QString &refusal, media::MediaPipeline::Failure failure)
{
    using Failure = media::MediaPipeline::Failure;
    // The refusal strings are checked first and in order; a MissingFile failure shares the text of
    // the "missing file" refusal. An empty refusal with an unlisted failure reaches the generic
    // text at the end.
    if (refusal == QLatin1String("no file"))
        return QStringLiteral("没有指定影片文件");
    if (refusal == QLatin1String("not a local path"))
        return QStringLiteral("不是本机上的文件");
    if (refusal == QLatin1String("missing file") || failure == Failure::MissingFile)
        return QStringLiteral("文件不存在");
    if (refusal == QLatin1String("not allowed"))
        return QStringLiteral("页面不能打开这个文件");
    switch (failure) {
    case Failure::NotAMovie:
        return QStringLiteral("不是能播放的影片文件");
    case Failure::NoDecoder:
        return QStringLiteral("缺少这种影片的解码器");
    case Failure::Unreadable:
        return QStringLiteral("无法读取文件");
    case Failure::NoPlayer:
        return QStringLiteral("没有可用的播放组件");
    default:
        break;
    }
    return QStringLiteral("无法播放");
}

QString PageMedia::refusalOf(const QString &path) const
{
    // The checks run in this order: no path, not absolute, not a regular file (missing or a
    // directory), then the policy. Without a policy any existing file passes; an empty result lets
    // it play.
    if (path.isEmpty())
        return QStringLiteral("no file");
    // The page holds plain paths; only absolute local ones mean a file here.
    if (!path.startsWith(QLatin1Char('/')))
        return QStringLiteral("not a local path");
    if (!QFileInfo(path).isFile())
        return QStringLiteral("missing file");
    if (m_policy && !m_policy->mayRead(path))
        return QStringLiteral("not allowed");
    return {};
}

QRect PageMedia::bounded(const QRect &area) const
{
    // A box reaching far beyond the window (a region partly off the screen is fine) is cut to
    // what could show: the pictures are scaled to the box, and a huge one would cost memory
    // without end.
    if (!m_window)
        return area;
    // The window size is in device pixels, and reach is the window grown by half of it on each
    // side. For 1920x1080 an area (-100, 0, 400, 300) lies inside reach and is kept; (0, 0, 10000,
    // 300) is cut to the window itself, (0, 0, 1920, 300).
    const QRect window(QPoint(0, 0), m_window->size() * m_window->devicePixelRatioF());
    const QRect reach = window.adjusted(-window.width() / 2, -window.height() / 2,
                                        window.width() / 2, window.height() / 2);
    return reach.contains(area) ? area : area.intersected(window);
}

void PageMedia::apply(const QVariantList &objects)
{
    const qreal ratio = m_window ? m_window->devicePixelRatioF() : 1.0;
    QSet<int> present;
    for (const QVariant &entry : objects) {
        const QVariantMap object = entry.toMap();
        bool ok = false;
        const int id = object.value(QStringLiteral("id")).toInt(&ok);
        // Entries without an integer id, repeated ids and any past 16 distinct ids are skipped;
        // present holds the accepted ids.
        if (!ok || present.contains(id) || present.size() >= MaxObjects)
            continue;
        present.insert(id);
        const QString kind = object.value(QStringLiteral("kind")).toString();
        const bool music = kind == QLatin1String("music");
        const MovieSettings settings =
            MovieSettings::fromParams(paramsOf(object.value(QStringLiteral("params"))));

        MoviePlayer *player = m_players.value(id);
        // Path and window are fixed when a player is built, so a new file or kind replaces the
        // player. Deleting the sender also ends its stateChanged connection.
        if (player && (player->path() != settings.fileName || m_kinds.value(id) != kind)) {
            m_players.remove(id);
            delete player;
            player = nullptr;
        }
        if (!player) {
            // Reported as "off" once while the id stays present; trimming m_silent below makes an
            // id that vanishes and returns report again.
            if (music && !m_playsMusic) {
                if (!m_silent.contains(id))
                    m_bridge->reportState(id, QStringLiteral("off"), settings.fileName);
                m_silent.insert(id);
                continue;
            }
            const QString refusal = refusalOf(settings.fileName);
            // Music gets no window, so it plays sound alone. Only the music page's players get
            // sound.
            player = new MoviePlayer(music ? nullptr : m_window.data(), settings, settings.fileName,
                                     refusal, m_playsMusic, this);
            m_players.insert(id, player);
            m_kinds.insert(id, kind);
            // A movie that fails says why, in words the page shows where it would play.
            const auto detail = [player, refusal] {
                return player->stateName() == QLatin1String("failed")
                           ? reasonOf(refusal, player->pipeline().failure())
                           : player->path();
            };
            connect(player, &MoviePlayer::stateChanged, this, [this, id, player, detail] {
                m_bridge->reportState(id, player->stateName(), detail());
                updateProgressTimer();
            });
            // A player made while the page is paused is held before its first report.
            if (m_paused)
                player->setHeld(true);
            m_bridge->reportState(id, player->stateName(), detail());
        }
        QList<QRect> holes;
        for (const QVariant &hole : object.value(QStringLiteral("holes")).toList()) {
            const QRect r = rectOf(hole, ratio);
            if (!r.isEmpty())
                holes << r;
        }
        // Runs for new and existing players alike, so a moved box follows each report.
        player->setArea(bounded(rectOf(object.value(QStringLiteral("area")), ratio)), holes);
    }
    // keys() is a copy, so taking players out inside the loop is allowed; watched ids and kinds of
    // vanished objects go with them.
    m_silent.intersect(present);
    for (const int id : m_players.keys()) {
        if (!present.contains(id)) {
            m_watched.remove(id);
            m_kinds.remove(id);
            delete m_players.take(id);
        }
    }
    updateProgressTimer();
}

// Unknown ids and commands are ignored. Seek takes milliseconds and is bounded before the qint64
// cast.
void PageMedia::command(int id, const QString &what, double value)
{
    MoviePlayer *player = m_players.value(id);
    if (!player)
        return;
    if (what == QLatin1String("play"))
        player->play();
    else if (what == QLatin1String("pause"))
        player->pause();
    else if (what == QLatin1String("seek") && value >= 0 && value < 1e12)
        player->seek(qint64(value));
}

void PageMedia::watch(int id, bool on)
{
    if (on)
        m_watched.insert(id);
    else
        m_watched.remove(id);
    updateProgressTimer();
    // Sends at once, so the page has values before the first tick.
    if (on)
        sendProgress();
}

void PageMedia::updateProgressTimer()
{
    bool needed = false;
    // The timer is needed only when the page is not paused and a watched player's pipeline plays.
    // start is skipped while the timer is active so its interval is not restarted.
    if (!m_paused)
        for (const int id : std::as_const(m_watched))
            if (const MoviePlayer *p = m_players.value(id); p && p->pipeline().playing())
                needed = true;
    if (needed && !m_progress.isActive())
        m_progress.start();
    else if (!needed)
        m_progress.stop();
}

void PageMedia::sendProgress()
{
    // A watched id may have no player (never reported or already removed); it is skipped.
    for (const int id : std::as_const(m_watched)) {
        const MoviePlayer *p = m_players.value(id);
        if (!p)
            continue;
        m_bridge->reportProgress(id, p->pipeline().position(), p->pipeline().duration(),
                                 p->pipeline().playing());
    }
}

} // namespace velisto::desktophost
