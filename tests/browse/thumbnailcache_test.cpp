#include "browse/thumbnailcache.h"
#include "thumbnailfixtures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace ThumbnailFixtures;

namespace
{

class ThumbnailCacheTest : public ::testing::Test
{
protected:
    // dir is declared before root and cache, and members are initialised in declaration order, so
    // dir.path() is ready when root is built and root is set before cache is.
    QTemporaryDir dir;
    QString root = dir.path() + QStringLiteral("/cache/thumbnails");
    ThumbnailCache cache{root};

    QString file(const QString &name) const { return dir.path() + QLatin1Char('/') + name; }

    // 128 by 72 is a 16:9 picture that fits inside the normal flavor's 128 pixels.
    static QImage thumbnailOf(const QColor &colour, QSize size = QSize(128, 72))
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }

    // Returns just the permission bits, e.g. 0600 for an owner read-write file, or -1 when stat
    // fails, so a missing path fails any mode comparison.
    static int mode(const QString &path)
    {
        struct stat st {
        };
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    }
};

} // namespace

TEST_F(ThumbnailCacheTest, NamesAreTheMd5OfTheFilesUri)
{
    // A folder name with non-ASCII letters and a space, and a file name with '#', make the URI
    // need percent-encoding.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("照片 集")));
    const QString path = file(QStringLiteral("照片 集/a#1.jpg"));
    ASSERT_TRUE(writePicture(path, QSize(8, 8), Qt::red));
    // Spelled out by hand: UTF-8 bytes and reserved characters percent-encoded, slashes kept.
    const QByteArray uri =
        "file://" + QFile::encodeName(dir.path()) + "/%E7%85%A7%E7%89%87%20%E9%9B%86/a%231.jpg";
    // source.uri must match the hand-written bytes exactly, because its MD5 becomes the
    // thumbnail's file name.
    const ThumbnailCache::Source source = ThumbnailCache::source(path);
    EXPECT_EQ(source.uri, uri);
    // toHex yields 32 lower-case hex digits.
    const QString md5 =
        QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex());
    EXPECT_EQ(cache.thumbnailPath(uri, ThumbnailCache::Flavor::Normal),
              root + QStringLiteral("/normal/") + md5 + QStringLiteral(".png"));
    EXPECT_EQ(cache.thumbnailPath(uri, ThumbnailCache::Flavor::Large),
              root + QStringLiteral("/large/") + md5 + QStringLiteral(".png"));
    EXPECT_EQ(cache.failPath(uri),
              root + QStringLiteral("/fail/velisto/") + md5 + QStringLiteral(".png"));
    // A relative path with "." and ".." names the same file.
    EXPECT_EQ(ThumbnailCache::source(file(QStringLiteral("照片 集/../照片 集/./a#1.jpg"))).uri,
              uri);
}

TEST_F(ThumbnailCacheTest, UserCacheFollowsXdgCacheHomeOrHome)
{
    // Both variables are saved and put back at the end; a null oldCache means the variable was
    // unset, so it is unset again rather than set to an empty value.
    const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.path() + QStringLiteral("/xdg")));
    EXPECT_EQ(ThumbnailCache::userRoot(), dir.path() + QStringLiteral("/xdg/thumbnails"));
    // With XDG_CACHE_HOME unset, userRoot falls back to HOME followed by .cache/thumbnails.
    qunsetenv("XDG_CACHE_HOME");
    qputenv("HOME", QFile::encodeName(dir.path()));
    EXPECT_EQ(ThumbnailCache::userRoot(), dir.path() + QStringLiteral("/.cache/thumbnails"));
    qputenv("HOME", oldHome);
    if (oldCache.isNull())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", oldCache);
}

TEST_F(ThumbnailCacheTest, StoredThumbnailCarriesItsKeysInTextChunksAndStaysPrivate)
{
    const QString path = file(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(writePicture(path, QSize(640, 360), Qt::red));
    // A fixed UTC time makes the MTime text a known count of seconds since the epoch.
    const QDateTime when(QDate(2024, 5, 6), QTime(7, 8, 9), QTimeZone::utc());
    ASSERT_TRUE(setModified(path, when));
    const ThumbnailCache::Source source = ThumbnailCache::source(path);
    // The last argument is the source picture's size, which is stored as the width and height
    // texts while the image itself is 128 by 72.
    ASSERT_TRUE(
        cache.write(source, ThumbnailCache::Flavor::Normal, thumbnailOf(Qt::red), QSize(640, 360)));

    const QString stored = cache.thumbnailPath(source.uri, ThumbnailCache::Flavor::Normal);
    const QByteArray png = readAll(stored);
    // The fixture's own reader checks chunk order and CRCs without relying on the cache's PNG
    // code.
    const QList<Chunk> chunks = pngChunks(png);
    ASSERT_FALSE(chunks.isEmpty());
    EXPECT_EQ(chunks.first().type, "IHDR");
    EXPECT_EQ(chunks.last().type, "IEND");
    for (const Chunk &c : chunks)
        EXPECT_TRUE(c.crcOk) << c.type.constData();
    EXPECT_EQ(textChunk(png, "Thumb::URI"), QUrl::fromLocalFile(path).toEncoded());
    EXPECT_EQ(textChunk(png, "Thumb::MTime"), QByteArray::number(when.toSecsSinceEpoch()));
    EXPECT_EQ(textChunk(png, "Thumb::Size"), QByteArray::number(QFileInfo(path).size()));
    EXPECT_EQ(textChunk(png, "Thumb::Image::Width"), "640");
    EXPECT_EQ(textChunk(png, "Thumb::Image::Height"), "360");
    EXPECT_EQ(textChunk(png, "Software"), "Velisto");
    EXPECT_EQ(QImage(stored).size(), QSize(128, 72));

    // The root and the flavor folder must be 0700, and the thumbnail 0600.
    EXPECT_EQ(mode(root), 0700);
    EXPECT_EQ(mode(root + QStringLiteral("/normal")), 0700);
    EXPECT_EQ(mode(stored), 0600);
    // Nothing is left beside it from the write.
    EXPECT_EQ(QDir(root + QStringLiteral("/normal")).entryList(QDir::Files).size(), 1);
}

TEST_F(ThumbnailCacheTest, ThumbnailIsValidOnlyWhileUriAndTimeMatchTheFile)
{
    const QString path = file(QStringLiteral("a.png"));
    const QString other = file(QStringLiteral("b.png"));
    ASSERT_TRUE(writePicture(path, QSize(300, 300), Qt::green));
    ASSERT_TRUE(writePicture(other, QSize(300, 300), Qt::blue));
    const QDateTime when(QDate(2023, 1, 2), QTime(3, 4, 5), QTimeZone::utc());
    ASSERT_TRUE(setModified(path, when));
    ASSERT_TRUE(setModified(other, when));
    const auto normal = ThumbnailCache::Flavor::Normal;
    const ThumbnailCache::Source source = ThumbnailCache::source(path);
    // The path that every case below writes, replaces or corrupts.
    const QString stored = cache.thumbnailPath(source.uri, normal);

    // arrange prepares the stored file and reports whether that worked; valid says whether a read
    // must then return an image.
    struct Case {
        const char *what;
        std::function<bool()> arrange;
        bool valid;
    };
    // The cases run in order on one stored path; each arrange writes again, and the third sets
    // path's time back, undoing the second case's change.
    const Case cases[] = {
        {"as written", [&] { return cache.write(source, normal, thumbnailOf(Qt::green), {}); },
         true},
        {"the file changed since",
         [&] {
             // One second past the stored MTime is already enough to invalidate.
             return cache.write(source, normal, thumbnailOf(Qt::green), {}) &&
                    setModified(path, when.addSecs(1));
         },
         false},
        {"another file's thumbnail under this name",
         [&] {
             // other was given the same time as path, so the copied file differs only in the URI
             // it carries.
             const ThumbnailCache::Source b = ThumbnailCache::source(other);
             return setModified(path, when) && cache.write(b, normal, thumbnailOf(Qt::blue), {}) &&
                    QFile::remove(stored) &&
                    QFile::copy(cache.thumbnailPath(b.uri, normal), stored);
         },
         false},
        {"larger than its flavor",
         [&] { return cache.write(source, normal, thumbnailOf(Qt::green, QSize(129, 40)), {}); },
         false},
        {"no PNG", [&] { return writeAll(stored, "not a png"); }, false},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(c.arrange()) << c.what;
        // A fresh source each time, so the read compares against the file's current time.
        const QImage read = cache.read(ThumbnailCache::source(path), normal);
        EXPECT_EQ(!read.isNull(), c.valid) << c.what;
    }
}

TEST_F(ThumbnailCacheTest, ThumbnailOfAnotherProgramWithCompressedTextsIsRead)
{
    // Qt's own way of writing texts, as other Qt programs store them: long ones deflated.
    const QString path = file(QStringLiteral("a-rather-long-name-so-the-uri-gets-deflated.png"));
    ASSERT_TRUE(writePicture(path, QSize(300, 200), Qt::yellow));
    const ThumbnailCache::Source source = ThumbnailCache::source(path);
    // The large folder is made by hand because nothing here writes through the cache.
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/large")));
    QImage theirs = thumbnailOf(Qt::yellow, QSize(256, 170));
    // Only URI and MTime are set, so this shows that read accepts a file carrying just these two
    // keys.
    theirs.setText(QStringLiteral("Thumb::URI"), QString::fromLatin1(source.uri));
    theirs.setText(QStringLiteral("Thumb::MTime"), QString::number(source.mtime));
    const QString stored = cache.thumbnailPath(source.uri, ThumbnailCache::Flavor::Large);
    ASSERT_TRUE(theirs.save(stored, "png"));
    bool deflated = false;
    for (const Chunk &c : pngChunks(readAll(stored)))
        deflated |= c.type == "zTXt" && c.data.startsWith("Thumb::URI");
    ASSERT_TRUE(deflated) << "the fixture no longer shows the case";
    const QImage read = cache.read(source, ThumbnailCache::Flavor::Large);
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read.pixelColor(10, 10), QColor(Qt::yellow));
}

TEST_F(ThumbnailCacheTest, FailureHoldsUntilTheFileChanges)
{
    const QString path = file(QStringLiteral("broken.jpg"));
    ASSERT_TRUE(writeAll(path, "no picture"));
    const QDateTime when(QDate(2022, 2, 2), QTime(2, 2, 2), QTimeZone::utc());
    ASSERT_TRUE(setModified(path, when));
    EXPECT_FALSE(cache.hasFailed(ThumbnailCache::source(path)));
    // The failure entry records the source's URI and time, and hasFailed checks both against the
    // file.
    ASSERT_TRUE(cache.writeFailure(ThumbnailCache::source(path)));
    EXPECT_TRUE(cache.hasFailed(ThumbnailCache::source(path)));
    const QString entry = cache.failPath(ThumbnailCache::source(path).uri);
    EXPECT_EQ(textChunk(readAll(entry), "Thumb::URI"), QUrl::fromLocalFile(path).toEncoded());
    EXPECT_EQ(textChunk(readAll(entry), "Thumb::MTime"),
              QByteArray::number(when.toSecsSinceEpoch()));
    EXPECT_EQ(mode(root + QStringLiteral("/fail")), 0700);
    EXPECT_EQ(mode(root + QStringLiteral("/fail/velisto")), 0700);
    EXPECT_EQ(mode(entry), 0600);
    // Moving the file's time by 60 seconds leaves the failure entry stale.
    ASSERT_TRUE(setModified(path, when.addSecs(60)));
    EXPECT_FALSE(cache.hasFailed(ThumbnailCache::source(path)));
}

TEST(ThumbnailCacheFlavor, SizeShownPicksTheSmallestFlavorThatNeedsNoScalingUp)
{
    // Sizes up to 128 take Normal and sizes from 129 take Large, the first flavor at least as big
    // as the size shown.
    const std::pair<int, ThumbnailCache::Flavor> cases[] = {
        {32, ThumbnailCache::Flavor::Normal},  {96, ThumbnailCache::Flavor::Normal},
        {128, ThumbnailCache::Flavor::Normal}, {129, ThumbnailCache::Flavor::Large},
        {192, ThumbnailCache::Flavor::Large},  {256, ThumbnailCache::Flavor::Large},
    };
    for (const auto &[shown, flavor] : cases)
        EXPECT_EQ(ThumbnailCache::flavorFor(shown), flavor) << shown;
    EXPECT_EQ(ThumbnailCache::pixels(ThumbnailCache::Flavor::Normal), 128);
    EXPECT_EQ(ThumbnailCache::pixels(ThumbnailCache::Flavor::Large), 256);
}
