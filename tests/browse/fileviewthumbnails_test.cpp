/*
 * Checks thumbnails in the file list's icon view against real pictures on disk. Each test points
 * XDG_CACHE_HOME into its own temporary directory, shows a folder, and watches each item's
 * decoration change from a kind icon to a pixmap as the view's ThumbnailLoader emits ready. Paths
 * are recorded in the order they arrive. This lets the tests check that visible items come first,
 * that leaving a folder drops pending work, and that larger icon sizes switch to the large cache
 * flavour.
 */
#include "browse/fileview.h"
#include "browse/thumbnailcache.h"
#include "browse/thumbnailloader.h"
#include "tests/support/waitfor.h"
#include "thumbnailfixtures.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QListView>
#include <QPixmap>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QWheelEvent>
#include <QtMath>
#include <cmath>
#include <gtest/gtest.h>

using namespace ThumbnailFixtures;

namespace
{

// Every test keeps its thumbnails in a cache of its own.
class FileViewThumbnails : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // The previous value is kept for restoring; a null value means the variable was unset.
    QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
    std::unique_ptr<FileView> view;
    QStringList arrived;

    void SetUp() override
    {
        // The variable is set before the view is created, so every cache path the view works with
        // lies inside the temporary directory.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.path() + QStringLiteral("/cache")));
        view = std::make_unique<FileView>();
        QObject::connect(loader(), &ThumbnailLoader::ready,
                         [this](const QString &path, const QImage &) { arrived << path; });
        view->setGeometry(0, 0, 640, 480);
    }

    void TearDown() override
    {
        // The view is destroyed before the variable is restored.
        view.reset();
        if (oldCache.isNull())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", oldCache);
    }

    // The loader is found among the view's children, so each test's view brings its own.
    ThumbnailLoader *loader() const { return view->findChild<ThumbnailLoader *>(); }
    QListView *list() const { return view->findChild<QListView *>(); }

    QString folder(const QString &name) const
    {
        const QString path = dir.path() + QLatin1Char('/') + name;
        QDir().mkpath(path);
        return path;
    }

    // listItem counts from 1 and model rows from 0, hence the offset; an unlisted path gives an
    // invalid QVariant.
    QVariant decoration(const QString &path) const
    {
        QAbstractItemModel *model = list()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (view->listItem(row + 1) == path)
                return model->index(row, 0).data(Qt::DecorationRole);
        return {};
    }

    bool hasThumbnail(const QString &path) const
    {
        // A thumbnail is shown as a QPixmap, while the kind's icon is a QIcon.
        return decoration(path).typeId() == QMetaType::QPixmap;
    }

    // A photo-like picture (a gradient with noise) that takes its time to decode, copied.
    static QStringList photos(const QString &where, int count)
    {
        QImage image(1920, 1080, QImage::Format_RGB32);
        // A fixed seed makes every run write the same picture.
        QRandomGenerator random(7);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int n = int(random.bounded(40));
                // Noise from 0 to 39 is added to the red and green gradients, and the & 255 wraps
                // each channel into a byte.
                line[x] = qRgb((x / 8 + n) & 255, (y / 5 + n) & 255, ((x + y) / 12) & 255);
            }
        }
        const QString first = where + QStringLiteral("/photo-0000.jpg");
        QStringList paths{first};
        // If the first save fails the list is empty, which the callers' size checks catch.
        if (!image.save(first, "jpg", 85))
            return {};
        for (int i = 1; i < count; ++i) {
            // Four zero-padded digits keep the names sorting in number order; every later file is
            // a byte copy of the first.
            paths << where + QStringLiteral("/photo-%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
            QFile::copy(first, paths.last());
        }
        return paths;
    }

    bool showFolder(const QString &path)
    {
        if (!view->setCurrentFolder(path))
            return false;
        view->show();
        // Showing the view only schedules it, so the wait lets it become visible.
        return waitFor([&] { return list()->isVisible(); });
    }
};

} // namespace

TEST_F(FileViewThumbnails, IconViewShowsPicturesByTheirThumbnails)
{
    const QString here = folder(QStringLiteral("mixed"));
    const QString red = here + QStringLiteral("/red.jpg");
    const QString blue = here + QStringLiteral("/blue.png");
    const QString broken = here + QStringLiteral("/broken.jpg");
    const QString text = here + QStringLiteral("/notes.txt");
    ASSERT_TRUE(writePicture(red, QSize(400, 300), Qt::red));
    ASSERT_TRUE(writePicture(blue, QSize(300, 400), Qt::blue, "png"));
    ASSERT_TRUE(writeAll(broken, "not a picture"));
    ASSERT_TRUE(writeAll(text, "text"));

    ASSERT_TRUE(showFolder(here));
    // Until the thumbnails arrive, the items show their kind's icon.
    EXPECT_EQ(decoration(red).typeId(), QMetaType::QIcon);
    ASSERT_TRUE(waitFor([&] { return hasThumbnail(red) && hasThumbnail(blue); }, 20000));
    // The loader must also go idle before the pictures are compared, and 20 seconds leaves room
    // for slow decoding.
    ASSERT_TRUE(waitFor([&] { return !loader()->isBusy(); }, 20000));

    // Thumbnails are square in device pixels: the icon size times the pixel ratio, rounded up. For
    // example, 64 at ratio 1.5 gives 96.
    const int side = qCeil(view->iconViewSize() * list()->devicePixelRatioF());
    for (const auto &[path, colour] : {std::pair{red, QColor(Qt::red)}, {blue, QColor(Qt::blue)}}) {
        const QImage shown = decoration(path).value<QPixmap>().toImage();
        EXPECT_EQ(shown.size(), QSize(side, side)) << path.toStdString();
        const QColor middle = shown.pixelColor(side / 2, side / 2);
        // The summed red and blue distance from the expected colour must stay under 30, which
        // leaves room for JPEG loss.
        EXPECT_LT(std::abs(middle.red() - colour.red()) + std::abs(middle.blue() - colour.blue()),
                  30)
            << path.toStdString();
    }
    // A file that fails to decode keeps its icon, as does a file that is not a picture.
    EXPECT_EQ(decoration(broken).typeId(), QMetaType::QIcon);
    EXPECT_EQ(decoration(text).typeId(), QMetaType::QIcon);

    // On screen, too: the middle of the red item's picture is red.
    QAbstractItemModel *model = list()->model();
    QRect item;
    for (int row = 0; row < model->rowCount(); ++row)
        if (view->listItem(row + 1) == red)
            item = list()->visualRect(model->index(row, 0));
    const QImage grabbed = list()->viewport()->grab(item).toImage();
    const QColor seen = grabbed.pixelColor(grabbed.width() / 2, view->iconViewSize() / 2 + 4);
    EXPECT_GT(seen.red(), 200);
    EXPECT_LT(seen.blue(), 60);

    // The other view styles keep the icons; back in the icon view the thumbnails are back.
    view->setViewStyle(FileView::SmallIcon);
    EXPECT_EQ(decoration(red).typeId(), QMetaType::QIcon);
    view->setViewStyle(FileView::Icon);
    // Back in icon view the thumbnails may have to be fetched again, hence the wait.
    EXPECT_TRUE(waitFor([&] { return hasThumbnail(red); }));
}

TEST_F(FileViewThumbnails, AnswersInputWhileAFolderFillsInAndScrollingPutsTheShownFirst)
{
    const QString here = folder(QStringLiteral("many"));
    const QStringList paths = photos(here, 160);
    ASSERT_EQ(paths.size(), 160);
    ASSERT_TRUE(showFolder(here));
    ASSERT_TRUE(waitFor([&] { return !arrived.isEmpty(); }, 20000));

    // The key goes through the event loop like the user's: it is answered long before the
    // folder is filled in.
    list()->setCurrentIndex(list()->model()->index(0, 0));
    QCoreApplication::postEvent(list(),
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier));
    // The End key must make the last of the 160 rows current.
    const QModelIndex last = list()->model()->index(paths.size() - 1, 0);
    ASSERT_TRUE(waitFor([&] { return list()->currentIndex() == last; }));
    const qsizetype arrivedAtKey = arrived.size();
    // When the key is answered, fewer than half of the thumbnails, under 80, may have arrived.
    EXPECT_LT(arrivedAtKey, paths.size() / 2);

    // The end of the list is on screen now and comes before the middle.
    ASSERT_TRUE(waitFor([&] { return hasThumbnail(paths.last()); }, 30000));
    // The middle photo, index 80, must not have arrived by the time the last one shows, so the
    // visible end was served first.
    EXPECT_FALSE(arrived.contains(paths.at(paths.size() / 2)))
        << arrived.indexOf(paths.last()) << " arrived before the last, " << arrivedAtKey
        << " at the key";
    // In the end every photo gets its thumbnail.
    ASSERT_TRUE(waitFor([&] { return !loader()->isBusy(); }, 60000));
    for (const QString &p : paths)
        EXPECT_TRUE(arrived.contains(p)) << p.toStdString();
}

TEST_F(FileViewThumbnails, LeavingAFolderDropsWhatItAskedFor)
{
    const QString left = folder(QStringLiteral("left"));
    const QStringList paths = photos(left, 160);
    ASSERT_EQ(paths.size(), 160);
    const QString next = folder(QStringLiteral("next"));
    const QString green = next + QStringLiteral("/green.jpg");
    ASSERT_TRUE(writePicture(green, QSize(800, 600), Qt::green));

    ASSERT_TRUE(showFolder(left));
    ASSERT_TRUE(waitFor([&] { return !arrived.isEmpty(); }, 20000));
    // The number of thumbnails finished before the switch.
    const qsizetype before = arrived.size();
    ASSERT_TRUE(view->setCurrentFolder(next));
    ASSERT_TRUE(waitFor([&] { return hasThumbnail(green); }, 20000));
    ASSERT_TRUE(waitFor([&] { return !loader()->isBusy(); }, 20000));

    // Only the files in hand at the change were finished.
    const ThumbnailCache cache;
    qsizetype made = 0;
    for (const QString &p : paths)
        made += QFileInfo::exists(
            cache.thumbnailPath(ThumbnailCache::source(p).uri, ThumbnailCache::Flavor::Normal));
    // Work already started when the folder changed may still finish, up to two per ideal thread.
    // With 8 threads, for example, at most before + 16 normal thumbnails exist.
    EXPECT_LE(made, before + 2 * QThread::idealThreadCount());
    // In any case, fewer than half of the 160 may exist.
    EXPECT_LT(made, paths.size() / 2);
}

TEST_F(FileViewThumbnails, LargerIconsShowTheLargeThumbnails)
{
    const QString here = folder(QStringLiteral("sizes"));
    const QString photo = here + QStringLiteral("/photo.jpg");
    // A 1600-pixel square is large enough for both flavours.
    ASSERT_TRUE(writePicture(photo, QSize(1600, 1600), Qt::darkGreen));
    ASSERT_TRUE(showFolder(here));
    const ThumbnailCache cache;
    const QByteArray uri = ThumbnailCache::source(photo).uri;
    ASSERT_TRUE(waitFor([&] { return hasThumbnail(photo) && !loader()->isBusy(); }, 20000));
    // At the starting icon size only the normal flavour is made.
    EXPECT_TRUE(QFileInfo::exists(cache.thumbnailPath(uri, ThumbnailCache::Flavor::Normal)));
    EXPECT_FALSE(QFileInfo::exists(cache.thumbnailPath(uri, ThumbnailCache::Flavor::Large)));

    // Ctrl and the wheel step the icons up until they are larger than a normal thumbnail.
    const int before = view->iconViewSize();
    for (int step = 0; step < 3; ++step) {
        // An angle delta of 120 is one wheel notch.
        QWheelEvent wheel(QPointF(10, 10), list()->viewport()->mapToGlobal(QPointF(10, 10)),
                          QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                          Qt::NoScrollPhase, false);
        // sendEvent delivers at once, so the size has already changed when the loop ends.
        QCoreApplication::sendEvent(list()->viewport(), &wheel);
    }
    ASSERT_GT(view->iconViewSize(), before);
    // The icons must exceed 128 device pixels before the large flavour is expected.
    ASSERT_GT(view->iconViewSize() * list()->devicePixelRatioF(), 128);
    ASSERT_TRUE(waitFor(
        [&] {
            return hasThumbnail(photo) && !loader()->isBusy() &&
                   QFileInfo::exists(cache.thumbnailPath(uri, ThumbnailCache::Flavor::Large));
        },
        20000));
    const int side = qCeil(view->iconViewSize() * list()->devicePixelRatioF());
    const QImage shown = decoration(photo).value<QPixmap>().toImage();
    EXPECT_EQ(shown.size(), QSize(side, side));
    // The picture fills its square but for the margin: drawn from the large thumbnail, not
    // from the normal one scaled up.
    EXPECT_EQ(QImage(cache.thumbnailPath(uri, ThumbnailCache::Flavor::Large)).size(),
              QSize(256, 256));
    // Ten pixels in from the left edge the picture is already dark green within 12, so it reaches
    // close to the square's border.
    EXPECT_NEAR(shown.pixelColor(10, side / 2).green(), QColor(Qt::darkGreen).green(), 12);
}
