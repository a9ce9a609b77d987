#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// The thumbnails shared by every program of the desktop, kept the freedesktop way: a PNG per
// file and size under $XDG_CACHE_HOME/thumbnails, named by the MD5 of the file's URI, carrying
// the URI and the file's modification time, valid while both still match. Files that cannot be
// read leave an entry of the program's own under fail/, so they are not tried again until they
// change. Every call reads or writes the disk: use it off the GUI thread.
class ThumbnailCache
{
public:
    enum class Flavor { Normal, Large };

    // What the cache knows a file by, read from the file once.
    struct Source {
        QString path; // absolute
        QByteArray uri;
        qint64 mtime = 0; // seconds since the epoch
        qint64 size = 0;
        bool exists = false;
    };

    // root: the folder holding normal/, large/ and fail/; empty for the user's own.
    explicit ThumbnailCache(const QString &root = QString());

    static QString userRoot();
    QString root() const { return m_root; }

    static int pixels(Flavor flavor) { return flavor == Flavor::Large ? 256 : 128; }
    // The smallest flavor that shows at this many device pixels without scaling up.
    static Flavor flavorFor(int shownPixels)
    {
        return shownPixels <= 128 ? Flavor::Normal : Flavor::Large;
    }

    static Source source(const QString &path);
    static QByteArray uriOf(const QString &absolutePath);

    QString thumbnailPath(const QByteArray &uri, Flavor flavor) const;
    QString failPath(const QByteArray &uri) const;
    // True for the cache's own files, which get no thumbnails of their own.
    bool holds(const QString &absolutePath) const;

    // The stored thumbnail when it is valid for the file as it is now; null otherwise.
    QImage read(const Source &source, Flavor flavor) const;
    // Stores a thumbnail (at most pixels(flavor) on its longer side) of a picture of pictureSize.
    bool write(const Source &source, Flavor flavor, const QImage &thumbnail,
               QSize pictureSize) const;

    // Whether reading this file failed before and it has not changed since.
    bool hasFailed(const Source &source) const;
    bool writeFailure(const Source &source) const;

private:
    bool ensureFolder(const QString &folder) const;
    bool save(const QString &file, const QImage &image, const Source &source,
              QSize pictureSize) const;

    QString m_root;
};
