#include "thumbnailloader.h"

#include "imaging/decoderclient.h"

#include <QElapsedTimer>
#include <QThread>

namespace
{

QImage fittedTo(const QImage &image, int pixels)
{
    if (image.isNull() || (image.width() <= pixels && image.height() <= pixels))
        return image;
    return image.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// The thumbnail of one file at one flavor, from the cache or made and stored; null when the
// file cannot be read. It is made in the decoder process; a failure is stored only when the
// decoder said the file holds no picture, not when it was stopped.
QImage thumbnail(const ThumbnailCache &cache, const QString &path, int shownPixels,
                 const std::atomic_bool &stopping)
{
    const ThumbnailCache::Source source = ThumbnailCache::source(path);
    if (!source.exists || cache.holds(source.path))
        return {};
    const ThumbnailCache::Flavor flavor = ThumbnailCache::flavorFor(shownPixels);
    QImage image = cache.read(source, flavor);
    if (!image.isNull())
        return fittedTo(image, shownPixels);
    if (cache.hasFailed(source))
        return {};
    const int pixels = ThumbnailCache::pixels(flavor);
    const DecoderClient::Result made = DecoderClient::decode(
        source.path, QSize(pixels, pixels), DecoderClient::Mode::Thumbnail, &stopping);
    if (made.status == DecoderClient::Status::Cancelled)
        return {};
    if (made.status != DecoderClient::Status::Ok) {
        cache.writeFailure(source);
        return {};
    }
    // A file changed while it was read is stored under the time it had before: the next visit
    // then sees the stored time differ and makes it again.
    cache.write(source, flavor, made.image, made.pictureSize);
    return fittedTo(made.image, shownPixels);
}

} // namespace

ThumbnailLoader::ThumbnailLoader(const ThumbnailCache &cache, int threads, QObject *parent)
    : QObject(parent), m_cache(cache), m_shared(std::make_shared<Shared>())
{
    m_pool.setMaxThreadCount(threads > 0 ? threads : qMax(1, QThread::idealThreadCount()));
}

ThumbnailLoader::~ThumbnailLoader()
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->queue.clear();
    }
    m_shared->stopping = true;
    m_pool.waitForDone();
}

void ThumbnailLoader::setQueue(const QStringList &paths, int shownPixels)
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->queue.clear();
        for (const QString &path : paths)
            if (!m_shared->inHand.contains(path))
                m_shared->queue.push_back({path, shownPixels});
    }
    startWorkers();
}

bool ThumbnailLoader::isBusy() const
{
    std::lock_guard lock(m_shared->mutex);
    return !m_shared->queue.empty() || !m_shared->inHand.isEmpty();
}

void ThumbnailLoader::startWorkers()
{
    int start = 0;
    {
        std::lock_guard lock(m_shared->mutex);
        const int wanted =
            int(qMin<size_t>(m_shared->queue.size(), size_t(m_pool.maxThreadCount())));
        start = qMax(0, wanted - m_shared->workers);
        m_shared->workers += start;
    }
    for (int i = 0; i < start; ++i)
        m_pool.start([this] { work(); });
}

void ThumbnailLoader::work()
{
    for (;;) {
        Job job;
        {
            std::lock_guard lock(m_shared->mutex);
            if (m_shared->queue.empty()) {
                --m_shared->workers;
                return;
            }
            job = std::move(m_shared->queue.front());
            m_shared->queue.pop_front();
            m_shared->inHand.insert(job.path);
        }
        QImage image = thumbnail(m_cache, job.path, job.pixels, m_shared->stopping);
        std::lock_guard lock(m_shared->mutex);
        m_shared->done.push_back({std::move(job.path), std::move(image)});
        // Handed over on the loader's own thread, many at a time: the destructor waits for this
        // thread before the loader goes, and a queued call to a deleted object is dropped.
        if (!m_shared->handOverAsked) {
            m_shared->handOverAsked = true;
            QMetaObject::invokeMethod(this, &ThumbnailLoader::handOver, Qt::QueuedConnection);
        }
    }
}

void ThumbnailLoader::handOver()
{
    // A few milliseconds of results at a time, then the event loop has its turn: a folder read
    // from the cache delivers hundreds at once, and the window answers input between them.
    QElapsedTimer slice;
    slice.start();
    for (;;) {
        Result result;
        {
            std::lock_guard lock(m_shared->mutex);
            if (m_shared->done.empty()) {
                m_shared->handOverAsked = false;
                return;
            }
            if (slice.elapsed() >= 8) {
                QTimer::singleShot(0, this, &ThumbnailLoader::handOver);
                return;
            }
            result = std::move(m_shared->done.front());
            m_shared->done.pop_front();
            m_shared->inHand.remove(result.path);
        }
        if (result.image.isNull())
            Q_EMIT failed(result.path);
        else
            Q_EMIT ready(result.path, result.image);
    }
}
