// Thumbnails as the file list makes them, timed.
//
//   velisto-thumbnails make [--size N] [--cache DIR] [--threads N] [--here] FILE...
//       makes (or reads, when valid) the thumbnail of every file shown at N pixels (256: the
//       large flavor) and prints the time from the first request to the last result. With
//       --here they are made in this process, as before the decoder process made them.
//   velisto-thumbnails view [--size N] [--cache DIR] FOLDER
//       shows FOLDER in the icon view of a 1024 x 768 file list and prints the time until every
//       picture on screen shows its thumbnail, and the longest the event loop stood still
//       meanwhile; then leaves it for its parent folder and comes back, timed the same way.
//       With --shot PNG the list is saved as it stands once its thumbnails are shown.
//
// DIR is the folder that holds normal/, large/ and fail/ (default: the user's thumbnail cache).
#include "browse/fileview.h"
#include "browse/thumbnailcache.h"
#include "browse/thumbnailloader.h"
#include "browse/thumbnailmaker.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QListView>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

namespace
{

int usage()
{
    std::fprintf(stderr, "usage: velisto-thumbnails make|view [--size N] [--cache DIR] "
                         "[--threads N] [--here] [--shot PNG] FILE...|FOLDER\n");
    return 2;
}

// The same thumbnails made in this process, as the loader made them before the decoder
// process: ThumbnailMaker on as many threads, each result stored in the cache.
int makeHere(const QString &root, int size, int threads, const QStringList &files)
{
    const ThumbnailCache cache(root);
    const ThumbnailCache::Flavor flavor = ThumbnailCache::flavorFor(size);
    QThreadPool pool;
    pool.setMaxThreadCount(threads > 0 ? threads : QThread::idealThreadCount());
    std::atomic_int failed = 0;
    QElapsedTimer timer;
    timer.start();
    for (const QString &file : files)
        pool.start([&cache, &failed, flavor, file] {
            const ThumbnailCache::Source source = ThumbnailCache::source(file);
            const ThumbnailMaker::Result made =
                ThumbnailMaker::make(source.path, ThumbnailCache::pixels(flavor));
            if (!made.ok) {
                cache.writeFailure(source);
                ++failed;
                return;
            }
            cache.write(source, flavor, made.image, made.pictureSize);
        });
    pool.waitForDone();
    const double ms = timer.nsecsElapsed() / 1e6;
    std::printf("%lld thumbnails (%d failed) in %.1f ms, made here\n", qlonglong(files.size()),
                int(failed), ms);
    return failed == 0 ? 0 : 1;
}

int make(const QString &root, int size, int threads, const QStringList &files)
{
    ThumbnailLoader loader(ThumbnailCache(root), threads);
    int answered = 0, failed = 0;
    QObject::connect(&loader, &ThumbnailLoader::ready, [&] { ++answered; });
    QObject::connect(&loader, &ThumbnailLoader::failed, [&] {
        ++answered;
        ++failed;
    });
    QElapsedTimer timer;
    timer.start();
    loader.setQueue(files, size);
    while (answered < files.size())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double ms = timer.nsecsElapsed() / 1e6;
    std::printf("%lld thumbnails (%d failed) in %.1f ms\n", qlonglong(files.size()), failed, ms);
    return failed == 0 ? 0 : 1;
}

int view(const QString &root, int size, const QString &folder, const QString &shot)
{
    if (!root.isEmpty())
        qputenv("XDG_CACHE_HOME", QFile::encodeName(QFileInfo(root).path()));
    if (!root.isEmpty() && QFileInfo(root).fileName() != QLatin1String("thumbnails")) {
        std::fprintf(stderr, "view: the cache folder must be called thumbnails\n");
        return 2;
    }
    FileView files;
    files.setGeometry(0, 0, 1024, 768);
    files.setIconViewSize(size);
    files.show();
    auto *list = files.findChild<QListView *>();
    auto *loader = files.findChild<ThumbnailLoader *>();
    // Files that cannot be read keep their icons.
    QSet<QString> failed;
    QObject::connect(loader, &ThumbnailLoader::failed,
                     [&](const QString &path) { failed.insert(path); });
    // The pictures on screen, or -1 while one of them still shows its icon. The icon view lays
    // items out row by row, so the walk ends below the screen.
    const auto allShown = [&] {
        QAbstractItemModel *model = list->model();
        const QRect screen = list->viewport()->rect();
        int shown = 0;
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            const QRect at = list->visualRect(index);
            if (at.top() > screen.bottom())
                break;
            const QString path = files.listItem(row + 1);
            if (!ThumbnailMaker::isPicture(path) || failed.contains(path) || !at.intersects(screen))
                continue;
            if (index.data(Qt::DecorationRole).typeId() != QMetaType::QPixmap)
                return -1;
            ++shown;
        }
        return shown;
    };
    // Waits without spinning until done() holds, asked at every thumbnail answered.
    QEventLoop loop;
    const auto waitUntil = [&](const std::function<bool()> &done) {
        if (done())
            return;
        const auto check = [&] {
            if (done())
                loop.quit();
        };
        const auto a = QObject::connect(loader, &ThumbnailLoader::ready, &loop, check);
        const auto b = QObject::connect(loader, &ThumbnailLoader::failed, &loop, check);
        QTimer::singleShot(600000, &loop, &QEventLoop::quit);
        loop.exec();
        QObject::disconnect(a);
        QObject::disconnect(b);
    };
    // The event loop's pauses, seen by a timer that wants to run every millisecond, and the
    // window thread's own work (time on the processor, not waiting).
    QElapsedTimer beat;
    qint64 longest = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { longest = qMax(longest, beat.restart()); });
    const auto worked = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
    };
    QCoreApplication::processEvents();
    double firstAt = -1;
    QElapsedTimer timer;
    QObject::connect(loader, &ThumbnailLoader::ready, [&] {
        if (firstAt < 0)
            firstAt = timer.nsecsElapsed() / 1e6;
    });
    // The folder is shown, left for its parent, and come back to within the same process.
    int shown = -1;
    for (const char *visit : {"shown", "come back to"}) {
        firstAt = -1;
        longest = 0;
        const double workedBefore = worked();
        timer.start();
        files.setCurrentFolder(folder);
        const double listed = timer.nsecsElapsed() / 1e6;
        beat.start();
        ticker.start(1);
        waitUntil([&] { return (shown = allShown()) >= 0; });
        const double ms = timer.nsecsElapsed() / 1e6;
        if (!shot.isEmpty() && !files.grab().save(shot))
            std::fprintf(stderr, "view: cannot write %s\n", qPrintable(shot));
        std::printf("%s: %d thumbnails on screen in %.1f ms (folder listed in %.1f ms, the first "
                    "thumbnail there at %.1f ms); the event loop stood still %lld ms at most\n",
                    visit, shown, ms, listed, firstAt, qlonglong(longest));
        // The rest of the folder fills in below; the window is to answer all the while.
        waitUntil([&] { return !loader->isBusy(); });
        ticker.stop();
        std::printf("    the whole folder in %.1f ms, the window's thread working %.1f ms of it; "
                    "the event loop stood still %lld ms at most\n",
                    timer.nsecsElapsed() / 1e6, worked() - workedBefore, qlonglong(longest));
        std::fflush(stdout);
        files.setCurrentFolder(QFileInfo(folder).path());
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return shown < 0 ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Making thumbnails needs no display.
    const bool making = argc > 1 && qstrcmp(argv[1], "make") == 0;
    std::unique_ptr<QCoreApplication> app(making ? new QCoreApplication(argc, argv)
                                                 : new QApplication(argc, argv));
    QStringList args = app->arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString mode = args.takeFirst();
    QString root, shot;
    int size = -1, threads = 0;
    bool here = false;
    QStringList files;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if (a == QLatin1String("--size") && !args.isEmpty())
            size = args.takeFirst().toInt();
        else if (a == QLatin1String("--cache") && !args.isEmpty())
            root = QFileInfo(args.takeFirst()).absoluteFilePath();
        else if (a == QLatin1String("--shot") && !args.isEmpty())
            shot = QFileInfo(args.takeFirst()).absoluteFilePath();
        else if (a == QLatin1String("--threads") && !args.isEmpty())
            threads = args.takeFirst().toInt();
        else if (a == QLatin1String("--here"))
            here = true;
        else
            files << QFileInfo(a).absoluteFilePath();
    }
    if (mode == QLatin1String("make") && !files.isEmpty())
        return here ? makeHere(root, size > 0 ? size : 256, threads, files)
                    : make(root, size > 0 ? size : 256, threads, files);
    if (mode == QLatin1String("view") && files.size() == 1)
        return view(root, size > 0 ? size : 96, files.first(), shot);
    return usage();
}
