#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include "qtprinters.h"

// A real folder tree in a temporary folder, built by the test: files, folders, links, pipes,
// names in raw bytes and pictures of known sizes. Paths are relative to the root.
class FixtureTree
{
public:
    FixtureTree();
    // Removes the whole tree, names that are no valid text and locked folders included.
    ~FixtureTree();
    FixtureTree(const FixtureTree &) = delete;
    FixtureTree &operator=(const FixtureTree &) = delete;

    QString root() const { return m_dir.path(); }
    QString path(const QString &relative) const;

    void file(const QString &relative, const QByteArray &content = {});
    void folder(const QString &relative);
    void link(const QString &target, const QString &relative);
    void pipe(const QString &relative);
    // A file whose name is given in bytes, valid UTF-8 or not; its folder must exist.
    void rawFile(const QByteArray &relative);
    void rawFolder(const QByteArray &relative);
    // A picture of a known size in the format of its name (png, jpg, bmp).
    void picture(const QString &relative, QSize size);
    void remove(const QString &relative);

private:
    QTemporaryDir m_dir;
};
