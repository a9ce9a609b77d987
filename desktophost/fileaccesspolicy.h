#pragma once

#include <QSet>
#include <QString>

namespace velisto::desktophost
{

// Which local files a page may read through the host. A page reaches the files of its own folder
// and of the program folder, and the wallpaper files that its markup or its lumset.js names
// (slideshow pictures, backgrounds, the movie, Flash and music files), nothing else: a path in
// the text of a script grants nothing. Paths are made
// canonical (no "..", symbolic links followed) before they are compared.
class FileAccessPolicy
{
public:
    FileAccessPolicy() = default; // reads nothing

    static FileAccessPolicy forPage(const QString &pagePath, const QString &appDir);

    bool mayRead(const QString &absolutePath) const;

    // The canonical paths the page names that a page may read.
    const QSet<QString> &namedFiles() const { return m_named; }

    // Extensions of the files a wallpaper list or the music box takes, in any letter case.
    static bool isWallpaperFile(const QString &path);

    // Every absolute path between quotes.
    static QStringList quotedPaths(const QString &text);
    // The pictures of the settings script's paperfile list.
    static QStringList slideshowPaths(const QString &script);
    // What the page's markup names: background attributes, media and Flash PARAM values.
    static QStringList markupPaths(const QString &page);

private:
    QString m_pageFolder;
    QString m_appFolder;
    QSet<QString> m_named;
};

} // namespace velisto::desktophost
