/*
 * Builds the rows of the folder list from a drive root and a current folder. The rows are the
 * root, one opened row per path component down to the current folder, then its non-hidden
 * subfolders sorted by name without regard to case. currentRow finds the last opened row.
 */
#include "folderlevels.h"

#include <QDir>
#include <QFileInfo>

QList<FolderLevels::Row> FolderLevels::rows(const QString &drive, const QString &current)
{
    const QString root = QDir::cleanPath(drive);
    QString here = QDir::cleanPath(current);
    const QString rootPrefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    // A current folder that is not on the drive falls back to the root. The prefix check stops
    // "/mnt/ab" from counting as under "/mnt/a".
    if (here != root && !here.startsWith(rootPrefix))
        here = root;

    QList<Row> out;
    out.append({root, root, 0, true});
    QString path = root;
    int depth = 0;
    // With root "/" and current "/usr/lib", below is "usr/lib". That gives the opened rows "/",
    // "/usr" at depth 1 and "/usr/lib" at depth 2, and the subfolders then get depth 3.
    const QString below = here == root ? QString() : here.mid(rootPrefix.size());
    for (const QString &part : below.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path = path.endsWith(QLatin1Char('/')) ? path + part : path + QLatin1Char('/') + part;
        out.append({path, part, ++depth, true});
    }

    // Hidden folders stay out, as they do in the search.
    const QStringList subs =
        QDir(here).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : subs) {
        const QString sub =
            here.endsWith(QLatin1Char('/')) ? here + name : here + QLatin1Char('/') + name;
        // A name that is no valid text does not lead back to its folder.
        if (name.contains(QChar::ReplacementCharacter) && !QFileInfo(sub).isDir())
            continue;
        out.append({sub, name, depth + 1, false});
    }
    return out;
}

int FolderLevels::currentRow(const QList<Row> &rows)
{
    // The opened rows come first, and the last of them is the current folder.
    int row = 0;
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).open)
            row = i;
    return row;
}
