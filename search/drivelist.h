#pragma once

#include <QString>
#include <QStringList>

// The drives of the folder chooser. Here a drive is a mounted file system, named by its mount
// point; the root "/" comes first.
class DriveList
{
public:
    // The mount points that are folders, "/" first, the others by name.
    static QStringList mountPoints();

    // The drive that holds a path: the longest mount point above it.
    static QString driveOf(const QString &path, const QStringList &drives);

    // The folder a drive opens at: the program's working folder when it lies on that drive,
    // else the drive's root.
    static QString currentFolder(const QString &drive, const QStringList &drives);
};
