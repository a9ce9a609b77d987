// The folder chooser as the search window's "浏览" shows it: drives, the folder list, the path
// box and its three ways out.
#include "fixturetree.h"

#include "chrome/skinnedframe.h"
#include "chrome/titlebutton.h"
#include "search/drivelist.h"
#include "search/folderchooser.h"
#include "search/searchlauncher.h"
#include "search/searchwindow.h"
#include "tests/support/scriptedprompter.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// Each test gets a fresh tree, prompter and launcher. Members are built in declaration order, so
// the prompter exists before the launcher that takes it, and oldWorking captures the working
// folder before SetUp changes it.
class FolderChooserTest : public ::testing::Test
{
protected:
    FixtureTree tree;
    ScriptedPrompter prompter;
    SearchLauncher launcher{prompter};
    QString oldWorking = QDir::currentPath();

    // The drive of the working folder opens at the working folder: make that the fixture.
    void SetUp() override
    {
        // Two ordinary folders and one whose name starts with a dot; the chooser's list is
        // expected to show only the first two under photos.
        tree.folder(QStringLiteral("photos/2023"));
        tree.folder(QStringLiteral("photos/Trips"));
        tree.folder(QStringLiteral("photos/.thumbs"));
        // The chooser opens its drive at that drive's current folder, so the working folder must
        // be photos before browsing; TearDown restores the old one so that later tests start where
        // they expect.
        ASSERT_TRUE(QDir::setCurrent(tree.path(QStringLiteral("photos"))));
        launcher.show();
        // A known value in the window's folder box, so each test can tell whether ok, cancel or
        // the close button changed it.
        window()->folderBox()->setText(QStringLiteral("/before"));
        // Clicking browse creates and shows the chooser; SetUp stops the test if none came up.
        window()->browseButton()->click();
        ASSERT_NE(chooser(), nullptr);
    }
    void TearDown() override { QDir::setCurrent(oldWorking); }

    SearchWindow *window() const { return launcher.window(); }
    FolderChooser *chooser() const { return window()->folderChooser(); }

    // Reads the full path each row keeps under Qt::UserRole, in row order, rather than the name
    // shown on screen.
    QStringList folderRows() const
    {
        QStringList out;
        for (int i = 0; i < chooser()->folderList()->count(); ++i)
            out << chooser()->folderList()->item(i)->data(Qt::UserRole).toString();
        return out;
    }

    // Runs pending deleteLater requests now, so a QPointer to a chooser that unloaded itself reads
    // null within the same test.
    static void flushDeletes()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

TEST_F(FolderChooserTest, OpensNotModalAtTheWorkingFolderOfItsDrive)
{
    EXPECT_TRUE(chooser()->isVisible());
    EXPECT_FALSE(chooser()->isModal());
    EXPECT_TRUE(window()->isEnabled());
    EXPECT_EQ(chooser()->objectName(), QStringLiteral("BrowserPath"));
    EXPECT_EQ(chooser()->frame()->caption(), QStringLiteral("选择目录"));
    EXPECT_EQ(chooser()->okButton()->text(), QStringLiteral("确 定"));
    EXPECT_EQ(chooser()->cancelButton()->text(), QStringLiteral("取 消"));
    EXPECT_FALSE(chooser()->frame()->minimizeButton()->isVisible());
    EXPECT_EQ(chooser()->driveList()->itemText(0), QStringLiteral("/"));

    const QString photos = tree.path(QStringLiteral("photos"));
    EXPECT_EQ(chooser()->drive(), DriveList::driveOf(photos, DriveList::mountPoints()));
    EXPECT_EQ(chooser()->pathBox()->text(), photos);
    // Down to the working folder, then its folders without the hidden one.
    const QStringList rows = folderRows();
    // The rows run from the drive root down to photos and then list photos' visible folders. How
    // many levels come first depends on where the temporary folder lies, so only the last three
    // rows are compared.
    ASSERT_GE(rows.size(), 3);
    EXPECT_EQ(rows.mid(rows.size() - 3), (QStringList{photos, photos + QStringLiteral("/2023"),
                                                      photos + QStringLiteral("/Trips")}));
    EXPECT_EQ(chooser()->folderList()->currentItem()->data(Qt::UserRole).toString(), photos);
}

TEST_F(FolderChooserTest, OpeningAFolderPutsItsPathInTheBoxAndDriveChangeGoesBack)
{
    QListWidget *list = chooser()->folderList();
    const int row = folderRows().indexOf(tree.path(QStringLiteral("photos/Trips")));
    ASSERT_GE(row, 0);
    // The row's rectangle in viewport coordinates, which is where QTest delivers the mouse events.
    const QRect rect = list->visualItemRect(list->item(row));
    // A double click is a click followed by the second press.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    EXPECT_EQ(chooser()->pathBox()->text(), tree.path(QStringLiteral("photos/Trips")));
    EXPECT_EQ(chooser()->folder(), tree.path(QStringLiteral("photos/Trips")));

    // The drive chosen again: its current folder, the working one.
    chooser()->setDrive(chooser()->drive());
    EXPECT_EQ(chooser()->pathBox()->text(), tree.path(QStringLiteral("photos")));

    // The root of the system ends in a separator.
    chooser()->setFolder(QStringLiteral("/"));
    EXPECT_EQ(chooser()->pathBox()->text(), QStringLiteral("/"));
}

TEST_F(FolderChooserTest, AcceptHandsTheTypedTextOnUncheckedAndUnloads)
{
    // A QPointer turns null once the chooser object is deleted, which shows whether ok unloaded
    // it.
    QPointer<FolderChooser> first = chooser();
    // A path that does not exist: ok passes the typed text to the window's folder box without
    // checking it.
    chooser()->pathBox()->setText(QStringLiteral("/no/such/folder"));
    chooser()->okButton()->click();
    flushDeletes();
    EXPECT_EQ(window()->folderBox()->text(), QStringLiteral("/no/such/folder"));
    EXPECT_TRUE(first.isNull());

    // The next showing starts again from the drive's current folder.
    window()->browseButton()->click();
    ASSERT_NE(chooser(), nullptr);
    EXPECT_EQ(chooser()->pathBox()->text(), tree.path(QStringLiteral("photos")));
}

TEST_F(FolderChooserTest, CancelLeavesTheFolderBoxAndUnloads)
{
    QPointer<FolderChooser> first = chooser();
    chooser()->setFolder(tree.path(QStringLiteral("photos/2023")));
    chooser()->cancelButton()->click();
    flushDeletes();
    EXPECT_EQ(window()->folderBox()->text(), QStringLiteral("/before"));
    EXPECT_TRUE(first.isNull());
}

TEST_F(FolderChooserTest, CloseButtonHidesAndTheNextShowingKeepsEverything)
{
    QPointer<FolderChooser> first = chooser();
    chooser()->setFolder(tree.path(QStringLiteral("photos/2023")));
    chooser()->pathBox()->setText(QStringLiteral("typed"));
    // The close button of the skinned frame, unlike cancel, only hides the chooser; after deferred
    // deletes have run the object is still there.
    QTest::mouseClick(chooser()->frame()->closeButton(), Qt::LeftButton);
    flushDeletes();
    ASSERT_FALSE(first.isNull());
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(window()->folderBox()->text(), QStringLiteral("/before"));

    window()->browseButton()->click();
    // Browsing again reuses the same hidden object, with the folder it had chosen and the text
    // typed into its path box.
    EXPECT_EQ(chooser(), first.data());
    EXPECT_TRUE(chooser()->isVisible());
    EXPECT_EQ(chooser()->folder(), tree.path(QStringLiteral("photos/2023")));
    EXPECT_EQ(chooser()->pathBox()->text(), QStringLiteral("typed"));
}
