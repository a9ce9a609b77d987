#include "previewpane.h"

#include "filedescription.h"
#include "mediaplayerview.h"
#include "webbrowserview.h"

#include "core/base/twips.h"
#include "imaging/imagebox.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPromise>
#include <QScreen>
#include <QThreadPool>
#include <cmath>
#include <utility>

namespace
{

bool isOneOf(const QString &extension, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (extension == QLatin1String(n))
            return true;
    return false;
}

} // namespace

PreviewPane::PreviewPane(Kind kind, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_box(new ImageBox(this)), m_player(new MediaPlayerView(this)),
      m_browser(new WebBrowserView(this))
{
    m_box->setObjectName(QStringLiteral("Gvbox1"));
    m_player->hide();
    connect(m_player, &MediaPlayerView::settled, this, &PreviewPane::playerSettled);
    m_browser->hide();
    // A picture put into the box by anyone else is newer than the one being read.
    connect(m_box, &ImageBox::pictureChanged, this, [this] {
        if (!m_putting)
            dropReading();
    });
}

// A read still under way ends on its thread; its watcher went with the pane, and the picture goes
// with the read.
PreviewPane::~PreviewPane() = default;

QString PreviewPane::missingText(Kind kind)
{
    return kind == Kind::Viewer ? QStringLiteral("About:已到达列表头或尾！")
                                : QStringLiteral("About:文件不存在");
}

void PreviewPane::open(const QString &path)
{
    supersede();
    if (m_kind != Kind::Viewer)
        m_box->hide();

    // A folder is no file to show: it is described, and nothing is loaded for it (the web engine
    // in particular, whose first start would swallow the click that enters the folder).
    const QFileInfo entry(path);
    if (!path.isEmpty() && entry.isDir()) {
        if (setStatus)
            setStatus(FileDescription::other(path, 0, entry.lastModified(), QDate::currentDate()));
        m_player->open(QString());
        showNothing();
        Q_EMIT shown();
        return;
    }
    // The end of the viewer's list: nothing to read.
    if (path.isEmpty()) {
        present(path, QSize(), PictureLoader::Result());
        Q_EMIT shown();
        return;
    }
    read({path, decodeLimit(), Purpose::Preview, m_generation});
}

void PreviewPane::openPicture(const QString &path)
{
    supersede();
    read({path, decodeLimit(), Purpose::Picture, m_generation});
}

void PreviewPane::supersede()
{
    ++m_generation;
    // A movie still opening for the preview before is given up.
    if (std::exchange(m_waitingForPlayer, false))
        m_player->open(QString());
    m_queued.reset();
    m_shownPath.clear();
    // A read given up stops its decoder at once.
    if (m_cancel)
        m_cancel->store(true);
    if (m_pending) {
        m_pending.reset();
        settled();
    }
}

void PreviewPane::dropReading()
{
    supersede();
}

void PreviewPane::read(const Request &request)
{
    m_pending = request;
    // A pane reads at most two files at a time: the newest, and one it gave up but cannot stop.
    // Clicking through large pictures then holds no more than two of them in memory.
    if (m_reads < 2)
        startReading(request);
    else
        m_queued = request;
}

void PreviewPane::startReading(const Request &request)
{
    using Result = PictureLoader::Result;
    ++m_reads;
    auto promise = std::make_shared<QPromise<Result>>();
    auto *watcher = new QFutureWatcher<Result>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, request] {
        const QFuture<Result> future = watcher->future();
        watcher->deleteLater();
        readingEnded(request, future.resultCount() > 0 ? future.result() : Result());
    });
    watcher->setFuture(promise->future());
    promise->start();
    m_cancel = std::make_shared<std::atomic_bool>(false);
    QThreadPool::globalInstance()->start(
        [promise, path = request.path, limit = request.limit, cancel = m_cancel] {
            promise->addResult(PictureLoader::load(path, limit, cancel.get()));
            promise->finish();
        });
}

void PreviewPane::readingEnded(const Request &request, const PictureLoader::Result &picture)
{
    --m_reads;
    if (m_pending && m_pending->generation == request.generation) {
        m_pending.reset();
        bool done = true;
        switch (request.purpose) {
        case Purpose::Preview:
            done = present(request.path, request.limit, picture);
            // A movie: the player's answer ends the preview.
            if (!done)
                m_pending = request;
            break;
        case Purpose::Picture:
            if (presentPicture(request.path, request.limit, picture)) {
                // The picture would stay behind a page or a movie shown before.
                m_player->hide();
                m_browser->hide();
            }
            break;
        case Purpose::Sharpen:
            presentPicture(request.path, request.limit, picture);
            break;
        }
        if (done) {
            settled();
            if (request.purpose != Purpose::Sharpen)
                Q_EMIT shown();
        }
    }
    if (m_queued && m_reads < 2) {
        const Request next = *m_queued;
        m_queued.reset();
        startReading(next);
    }
    sharpenIfEnlarged();
}

void PreviewPane::playerSettled()
{
    if (!m_pending || !m_waitingForPlayer)
        return;
    m_waitingForPlayer = false;
    const Request request = *m_pending;
    m_pending.reset();
    afterPlayer(request.path);
    settled();
    Q_EMIT shown();
}

QSize PreviewPane::decodeLimit() const
{
    // The viewer edits the picture at its own size.
    if (m_kind == Kind::Viewer)
        return {};
    // Nothing larger than the area the picture is fitted into, nor than the screen, is worth
    // decoding: the smaller the size asked, the quicker a JPEG is read.
    const QScreen *screen = this->screen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    QSize limit = screen ? screen->size() * ratio : QSize();
    if (boundingBox) {
        const QSizeF bound = boundingBox();
        const QSize area =
            QSize(Twips::toPixels(bound.width()), Twips::toPixels(bound.height())) * ratio;
        if (!area.isEmpty())
            limit = limit.isValid() ? limit.boundedTo(area) : area;
    }
    return limit;
}

void PreviewPane::sharpenIfEnlarged()
{
    if (m_kind == Kind::Viewer || m_pending || m_shownPath.isEmpty() || !m_box->hasPicture())
        return;
    const QSize decoded = m_box->picture().size();
    const QSize own(m_box->pictureWidth(), m_box->pictureHeight());
    // Read again only when the box now shows the picture larger than it was decoded, and a
    // larger size would be decoded for it now.
    const QSize limit = decodeLimit();
    const bool enlarged =
        m_box->width() > decoded.width() + 1 || m_box->height() > decoded.height() + 1;
    const bool larger = !limit.isValid() || limit.width() > m_shownLimit.width() ||
                        limit.height() > m_shownLimit.height();
    if (decoded == own || !enlarged || !larger)
        return;
    ++m_generation;
    read({m_shownPath, limit, Purpose::Sharpen, m_generation});
}

void PreviewPane::settled()
{
    if (m_waiting)
        m_waiting->quit();
}

void PreviewPane::waitUntilShown()
{
    while (m_pending) {
        QEventLoop loop;
        QEventLoop *outer = std::exchange(m_waiting, &loop);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        m_waiting = outer;
        if (outer && !m_pending)
            outer->quit();
    }
}

void PreviewPane::put(const QImage &picture, QSize pictureSize)
{
    m_putting = true;
    m_box->setPicture(picture, pictureSize);
    m_putting = false;
    m_shownPath.clear();
}

bool PreviewPane::presentPicture(const QString &path, QSize limit,
                                 const PictureLoader::Result &picture)
{
    if (picture.status != PictureLoader::Status::Ok)
        return false;
    put(picture.image, picture.pictureSize);
    m_shownPath = path;
    m_shownLimit = limit;
    fitPicture();
    return true;
}

bool PreviewPane::present(const QString &path, QSize limit, const PictureLoader::Result &picture)
{
    if (picture.status == PictureLoader::Status::Ok) {
        put(picture.image, picture.pictureSize);
        m_shownPath = path;
        m_shownLimit = limit;
        if (m_kind == Kind::Viewer) {
            m_box->show();
            m_browser->hide();
            m_player->hide();
        } else {
            m_browser->hide();
            m_player->hide();
            if (m_kind == Kind::Main)
                m_player->stop();
            fitPicture();
            m_box->show();
        }
        const QFileInfo info(path);
        if (setStatus)
            setStatus(FileDescription::picture(path, info.size(), m_box->pictureWidth(),
                                               m_box->pictureHeight(), info.lastModified(),
                                               QDate::currentDate()));
        return true;
    }

    // Refused by the picture limit: the player's decoders know no limit, so it never gets the
    // file, and what played before stops.
    if (picture.status == PictureLoader::Status::TooLarge) {
        const QFileInfo info(path);
        if (setStatus)
            setStatus(FileDescription::refusedPicture(
                path, info.size(), picture.pictureSize.width(), picture.pictureSize.height(),
                info.lastModified(), QDate::currentDate()));
        m_player->open(QString());
        showNothing();
        return true;
    }

    if (picture.status == PictureLoader::Status::Missing) {
        m_box->hide();
        m_browser->show();
        m_player->hide();
        m_browser->navigate(missingText(m_kind));
        return true;
    }

    const QFileInfo info(path);
    if (setStatus)
        setStatus(
            FileDescription::other(path, info.size(), info.lastModified(), QDate::currentDate()));
    m_player->show();
    m_box->hide();
    m_browser->hide();
    m_player->open(path);
    if (m_player->isOpening()) {
        m_waitingForPlayer = true;
        return false;
    }
    afterPlayer(path);
    return true;
}

void PreviewPane::afterPlayer(const QString &path)
{
    if (!m_player->fileName().isEmpty()) {
        m_player->play();
        return;
    }
    if (m_player->timedOut() && setStatus) {
        const QFileInfo info(path);
        setStatus(FileDescription::movieNotStarted(path, info.size(), info.lastModified(),
                                                   QDate::currentDate()));
    }
    const QString ext = FileDescription::extension(path);
    if (!isOneOf(ext, {"htm", "HTM", "html", "HTML", "mht", "MHT", "txt", "TXT", "doc", "DOC",
                       "swf", "SWF"})) {
        // Neither picture, movie nor page: the previous file must not stay under this one's
        // description.
        showNothing();
        return;
    }
    m_box->hide();
    m_player->hide();
    m_browser->show();
    m_browser->navigate(path);
}

void PreviewPane::showNothing()
{
    m_player->hide();
    m_browser->hide();
    put(QImage(), QSize());
    m_box->show();
}

void PreviewPane::prepareBrowser()
{
    m_browser->prepare();
}

void PreviewPane::fitPicture()
{
    if (!m_box->hasPicture() || !boundingBox)
        return;
    const QSizeF bound = boundingBox();
    const double bw = std::nearbyint(bound.width()), bh = std::nearbyint(bound.height());
    m_box->setZoom(1);
    m_box->setSizingMode(ImageBox::NaturalSize);
    const double w = Twips::fromPixels(m_box->width()), h = Twips::fromPixels(m_box->height());
    bool byWidth = false, byHeight = false;
    if (w > bw && h > bh) {
        byWidth = float(w / bw) >= float(h / bh);
        byHeight = !byWidth;
    } else if (w > bw) {
        byWidth = true;
    } else if (h > bh) {
        byHeight = true;
    }
    if (byWidth) {
        m_box->setSizingMode(ImageBox::HeightFollows);
        m_box->setBoxWidth(Twips::toPixels(bw));
    } else if (byHeight) {
        m_box->setSizingMode(ImageBox::WidthFollows);
        m_box->setBoxHeight(Twips::toPixels(bh));
    }
}

void PreviewPane::resizeEvent(QResizeEvent *)
{
    layOut();
}

void PreviewPane::layOut()
{
    m_player->setGeometry(0, 0, width(), height());
    m_browser->setGeometry(0, 0, width(), height());
    fitPicture();
    sharpenIfEnlarged();
}
