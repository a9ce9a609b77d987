/*
 * Builds a throwaway folder of test files. The constructor checks that the temporary folder is
 * valid; helpers then create files, folders, symlinks, named pipes, images, and entries with raw
 * byte names below it. The destructor removes the whole tree. QString paths resolve against the
 * folder through path(). The raw variants join bytes onto the encoded root, so names that are not
 * valid UTF-8 can be made, and removal walks the tree with POSIX calls for the same reason.
 */
#include "fixturetree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// By raw bytes: Qt cannot name a file whose name is no valid UTF-8, so it cannot remove one.
void removeTree(const QByteArray &path)
{
    struct stat st;
    // lstat is used instead of stat, so a symlink is unlinked itself and its target is never
    // entered or removed.
    if (::lstat(path.constData(), &st) != 0)
        return;
    if (!S_ISDIR(st.st_mode)) {
        ::unlink(path.constData());
        return;
    }
    ::chmod(path.constData(), 0700); // a test may have locked it
    // Names are collected and the directory closed before recursing, so each level holds at most
    // one open directory handle.
    QList<QByteArray> names;
    if (DIR *dir = ::opendir(path.constData())) {
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names << name;
        }
        ::closedir(dir);
    }
    for (const QByteArray &name : names)
        removeTree(path + '/' + name);
    ::rmdir(path.constData());
}

} // namespace

FixtureTree::FixtureTree()
{
    EXPECT_TRUE(m_dir.isValid());
}

FixtureTree::~FixtureTree()
{
    if (m_dir.isValid())
        removeTree(QFile::encodeName(m_dir.path()));
}

QString FixtureTree::path(const QString &relative) const
{
    return m_dir.filePath(relative);
}

void FixtureTree::file(const QString &relative, const QByteArray &content)
{
    // Missing parent folders are made first; opening WriteOnly creates the file or truncates it.
    QDir().mkpath(QFileInfo(path(relative)).path());
    QFile f(path(relative));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << relative.toStdString();
    f.write(content);
}

void FixtureTree::folder(const QString &relative)
{
    ASSERT_TRUE(QDir().mkpath(path(relative)));
}

void FixtureTree::link(const QString &target, const QString &relative)
{
    QDir().mkpath(QFileInfo(path(relative)).path());
    // The target is stored as given, so it may be relative or point nowhere.
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(),
                        QFile::encodeName(path(relative)).constData()),
              0);
}

void FixtureTree::pipe(const QString &relative)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(relative)).constData(), 0644), 0);
}

void FixtureTree::rawFile(const QByteArray &relative)
{
    // The parent folder must already exist, because no folders are made here.
    const QByteArray full = QFile::encodeName(root()) + '/' + relative;
    const int fd = ::open(full.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
}

void FixtureTree::rawFolder(const QByteArray &relative)
{
    const QByteArray full = QFile::encodeName(root()) + '/' + relative;
    ASSERT_EQ(::mkdir(full.constData(), 0755), 0);
}

void FixtureTree::picture(const QString &relative, QSize size)
{
    QDir().mkpath(QFileInfo(path(relative)).path());
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    ASSERT_TRUE(image.save(path(relative))) << relative.toStdString();
}

void FixtureTree::remove(const QString &relative)
{
    const QFileInfo info(path(relative));
    // A symlink to a folder is removed as a link, which leaves its target alone.
    if (info.isDir() && !info.isSymLink())
        ASSERT_TRUE(QDir(info.filePath()).removeRecursively());
    else
        ASSERT_TRUE(QFile::remove(info.filePath()));
}
