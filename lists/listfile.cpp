/*
 * Turns a path list into list-file bytes and back through LineWriter and LineReader, and reads or
 * writes whole files. parse tells a file cut short, which still yields its leading paths, from one
 * that is no list file at all.
 */
#include "listfile.h"

#include "core/base/savedfile.h"

#include "core/base/linereader.h"
#include "core/base/linewriter.h"

#include <QFile>

namespace
{

// 32767 paths of the longest length a file system allows, quoted, with CR LF.
constexpr qint64 MaxFileSize = qint64(ListFile::MaxPaths) * (4096 + 4) + 16;

} // namespace

QByteArray ListFile::serialize(const QStringList &paths)
{
    LineWriter w;
    w.integer(paths.size());
    for (const QString &p : paths)
        w.text(p);
    return w.bytes();
}

std::optional<ListFile::Content> ListFile::parse(const QByteArray &bytes)
{
    LineReader r(bytes);
    qint16 count = 0;
    // A count outside the signed 16-bit range fails to read, and a negative one is rejected, so
    // either way the bytes are not a list.
    if (!r.read(count) || count < 0)
        return std::nullopt;
    Content c{{}, true};
    c.paths.reserve(count);
    for (int i = 0; i < count; ++i) {
        QString path;
        // A declared count of 3 with only two readable paths returns those two, with complete set
        // to false.
        if (!r.read(path)) {
            c.complete = false;
            break;
        }
        c.paths << path;
    }
    return c;
}

bool ListFile::fitsOnOneLine(const QString &path)
{
    return !path.contains(QLatin1Char('\n')) && !path.contains(QLatin1Char('\r'));
}

std::optional<QByteArray> ListFile::readFile(const QString &fileName)
{
    QFile f(fileName);
    // The size is checked before readAll, so an oversized file is never loaded.
    if (!f.open(QIODevice::ReadOnly) || f.size() > MaxFileSize)
        return std::nullopt;
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

bool ListFile::writeFile(const QString &fileName, const QStringList &paths)
{
    return SavedFile::write(fileName, serialize(paths));
}
