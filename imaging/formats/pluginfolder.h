#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QStringList>

// Puts a folder first among the places Qt looks for plugins, before any picture is read. The
// program folder is among them already, but after Qt's own plugins, whose Targa reader would
// then answer for every .tga and fail on the many without the TGA 2 footer.
class PluginFolder
{
public:
    static void putFirst(const QString &folder)
    {
        const QString canonical = QDir(folder).canonicalPath();
        if (canonical.isEmpty())
            return;
        QStringList paths = QCoreApplication::libraryPaths();
        paths.removeAll(canonical);
        paths.prepend(canonical);
        QCoreApplication::setLibraryPaths(paths);
    }
};
