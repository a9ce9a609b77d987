// The result list's row edits: removal, select all, keeping rows with their selection.
#include "search/resultlist.h"

#include <gtest/gtest.h>

namespace
{

class ResultListTest : public ::testing::Test
{
protected:
    ResultList list;

    // Five rows, /p/a to /p/e at rows 0 to 4.
    void SetUp() override { list.append({"/p/a", "/p/b", "/p/c", "/p/d", "/p/e"}); }

    // Adds each row to the selection without clearing rows selected before.
    void select(std::initializer_list<int> rows)
    {
        for (int r : rows)
            list.selection().select(list.model().index(r, 0), QItemSelectionModel::Select);
    }
};

} // namespace

TEST_F(ResultListTest, RemoveSelectedKeepsTheOthersInOrder)
{
    select({0, 2, 3});
    EXPECT_EQ(list.selectedCount(), 3);
    EXPECT_EQ(list.selectedPaths(), (QStringList{"/p/a", "/p/c", "/p/d"}));
    // Rows 0, 2 and 3 go; rows 1 and 4 stay in their order, and no row remains selected.
    list.removeSelected();
    EXPECT_EQ(list.paths(), (QStringList{"/p/b", "/p/e"}));
    EXPECT_EQ(list.selectedCount(), 0);
}

TEST_F(ResultListTest, SelectAllSelectsEveryRow)
{
    list.selectAll();
    EXPECT_EQ(list.selectedPaths(), list.paths());
    ResultList empty;
    empty.selectAll();
    EXPECT_EQ(empty.selectedCount(), 0);
}

TEST_F(ResultListTest, KeptRowsKeepTheirSelectionAndTheCursor)
{
    select({1, 3, 4});
    list.selection().setCurrentIndex(list.model().index(3, 0), QItemSelectionModel::NoUpdate);
    // One flag per row: rows 1 and 4 are dropped. Of the selected rows 1, 3 and 4 only row 3
    // survives, now at row 2, and the cursor moves with it from 3 to 2.
    list.keepRows({true, false, true, true, false});
    EXPECT_EQ(list.paths(), (QStringList{"/p/a", "/p/c", "/p/d"}));
    EXPECT_EQ(list.selectedPaths(), QStringList{"/p/d"});
    EXPECT_EQ(list.selection().currentIndex().row(), 2);
}

TEST_F(ResultListTest, AppendKeepsTheSelectionAndTheCursor)
{
    select({1, 2});
    list.selection().setCurrentIndex(list.model().index(2, 0), QItemSelectionModel::NoUpdate);
    // New rows go after the existing ones, so earlier rows, their selection and the cursor keep
    // their indexes.
    list.append({"/p/f", "/p/g"});
    EXPECT_EQ(list.count(), 7);
    EXPECT_EQ(list.selectedPaths(), (QStringList{"/p/b", "/p/c"}));
    EXPECT_EQ(list.selection().currentIndex().row(), 2);
}

TEST(ResultListAppend, AppendsAfterTheRowsThere)
{
    ResultList list;
    list.append({"/x/1"});
    // Appending an empty list leaves the rows unchanged.
    list.append({});
    list.append({"/x/2", "/x/3"});
    EXPECT_EQ(list.paths(), (QStringList{"/x/1", "/x/2", "/x/3"}));
    list.clear();
    EXPECT_EQ(list.count(), 0);
}
