// The folder chooser's logic: the drives as mount points and the folder list's rows.
#include "fixturetree.h"

#include "search/drivelist.h"
#include "search/folderlevels.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(FolderLevels, OpensDownToTheCurrentFolderThenListsItsSubfolders)
{
    FixtureTree tree;
    // Mixed-case names, a hidden folder and a sibling branch. The rows are expected as alpha,
    // Beta, Zeta, so they are sorted regardless of case; the hidden folder, the file and a/other
    // are left out.
    for (const char *f : {"a/b/Zeta", "a/b/alpha", "a/b/Beta", "a/b/.hidden", "a/other"})
        tree.folder(QString::fromUtf8(f));
    tree.file(QStringLiteral("a/b/file.txt"));
    const QString root = tree.root();
    // Drive root to current folder a/b: the root row is named by its full path, while each level
    // below is named by its last path element only.
    const QList<FolderLevels::Row> rows = FolderLevels::rows(root, root + QStringLiteral("/a/b"));

    QStringList names, paths;
    QList<int> depths;
    QList<bool> open;
    for (const FolderLevels::Row &r : rows) {
        names << r.name;
        paths << r.path;
        depths << r.depth;
        open << r.open;
    }
    EXPECT_EQ(names, (QStringList{root, "a", "b", "alpha", "Beta", "Zeta"}));
    EXPECT_EQ(depths, (QList<int>{0, 1, 2, 3, 3, 3}));
    // Only the levels on the way down are open; the subfolders listed under b are closed and sit
    // one level deeper, at depth 3.
    EXPECT_EQ(open, (QList<bool>{true, true, true, false, false, false}));
    EXPECT_EQ(paths[2], root + QStringLiteral("/a/b"));
    EXPECT_EQ(paths[4], root + QStringLiteral("/a/b/Beta"));
    // The current row is b's, index 2, the last open level, not the last row.
    EXPECT_EQ(FolderLevels::currentRow(rows), 2);
}

TEST(FolderLevels, RootOfTheSystemEndsInASeparatorOtherFoldersDoNot)
{
    const QList<FolderLevels::Row> rows =
        FolderLevels::rows(QStringLiteral("/"), QStringLiteral("/usr/share/"));
    ASSERT_GE(rows.size(), 3);
    EXPECT_EQ(rows[0].path, QStringLiteral("/"));
    EXPECT_EQ(rows[1].path, QStringLiteral("/usr"));
    EXPECT_EQ(rows[2].path, QStringLiteral("/usr/share"));
    EXPECT_EQ(FolderLevels::currentRow(rows), 2);
}

TEST(FolderLevels, FolderOffTheDriveOpensAtTheDriveRoot)
{
    FixtureTree tree;
    tree.folder(QStringLiteral("sub"));
    const QList<FolderLevels::Row> rows =
        FolderLevels::rows(tree.path("sub"), QStringLiteral("/usr"));
    EXPECT_EQ(rows.value(FolderLevels::currentRow(rows)).path, tree.path("sub"));
    // A name that only shares the beginning is another folder.
    const QList<FolderLevels::Row> twin = FolderLevels::rows(tree.path("sub"), tree.path("subway"));
    EXPECT_EQ(twin.value(FolderLevels::currentRow(twin)).path, tree.path("sub"));
}

TEST(DriveList, RootComesFirstAndEveryDriveIsAFolder)
{
    const QStringList drives = DriveList::mountPoints();
    ASSERT_FALSE(drives.isEmpty());
    EXPECT_EQ(drives.first(), QStringLiteral("/"));
    // The root must appear exactly once, even if the mount list names it more than once.
    EXPECT_EQ(drives.count(QStringLiteral("/")), 1);
    for (const QString &d : drives)
        EXPECT_TRUE(QFileInfo(d).isDir()) << d.toStdString();
}

TEST(DriveList, PathBelongsToTheLongestMountPointAboveIt)
{
    // Nested mount points: driveOf picks the longest one that equals the path or is one of its
    // parent folders. /media/usbstick only shares leading characters with /media/usb, so it falls
    // back to /.
    const QStringList drives{"/", "/media/usb", "/media/usb/inner"};
    EXPECT_EQ(DriveList::driveOf("/media/usb/photos", drives), "/media/usb");
    EXPECT_EQ(DriveList::driveOf("/media/usb/inner/x", drives), "/media/usb/inner");
    EXPECT_EQ(DriveList::driveOf("/media/usbstick", drives), "/");
    EXPECT_EQ(DriveList::driveOf("/media/usb", drives), "/media/usb");
    EXPECT_EQ(DriveList::driveOf("/etc", drives), "/");
}

TEST(DriveList, DriveOpensAtTheWorkingFolderWhenItHoldsIt)
{
    const QString working = QDir::currentPath();
    // The second drive is not mounted anywhere; a drive that does not hold the working folder
    // opens at its own root.
    const QStringList drives{"/", "/elsewhere-not-mounted"};
    EXPECT_EQ(DriveList::currentFolder("/", drives), working);
    EXPECT_EQ(DriveList::currentFolder("/elsewhere-not-mounted", drives), "/elsewhere-not-mounted");
}
