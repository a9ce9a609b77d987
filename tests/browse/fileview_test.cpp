#include "browse/fileview.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

class FileViewTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    FileView view;

    void SetUp() override
    {
        for (const char *name : {"b.jpg", "A.png", "c.txt"}) {
            QFile f(dir.path() + QLatin1Char('/') + QLatin1String(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        QDir(dir.path()).mkdir(QStringLiteral("zsub"));
        ASSERT_TRUE(view.setCurrentFolder(dir.path()));
    }

    QString at(const char *name) const
    {
        return dir.path() + QLatin1Char('/') + QLatin1String(name);
    }
};

} // namespace

TEST_F(FileViewTest, ListsFoldersFirstThenFilesByName)
{
    ASSERT_EQ(view.itemCount(), 4);
    EXPECT_EQ(view.listItem(1), at("zsub"));
    EXPECT_EQ(view.listItem(2), at("A.png"));
    EXPECT_EQ(view.listItem(3), at("b.jpg"));
    EXPECT_EQ(view.listItem(4), at("c.txt"));
    EXPECT_TRUE(view.listItem(5).isEmpty());
}

TEST_F(FileViewTest, SelectionIsWalkedInTheOrderItWasMade)
{
    QList<int> countsSeen;
    QObject::connect(&view, &FileView::selectionChange, [&](const QString &, bool selecting) {
        if (selecting)
            countsSeen << view.selectedCount();
    });
    view.selectPaths({at("c.txt")});
    auto *selection = view.findChild<QAbstractItemView *>()->selectionModel();
    auto *model = view.findChild<QAbstractItemView *>()->model();
    selection->select(model->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->select(model->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(countsSeen, (QList<int>{0, 1, 2})) << "the event comes before the item counts";
    EXPECT_EQ(view.selectedCount(), 3);
    EXPECT_EQ(view.firstSelectedItem(), at("c.txt"));
    EXPECT_EQ(view.nextSelectedItem(), at("A.png"));
    EXPECT_EQ(view.nextSelectedItem(), at("b.jpg"));
    EXPECT_TRUE(view.nextSelectedItem().isEmpty());
}

TEST_F(FileViewTest, FolderChangesRaiseTheEventAndUnreadableFoldersChangeNothing)
{
    int changed = 0;
    QObject::connect(&view, &FileView::currentFolderChanged, [&] { ++changed; });
    view.goUp();
    ASSERT_EQ(changed, 1);
    EXPECT_EQ(view.currentFolder(), QDir(dir.path() + QStringLiteral("/..")).absolutePath());
    EXPECT_FALSE(view.setCurrentFolder(dir.path() + QStringLiteral("/missing")));
    EXPECT_EQ(changed, 1);
}

TEST_F(FileViewTest, CancelledDoubleClickDoesNotEnterTheFolder)
{
    QObject::connect(&view, &FileView::itemDblClick,
                     [](const QString &, bool *cancel) { *cancel = true; });
    auto *list = view.findChild<QAbstractItemView *>();
    Q_EMIT list->doubleClicked(list->model()->index(0, 0));
    EXPECT_EQ(view.currentFolder(), QDir(dir.path()).absolutePath());
}
