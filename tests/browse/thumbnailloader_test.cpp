/*
 * Drives a ThumbnailLoader against a ThumbnailCache rooted in a temporary folder, writing pictures
 * with the shared fixtures and checking both the images the loader signals and the files it leaves
 * in the cache. The fixture records every ready and failed signal, and its load helper queues
 * paths and spins events until each has an answer and the loader is idle. The tests cover reuse
 * and renewal of stored thumbnails keyed on the file's modification time, failure entries, the
 * choice between normal and large stored sizes, refusal of the cache's own files, work that goes
 * on without the caller's event loop, and a queue replaced mid-run.
 */
#include "browse/thumbnailcache.h"
#include "browse/thumbnailloader.h"
#include "tests/support/waitfor.h"
#include "thumbnailfixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace ThumbnailFixtures;

namespace
{

class ThumbnailLoaderTest : public ::testing::Test
{
protected:
    // Declaration order matters: members are initialised in this order, so the folder exists
    // before root is built from its path, and root before the cache is constructed from it.
    QTemporaryDir dir;
    QString root = dir.path() + QStringLiteral("/thumbnails");
    ThumbnailCache cache{root};
    // Last image delivered for each path; a later delivery for the same path replaces it.
    QHash<QString, QImage> ready;
    // Every delivery in arrival order, kept across load calls so a whole run's sequence can be
    // checked.
    QStringList order;
    // Each failed signal appends, so a path failing twice would show twice unless load removed it
    // first.
    QStringList failed;

    QString file(const QString &name) const { return dir.path() + QLatin1Char('/') + name; }

    void listen(ThumbnailLoader &loader)
    {
        // Connected before any work is queued, so no answer to the first setQueue can be missed.
        QObject::connect(&loader, &ThumbnailLoader::ready,
                         [this](const QString &path, const QImage &image) {
                             ready.insert(path, image);
                             order << path;
                         });
        QObject::connect(&loader, &ThumbnailLoader::failed,
                         [this](const QString &path) { failed << path; });
    }

    // Asks for the files and waits until the loader has answered for all of them.
    bool load(ThumbnailLoader &loader, const QStringList &paths, int pixels)
    {
        // Drops earlier answers for these paths so the wait below only ends on fresh ones; order
        // is left as it is.
        for (const QString &p : paths) {
            ready.remove(p);
            failed.removeAll(p);
        }
        loader.setQueue(paths, pixels);
        // True once every path has a ready or failed answer and the loader is idle, false if 20
        // seconds pass first.
        return waitFor(
            [&] {
                for (const QString &p : paths)
                    if (!ready.contains(p) && !failed.contains(p))
                        return false;
                // Answers alone are not enough: waiting for isBusy to clear keeps tests from
                // inspecting the cache while the loader still works.
                return !loader.isBusy();
            },
            20000);
    }

    // Where the cache keeps the thumbnail of the given flavor for a source file, reached through
    // the URI the cache derives for that file.
    QString stored(const QString &path, ThumbnailCache::Flavor flavor) const
    {
        return cache.thumbnailPath(ThumbnailCache::source(path).uri, flavor);
    }

    static QColor middle(const QImage &image)
    {
        return image.pixelColor(image.width() / 2, image.height() / 2);
    }

    static bool near(const QColor &a, const QColor &b)
    {
        // Each channel may differ by up to 11, which absorbs the colour shift JPEG encoding gives
        // a flat fill.
        return qAbs(a.red() - b.red()) < 12 && qAbs(a.green() - b.green()) < 12 &&
               qAbs(a.blue() - b.blue()) < 12;
    }
};

} // namespace

TEST_F(ThumbnailLoaderTest, ValidThumbnailIsReusedAndAChangedFileMadeAgain)
{
    ThumbnailLoader loader(cache);
    listen(loader);
    const QString path = file(QStringLiteral("photo.jpg"));
    // A 2:1 picture, so the aspect ratio can be read off every size below.
    ASSERT_TRUE(writePicture(path, QSize(1200, 600), Qt::red));
    const QDateTime when(QDate(2024, 1, 1), QTime(12, 0), QTimeZone::utc());
    // A fixed time that the test later moves by a known amount and matches against the stored
    // record.
    ASSERT_TRUE(setModified(path, when));

    ASSERT_TRUE(load(loader, {path}, 96));
    ASSERT_TRUE(ready.contains(path));
    // Shown at 96, the 1200x600 photo arrives as 96x48, while the stored normal thumbnail below is
    // 128x64.
    EXPECT_EQ(ready.value(path).size(), QSize(96, 48));
    EXPECT_TRUE(near(middle(ready.value(path)), Qt::red));
    const QString normal = stored(path, ThumbnailCache::Flavor::Normal);
    ASSERT_TRUE(QFileInfo::exists(normal));
    EXPECT_EQ(QImage(normal).size(), QSize(128, 64));

    // The stored thumbnail painted over: what comes back is the stored one, not the photo.
    ASSERT_TRUE(paintOver(normal, Qt::magenta));
    // File and time are unchanged, so the stored thumbnail is handed out as it is; exact colour
    // equality shows the red photo was not read again.
    ASSERT_TRUE(load(loader, {path}, 96));
    EXPECT_EQ(middle(ready.value(path)), QColor(Qt::magenta));

    // The photo changes, and with it its time: a new thumbnail of the new picture.
    ASSERT_TRUE(writePicture(path, QSize(1200, 600), Qt::blue));
    // A rewrite alone could fall in the same second as before; moving the time 30 s on makes the
    // change visible to the cache.
    ASSERT_TRUE(setModified(path, when.addSecs(30)));
    ASSERT_TRUE(load(loader, {path}, 96));
    EXPECT_TRUE(near(middle(ready.value(path)), Qt::blue));
    // The stored thumbnail records the source's time as whole seconds since the epoch in a text
    // chunk, and it now holds the new time.
    EXPECT_EQ(textChunk(readAll(normal), "Thumb::MTime"),
              QByteArray::number(when.addSecs(30).toSecsSinceEpoch()));
}

TEST_F(ThumbnailLoaderTest, UnreadableFileGetsAFailureEntryAndIsNotTriedAgainUntilItChanges)
{
    ThumbnailLoader loader(cache);
    listen(loader);
    const QString path = file(QStringLiteral("broken.jpg"));
    // Text under a picture name, so reading it fails.
    ASSERT_TRUE(writeAll(path, "not a picture at all"));
    const QDateTime when(QDate(2024, 2, 2), QTime(8, 0), QTimeZone::utc());
    ASSERT_TRUE(setModified(path, when));
    ASSERT_TRUE(load(loader, {path}, 96));
    // Exactly one failure and no normal thumbnail: load cleared earlier answers, and the failure
    // got an entry of its own keyed by the source URI.
    EXPECT_EQ(failed, QStringList{path});
    const QString entry = cache.failPath(ThumbnailCache::source(path).uri);
    EXPECT_TRUE(QFileInfo::exists(entry));
    EXPECT_FALSE(QFileInfo::exists(stored(path, ThumbnailCache::Flavor::Normal)));

    // A picture now, under the old time: the failure stands, so it was not read again.
    ASSERT_TRUE(writePicture(path, QSize(64, 64), Qt::green));
    // Back to the time of the failure, so the failure entry still counts as current even though
    // the content now decodes.
    ASSERT_TRUE(setModified(path, when));
    ASSERT_TRUE(load(loader, {path}, 96));
    // load cleared the earlier failure, so this single entry is a new answer, and no ready came
    // with it.
    EXPECT_EQ(failed, QStringList{path});
    EXPECT_FALSE(ready.contains(path));

    // Its time moves on: now it is read.
    ASSERT_TRUE(setModified(path, when.addSecs(1)));
    // One second later is enough for the failure entry to be stale.
    ASSERT_TRUE(load(loader, {path}, 96));
    ASSERT_TRUE(ready.contains(path));
    EXPECT_TRUE(near(middle(ready.value(path)), Qt::green));
}

TEST_F(ThumbnailLoaderTest, SizeShownPicksNormalOrLarge)
{
    ThumbnailLoader loader(cache);
    listen(loader);
    struct Case {
        int shown;
        ThumbnailCache::Flavor flavor;
        QSize storedSize;
        QSize delivered;
    };
    // Shown sizes up to 128 use the normal store, larger ones the large store; the picture is 2:1,
    // so 192 delivers 192x96 while the large file is 256x128, and 64 delivers 64x32 from a 128x64
    // normal file.
    const Case cases[] = {
        {64, ThumbnailCache::Flavor::Normal, QSize(128, 64), QSize(64, 32)},
        {128, ThumbnailCache::Flavor::Normal, QSize(128, 64), QSize(128, 64)},
        {192, ThumbnailCache::Flavor::Large, QSize(256, 128), QSize(192, 96)},
        {256, ThumbnailCache::Flavor::Large, QSize(256, 128), QSize(256, 128)},
    };
    int n = 0;
    for (const Case &c : cases) {
        // A fresh file for each case, so no thumbnail from an earlier case can be reused.
        const QString path = file(QStringLiteral("p%1.png").arg(n++));
        ASSERT_TRUE(writePicture(path, QSize(1000, 500), Qt::darkCyan, "png"));
        ASSERT_TRUE(load(loader, {path}, c.shown)) << c.shown;
        EXPECT_EQ(ready.value(path).size(), c.delivered) << c.shown;
        const auto other = c.flavor == ThumbnailCache::Flavor::Normal
                               ? ThumbnailCache::Flavor::Large
                               : ThumbnailCache::Flavor::Normal;
        EXPECT_EQ(QImage(stored(path, c.flavor)).size(), c.storedSize) << c.shown;
        // Only the flavor that was needed gets written.
        EXPECT_FALSE(QFileInfo::exists(stored(path, other))) << c.shown;
    }
}

TEST_F(ThumbnailLoaderTest, CachesOwnFilesGetNoThumbnails)
{
    ThumbnailLoader loader(cache);
    listen(loader);
    const QString path = file(QStringLiteral("photo.png"));
    ASSERT_TRUE(writePicture(path, QSize(300, 300), Qt::red, "png"));
    ASSERT_TRUE(load(loader, {path}, 96));
    // The thumbnail the first load wrote, now offered as a source itself.
    const QString own = stored(path, ThumbnailCache::Flavor::Normal);
    ASSERT_TRUE(load(loader, {own}, 96));
    // It fails, and the normal folder still holds only the one thumbnail, so no thumbnail of a
    // thumbnail appeared.
    EXPECT_EQ(failed, QStringList{own});
    EXPECT_EQ(QDir(root + QStringLiteral("/normal")).entryList(QDir::Files).size(), 1);
}

TEST_F(ThumbnailLoaderTest, WorkGoesOnWhileTheCallingThreadIsBusy)
{
    ThumbnailLoader loader(cache);
    QStringList paths;
    for (int i = 0; i < 4; ++i) {
        paths << file(QStringLiteral("w%1.jpg").arg(i));
        ASSERT_TRUE(writePicture(paths.last(), QSize(800, 600), Qt::red));
    }
    loader.setQueue(paths, 96);
    // No event is handled here: the thumbnails still reach the disk.
    QElapsedTimer waited;
    waited.start();
    const auto written = [&] {
        return QDir(root + QStringLiteral("/normal")).entryList(QDir::Files).size();
    };
    // This thread sleeps instead of handling events, so the thumbnails can only reach the disk if
    // they are made and saved elsewhere; it polls every 10 ms for up to 20 seconds.
    while (written() < paths.size() && waited.elapsed() < 20000)
        QThread::msleep(10);
    EXPECT_EQ(written(), paths.size());
}

TEST_F(ThumbnailLoaderTest, NewQueueComesFirstAndWhatFellOutIsNeverStarted)
{
    // One thread, so the order of the work is the order of the results.
    ThumbnailLoader loader(cache, 1);
    listen(loader);
    QStringList first, second;
    for (int i = 0; i < 40; ++i) {
        first << file(QStringLiteral("a%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
        ASSERT_TRUE(writePicture(first.last(), QSize(640, 480), Qt::red));
    }
    for (int i = 0; i < 10; ++i) {
        second << file(QStringLiteral("b%1.jpg").arg(i));
        ASSERT_TRUE(writePicture(second.last(), QSize(640, 480), Qt::blue));
    }
    // Wanted once the first result is in: the second folder's files, last first.
    const QStringList reversed(second.rbegin(), second.rend());
    // Connected after listen, and Qt calls slots in connection order, so listen has already
    // appended when this runs; order.size() equals 1 once only, and the queue is replaced a single
    // time.
    QObject::connect(&loader, &ThumbnailLoader::ready, [&] {
        if (order.size() == 1)
            loader.setQueue(reversed, 96);
    });
    loader.setQueue(first, 96);
    ASSERT_TRUE(waitFor(
        [&] {
            for (const QString &p : second)
                if (!ready.contains(p))
                    return false;
            return !loader.isBusy();
        },
        20000));
    // The first folder's files that were started before the change come first, in their
    // order; then the second folder's in the new order; the rest of the first never started.
    const qsizetype started = order.size() - second.size();
    EXPECT_EQ(order.mid(0, started), first.mid(0, started));
    EXPECT_EQ(order.mid(started), reversed);
    // Fewer than 20 of the 40 first files were started, so the switch took effect early.
    EXPECT_LT(started, first.size() / 2);
    const qsizetype written = std::count_if(first.begin(), first.end(), [&](const QString &p) {
        return QFileInfo::exists(stored(p, ThumbnailCache::Flavor::Normal));
    });
    // Thumbnails on disk match the deliveries exactly: files that dropped out of the queue were
    // neither read nor written.
    EXPECT_EQ(written, started);
}
