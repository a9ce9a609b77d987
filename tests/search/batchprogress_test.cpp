// The batch window standing in as the size filter's progress window.
#include "fixturetree.h"

#include "chrome/skinnedbutton.h"
#include "imaging/batch/batchwindow.h"
#include "imaging/progressstrip.h"
#include "search/batchprogress.h"
#include "search/searchlauncher.h"
#include "search/searchwindow.h"
#include "tests/support/scriptedprompter.h"
#include "tests/support/waitfor.h"

#include <QComboBox>
#include <QImage>
#include <gtest/gtest.h>

// Each BatchProgress call maps onto the batch window: caption, visibility, progress value, and
// hiding of the effect list and start button.
TEST(BatchProgress, DrivesTheBatchWindowAsTheFilterAsks)
{
    BatchWindow batch;
    BatchProgress progress(batch);
    progress.setCaption(QStringLiteral("筛选中"));
    progress.showWindow();
    progress.setPercent(0);
    EXPECT_TRUE(batch.isVisible());
    EXPECT_EQ(batch.caption(), QStringLiteral("筛选中"));
    // Shown as it is: the selected variant leaves the effect list and the start button alone.
    EXPECT_FALSE(batch.effectList()->isHidden());
    EXPECT_FALSE(batch.startButton()->isHidden());

    progress.setPercent(40);
    progress.hideEffectControls();
    progress.repaintNow();
    EXPECT_DOUBLE_EQ(batch.progressBar()->value(), 40);
    EXPECT_TRUE(batch.effectList()->isHidden());
    EXPECT_TRUE(batch.startButton()->isHidden());
    // 250 is shown as 100, so percentages above the range are capped.
    progress.setPercent(250);
    EXPECT_DOUBLE_EQ(batch.progressBar()->value(), 100);

    progress.closeWindow();
    EXPECT_FALSE(batch.isVisible());
}

// With a minimum height of 600, only large.png (700 high) passes. The run must end with the batch
// window closed and the search window holding no progress window of its own.
TEST(BatchProgress, FilterRunsWithTheBatchWindowAndLeavesItClosed)
{
    FixtureTree tree;
    tree.picture(QStringLiteral("small.png"), {300, 200});
    tree.picture(QStringLiteral("large.png"), {900, 700});
    ScriptedPrompter prompter;
    SearchLauncher launcher(prompter);
    BatchWindow batch;
    BatchProgress progress(batch);
    launcher.setProgressWindow(&progress);
    launcher.show();
    SearchWindow *window = launcher.window();
    window->results().append({tree.path("small.png"), tree.path("large.png")});
    launcher.limits().minHeight = 600;
    window->dispatch(QStringLiteral("MunStartChooseall"));
    // Results are checked only once the window stops reporting busy.
    ASSERT_TRUE(waitFor([&] { return !window->isBusy(); }));
    EXPECT_EQ(window->results().paths(), QStringList{tree.path("large.png")});
    EXPECT_FALSE(batch.isVisible());
    EXPECT_EQ(window->ownProgressWindow(), nullptr);
}
