/*
 * Keeps thumbnails in the freedesktop layout under one root: each file maps to an MD5-named PNG in
 * normal/, large/ or fail/velisto/. A stored PNG counts only while its embedded URI and
 * whole-second modification time match the file now. New entries are written as PNGs with those
 * texts spliced in by PngText, then committed through QSaveFile. Callers take a Source once per
 * file and pass it to every call; for a file that does not exist, reads give null and writes give
 * false.
 */
#include "thumbnailcache.h"

#include "pngtext.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

namespace
{

// A thumbnail is small; a larger file in the cache is none of ours to decode.
constexpr qint64 MaxThumbnailBytes = 4 * 1024 * 1024;

// These keys hold "::", so they are written and read through PngText rather than through Qt's own
// PNG text support.
const QByteArray UriKey("Thumb::URI");
const QByteArray MTimeKey("Thumb::MTime");

QByteArray md5Name(const QByteArray &uri)
{
    // The name is the 32 lowercase hex digits of the digest plus ".png".
    return QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex() + ".png";
}

// Some programs write the time with a fraction; the whole seconds are what counts.
bool sameTime(const QByteArray &text, qint64 mtime)
{
    // Whole seconds are tried first; "12.75" fails that, then parses as a double and truncates to
    // 12.
    bool ok = false;
    const qint64 whole = text.toLongLong(&ok);
    if (ok)
        return whole == mtime;
    const double real = text.toDouble(&ok);
    return ok && qint64(real) == mtime;
}

// The stored texts of a cache file, and its bytes, when it names this file as it is now.
bool readEntry(const QString &file, const ThumbnailCache::Source &source, QByteArray *bytes)
{
    QFile f(file);
    // The size cap comes before readAll, so an oversized file is never loaded.
    if (!f.open(QIODevice::ReadOnly) || f.size() > MaxThumbnailBytes)
        return false;
    *bytes = f.readAll();
    QMap<QByteArray, QByteArray> texts;
    if (!PngText::read(*bytes, &texts))
        return false;
    // A missing MTime key rejects the entry even when the URI matches.
    return texts.value(UriKey) == source.uri && texts.contains(MTimeKey) &&
           sameTime(texts.value(MTimeKey), source.mtime);
}

} // namespace

// cleanPath drops any trailing slash, which holds() and ensureFolder() rely on when they add '/'
// and cut the root off paths.
ThumbnailCache::ThumbnailCache(const QString &root)
    : m_root(QDir::cleanPath(root.isEmpty() ? userRoot() : root))
{
}

QString ThumbnailCache::userRoot()
{
    // $XDG_CACHE_HOME, or ~/.cache when it is not set.
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/thumbnails");
}

ThumbnailCache::Source ThumbnailCache::source(const QString &path)
{
    const QFileInfo info(path);
    Source s;
    // Cleaning makes "a/./b" and "a/b" give the same URI, and so the same cache name.
    s.path = QDir::cleanPath(info.absoluteFilePath());
    s.uri = uriOf(s.path);
    s.exists = info.isFile();
    if (s.exists) {
        // Truncated to seconds, which is the precision sameTime() compares at.
        s.mtime = info.fileTime(QFileDevice::FileModificationTime).toSecsSinceEpoch();
        s.size = info.size();
    }
    return s;
}

QByteArray ThumbnailCache::uriOf(const QString &absolutePath)
{
    // Percent-encoded, so a space becomes %20; the MD5 is taken over exactly these bytes.
    return QUrl::fromLocalFile(absolutePath).toEncoded();
}

QString ThumbnailCache::thumbnailPath(const QByteArray &uri, Flavor flavor) const
{
    return m_root +
           (flavor == Flavor::Large ? QStringLiteral("/large/") : QStringLiteral("/normal/")) +
           QString::fromLatin1(md5Name(uri));
}

QString ThumbnailCache::failPath(const QByteArray &uri) const
{
    return m_root + QStringLiteral("/fail/velisto/") + QString::fromLatin1(md5Name(uri));
}

bool ThumbnailCache::holds(const QString &absolutePath) const
{
    // The added '/' keeps a sibling such as root + "-old" from counting as the cache's own.
    return absolutePath.startsWith(m_root + QLatin1Char('/'));
}

QImage ThumbnailCache::read(const Source &source, Flavor flavor) const
{
    QByteArray bytes;
    if (!source.exists || !readEntry(thumbnailPath(source.uri, flavor), source, &bytes))
        return {};
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "png");
    // Another program's file: refuse one larger than its flavor before allocating it.
    const QSize size = reader.size();
    // reader.size() reads only the PNG header, so this check costs no decode.
    const int most = pixels(flavor);
    if (!size.isValid() || size.isEmpty() || size.width() > most || size.height() > most)
        return {};
    return reader.read();
}

bool ThumbnailCache::write(const Source &source, Flavor flavor, const QImage &thumbnail,
                           QSize pictureSize) const
{
    if (!source.exists || thumbnail.isNull())
        return false;
    const QString folder =
        m_root + (flavor == Flavor::Large ? QStringLiteral("/large") : QStringLiteral("/normal"));
    return ensureFolder(folder) &&
           save(thumbnailPath(source.uri, flavor), thumbnail, source, pictureSize);
}

bool ThumbnailCache::hasFailed(const Source &source) const
{
    QByteArray bytes;
    return source.exists && readEntry(failPath(source.uri), source, &bytes);
}

bool ThumbnailCache::writeFailure(const Source &source) const
{
    if (!source.exists || !ensureFolder(m_root + QStringLiteral("/fail/velisto")))
        return false;
    QImage mark(1, 1, QImage::Format_ARGB32);
    mark.fill(Qt::transparent);
    return save(failPath(source.uri), mark, source, QSize());
}

bool ThumbnailCache::ensureFolder(const QString &folder) const
{
    // The cache is private to the user: every folder of it is made 0700.
    const QFile::Permissions mine = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // Only the parent of the root is made with default permissions; the root and everything below
    // it get 0700.
    if (QFileInfo(folder).isDir())
        return true;
    const QString parent = QFileInfo(m_root).path();
    if (!QDir().mkpath(parent))
        return false;
    QString at = m_root;
    // For root/fail/velisto, below is ["fail", "velisto"]; the pass at i = -1 makes the root
    // itself, then root/fail, then root/fail/velisto.
    const QStringList below = folder.mid(m_root.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = -1; i < below.size(); ++i) {
        if (i >= 0)
            at += QLatin1Char('/') + below.at(i);
        // A failed mkdir is accepted when the folder exists afterwards, since another thread or
        // program may have made it in between.
        if (!QFileInfo(at).isDir() && !QDir().mkdir(at, mine) && !QFileInfo(at).isDir())
            return false;
    }
    return true;
}

bool ThumbnailCache::save(const QString &file, const QImage &image, const Source &source,
                          QSize pictureSize) const
{
    QByteArray png;
    {
        // The buffer and writer go out of scope before PngText reads the bytes.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        // Deflate level 1 (Qt maps quality 80-89 to it): a third of zlib's default time for a
        // file a sixth larger; thumbnails are written by the thousand.
        writer.setQuality(85);
        if (!writer.write(image))
            return false;
    }
    PngText::Entries entries{
        {UriKey, source.uri},
        {MTimeKey, QByteArray::number(source.mtime)},
        {"Thumb::Size", QByteArray::number(source.size)},
    };
    // writeFailure passes an invalid size, so failure marks carry no image width or height.
    if (pictureSize.isValid()) {
        entries.emplace_back("Thumb::Image::Width", QByteArray::number(pictureSize.width()));
        entries.emplace_back("Thumb::Image::Height", QByteArray::number(pictureSize.height()));
    }
    entries.emplace_back("Software", "Velisto");
    const QByteArray out = PngText::withText(png, entries);
    if (out.isEmpty())
        return false;
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // When the write is short, commit is skipped and QSaveFile discards its temporary file, so any
    // existing entry stays as it was.
    return f.write(out) == out.size() && f.commit();
}
