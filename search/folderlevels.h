#pragma once

#include <QList>
#include <QString>

// The rows of the folder chooser's folder list: the drive's root and every folder down to the
// current one, opened, then the current folder's subfolders.
class FolderLevels
{
public:
    struct Row {
        QString path;
        QString name;
        int depth = 0;
        bool open = false; // the root, the folders above the current one and the current one
    };

    // current must lie on the drive; otherwise the list opens at the drive's root.
    static QList<Row> rows(const QString &drive, const QString &current);
    // The row of the current folder.
    static int currentRow(const QList<Row> &rows);
};
