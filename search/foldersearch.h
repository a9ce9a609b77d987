#pragma once

#include <QString>
#include <functional>

class NamePattern;

// The walk under a folder: the matching files of a folder in the order the file system lists
// them, then everything under its first subfolder, then under its second, and so on.
// Names starting with "." are hidden: neither listed nor entered. Only ordinary files are listed
// (a link to one too); links to folders are not entered, so a link loop cannot keep the walk
// going, and a folder reached twice (a bind mount) is walked once.
class FolderSearch
{
public:
    struct Outcome {
        bool completed = true;
        QString failedFolder; // the folder that could not be read, when not completed
        int error = 0;        // its errno
        // Matching files and folders whose names are not valid text: they could be neither
        // opened nor entered by their names, so they are left out and only counted.
        qsizetype skippedNames = 0;
    };

    explicit FolderSearch(const NamePattern &pattern);

    // Every matching file, as the folder with a trailing separator followed by its name.
    std::function<void(const QString &path)> fileFound;
    // Every subfolder as it is noted for the walk (no trailing separator), before any of them
    // is entered.
    std::function<void(const QString &folder)> folderFound;

    // Walks the folder ("/a/b" and "/a/b/" walk the same). Stops at the first folder that cannot
    // be read; what was found up to then has been reported.
    Outcome run(const QString &folder);

private:
    const NamePattern &m_pattern;
};
