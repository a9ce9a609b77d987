/*
 * Treats mounted file systems as drives. mountPoints gathers the mount points that are folders.
 * driveOf picks the longest of them that contains a path, and currentFolder uses driveOf to open a
 * drive at the working folder.
 */
#include "drivelist.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>

namespace
{

bool isUnder(const QString &path, const QString &folder)
{
    // Every absolute path lies under the root; the general test below would look for "//" instead.
    if (folder == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    // The separator check stops "/mnt/ab" from counting as under "/mnt/a".
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

} // namespace

QStringList DriveList::mountPoints()
{
    QStringList out;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        const QString root = QDir::cleanPath(volume.rootPath());
        // Containers mount single files (hosts, resolv.conf): those are no drives.
        if (root.isEmpty() || out.contains(root) || !QFileInfo(root).isDir())
            continue;
        out << root;
    }
    // The root is taken out before sorting and put back at the front, so it always comes first.
    out.removeAll(QStringLiteral("/"));
    std::sort(out.begin(), out.end());
    out.prepend(QStringLiteral("/"));
    return out;
}

QString DriveList::driveOf(const QString &path, const QStringList &drives)
{
    const QString clean = QDir::cleanPath(path);
    QString best;
    for (const QString &drive : drives)
        if (isUnder(clean, drive) && drive.size() > best.size())
            best = drive;
    // When no drive contains the path, as with a relative path or an empty list, the answer falls
    // back to the root.
    return best.isEmpty() ? QStringLiteral("/") : best;
}

QString DriveList::currentFolder(const QString &drive, const QStringList &drives)
{
    const QString working = QDir::cleanPath(QDir::currentPath());
    return driveOf(working, drives) == drive ? working : drive;
}
