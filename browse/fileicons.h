#pragma once

#include <QHash>
#include <QIcon>

class QFileIconProvider;
class QFileInfo;
class QPainter;
class QRect;

// The icons of the file list, one per kind of item: a folder of thousands of pictures must not
// ask the platform for each. A link is a kind of its own and carries an arrow; every icon is
// drawn at each size the list's view styles use, so large icons are large whatever the platform
// offers.
class FileIcons
{
public:
    FileIcons();
    ~FileIcons();
    FileIcons(const FileIcons &) = delete;
    FileIcons &operator=(const FileIcons &) = delete;

    QIcon icon(const QFileInfo &info);
    // The link arrow in the lower left corner of a square drawn in place of an icon.
    static void drawLinkMark(QPainter &painter, const QRect &square);

private:
    QIcon make(const QFileInfo &info) const;

    QFileIconProvider *m_provider;
    QHash<QString, QIcon> m_cache;
};
