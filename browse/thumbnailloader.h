#pragma once

#include "thumbnailcache.h"

#include <QImage>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

// Thumbnails made on worker threads: a valid one is read from the cache, any other is made in the
// decoder process and stored there, a file that cannot be read gets its failure entry. The wanted
// files are one queue in order of priority, replaced as a whole whenever the caller's view of
// things changes (a scroll, another folder); what falls out of it is never started. Results come
// back on the loader's thread by signal.
class ThumbnailLoader : public QObject
{
    Q_OBJECT
public:
    // threads: 0 for one per core.
    explicit ThumbnailLoader(const ThumbnailCache &cache = ThumbnailCache(), int threads = 0,
                             QObject *parent = nullptr);
    // Drops the queue and the files in hand, and waits for their threads.
    ~ThumbnailLoader() override;

    // The files wanted now, most wanted first, shown at this many device pixels (the cache's
    // flavor follows from it). Files being made are not queued again; their results still come.
    void setQueue(const QStringList &paths, int shownPixels);
    void clear() { setQueue({}, 0); }

    // Files queued or in hand.
    bool isBusy() const;

Q_SIGNALS:
    // The thumbnail, at most shownPixels on its longer side.
    void ready(const QString &path, const QImage &thumbnail);
    // No thumbnail: the file is no picture the program reads, or it is gone.
    void failed(const QString &path);

private:
    struct Job {
        QString path;
        int pixels = 0;
    };
    struct Result {
        QString path;
        QImage image;
    };
    struct Shared {
        std::mutex mutex;
        std::deque<Job> queue;
        QSet<QString> inHand;
        std::deque<Result> done;
        bool handOverAsked = false;
        int workers = 0;
        std::atomic_bool stopping = false; // the loader is going: the files in hand are dropped
    };

    void startWorkers();
    void work();
    void handOver();

    const ThumbnailCache m_cache;
    std::shared_ptr<Shared> m_shared;
    QThreadPool m_pool;
};
