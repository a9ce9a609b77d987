/*
 * Tests FolderList, which keeps a selection over a string model of one folder's files and steps it
 * forward or back. Each step either moves the selection and asks for a preview of the new row, or
 * leaves the row and shows an end message through the prompter, never both. refill replaces the
 * rows and selects the first one, and selectPath moves the selection only to a path the folder
 * holds.
 */
#include "lists/folderlist.h"
#include "tests/support/scriptedprompter.h"

#include <gtest/gtest.h>

namespace
{

struct FolderStepCase {
    const char *name;
    int rowCount;
    int selected; // -1: nothing selected
    bool next;
    int selectedAfter;
    const char *message; // empty when none
};

// Members are built in declaration order, so the model exists before its selection model, and both
// exist with the prompter before the list they are handed to.
class FolderListStepTest : public ::testing::TestWithParam<FolderStepCase>
{
protected:
    QStringListModel model;
    QItemSelectionModel selection{&model};
    ScriptedPrompter prompter;
    FolderList list{model, selection, prompter};
    QStringList previews;
};

// Builds n paths, /f/0.jpg through /f/(n-1).jpg, so row i holds /f/i.jpg.
QStringList folderOf(int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QStringLiteral("/f/%1.jpg").arg(i);
    return out;
}

} // namespace

TEST_P(FolderListStepTest, SelectsAndPreviewsTheNeighbourOrReportsTheEnd)
{
    const FolderStepCase c = GetParam();
    QObject::connect(&list, &FolderList::previewRequested,
                     [this](const QString &p) { previews << p; });
    list.refill(folderOf(c.rowCount));
    if (c.selected < 0)
        selection.clear();
    else
        list.setSelectedRow(c.selected);

    // Only one direction is exercised per case, as chosen by the next flag.
    c.next ? list.selectNext() : list.selectPrevious();

    EXPECT_EQ(list.selectedRow(), c.selectedAfter);
    const QString message = QString::fromUtf8(c.message);
    if (message.isEmpty()) {
        EXPECT_TRUE(prompter.messages().isEmpty());
        EXPECT_EQ(previews, QStringList{list.text(c.selectedAfter)});
    } else {
        EXPECT_EQ(prompter.messages(), QStringList{message});
        EXPECT_TRUE(previews.isEmpty());
    }
}

// With nothing selected, next starts at row 0 and previews it, while previous reports the head. At
// either end the row stays where it is and only the message appears, so an empty folder gives the
// tail message and keeps row -1.
INSTANTIATE_TEST_SUITE_P(
    Cases, FolderListStepTest,
    ::testing::Values(FolderStepCase{"next", 3, 0, true, 1, ""},
                      FolderStepCase{"nextOnLast", 3, 2, true, 2, "到达文件列表尾！"},
                      FolderStepCase{"nextInEmptyFolder", 0, -1, true, -1, "到达文件列表尾！"},
                      FolderStepCase{"nextWithNothingSelected", 3, -1, true, 0, ""},
                      FolderStepCase{"previous", 3, 2, false, 1, ""},
                      FolderStepCase{"previousOnFirst", 3, 0, false, 0, "到达文件列表头！"},
                      FolderStepCase{"previousWithNothingSelected", 3, -1, false, -1,
                                     "到达文件列表头！"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FolderList, RefillSelectsTheFirstItemAndFollowsTheFileList)
{
    QStringListModel model;
    QItemSelectionModel selection(&model);
    ScriptedPrompter prompter;
    FolderList list(model, selection, prompter);
    list.refill(folderOf(4));
    EXPECT_EQ(list.selectedRow(), 0);

    list.selectPath(QStringLiteral("/f/2.jpg"));
    EXPECT_EQ(list.selectedRow(), 2);
    list.selectPath(QStringLiteral("/elsewhere/2.jpg"));
    EXPECT_EQ(list.selectedRow(), 2) << "a path not in the folder changes nothing";

    list.refill({});
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.selectedRow(), -1);
}
