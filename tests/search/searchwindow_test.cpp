// The search window on the real X server: its elements and menus, the search with its messages
// and status, clicks in the result list, the filter and result commands, the title buttons, the
// layout rules, and unloading.
#include "fixturetree.h"

#include "browse/previewpane.h"
#include "chrome/skinnedframe.h"
#include "chrome/titlebutton.h"
#include "core/appstate.h"
#include "core/base/twips.h"
#include "imaging/imagebox.h"
#include "lists/wallpaperlists.h"
#include "search/filterprogress.h"
#include "search/progresswindow.h"
#include "search/searchlauncher.h"
#include "search/searchwindow.h"
#include "tests/support/scriptedprompter.h"
#include "tests/support/waitfor.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// Converts a length in twips into pixels, so layout checks can be written in the design's twip
// values.
int px(double twips)
{
    return Twips::toPixels(twips);
}

void flushDeletes()
{
    // Runs pending deleteLater requests first, then processes whatever else is queued, so a window
    // that unloaded itself is gone before the test reads it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// A picture worth looking at: a gradient with a sun, of a known size.
void scenery(const QString &path, QSize size, QColor sky)
{
    // A gradient from the given sky colour at the top to a warm colour at the bottom, a sun at two
    // thirds of the width and one third of the height, and a green strip over the bottom quarter.
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, sky);
    g.setColorAt(1, QColor(250, 220, 160));
    p.fillRect(image.rect(), g);
    p.setBrush(QColor(255, 200, 40));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPoint(size.width() * 2 / 3, size.height() / 3), size.height() / 6,
                  size.height() / 6);
    p.setBrush(QColor(40, 110, 60));
    p.drawRect(0, size.height() * 3 / 4, size.width(), size.height() / 4);
    p.end();
    // Creates any missing parent folders, as some pictures go into subfolders.
    QDir().mkpath(QFileInfo(path).path());
    ASSERT_TRUE(image.save(path));
}

class SearchWindowTest : public ::testing::Test
{
protected:
    FixtureTree tree;
    ScriptedPrompter prompter;
    SearchLauncher launcher{prompter};
    // Counts mainWindowRequested; the close command emits it and the close button does not.
    int mainShown = 0;

    void SetUp() override
    {
        QObject::connect(&launcher, &SearchLauncher::mainWindowRequested, [this] { ++mainShown; });
        launcher.show();
        // The window must be exposed on the X server before clicks, menus and screen grabs reach
        // it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w()));
    }

    SearchWindow *w() const { return launcher.window(); }
    QString at(const QString &relative) const { return tree.path(relative); }

    void searchFor(const QString &pattern, const QString &folder)
    {
        w()->patternBox()->setText(pattern);
        w()->folderBox()->setText(folder);
        // Runs the command by its menu object name, the same name the menu entries carry.
        w()->dispatch(QStringLiteral("MunStart"));
        ASSERT_TRUE(settled());
    }

    // Waits until the search or the size filter under way has ended.
    bool settled() const
    {
        // isBusy covers both the search walk and the size filter; the wait gives up after 30
        // seconds.
        return waitFor([this] { return !w()->isBusy(); }, 30000);
    }

    QRect rowRect(int row) const
    {
        QListView *view = w()->resultView();
        return view->visualRect(view->model()->index(row, 0));
    }

    void clickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Clicks at the row's centre in viewport coordinates; modifiers allow Ctrl-clicks that add
        // rows to the selection.
        QTest::mouseClick(w()->resultView()->viewport(), Qt::LeftButton, modifiers,
                          rowRect(row).center());
    }

    // Waits until the preview shows what it was asked for last.
    bool previewSettled() const
    {
        return waitFor([this] { return !w()->preview()->isReading(); }, 30000);
    }
};

} // namespace

TEST_F(SearchWindowTest, LoadsWithItsElementsMenusAndPrompt)
{
    EXPECT_EQ(w()->objectName(), QStringLiteral("FindPic"));
    EXPECT_EQ(w()->frame()->caption(), QStringLiteral("搜索"));
    EXPECT_EQ(w()->status()->text(), QStringLiteral("请填写文件名和搜索文件夹"));
    EXPECT_EQ(w()->patternBox()->objectName(), QStringLiteral("sFilePec"));
    EXPECT_EQ(w()->folderBox()->objectName(), QStringLiteral("sPath"));
    EXPECT_EQ(w()->browseButton()->text(), QStringLiteral("浏览"));
    EXPECT_EQ(w()->startButton()->text(), QStringLiteral("开 始"));
    EXPECT_EQ(w()->resultView()->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_FALSE(w()->isModal());

    // Separators as -, other entries as object name, a space and text, so names and texts are
    // checked in one comparison.
    const auto entries = [](QMenu *menu) {
        QStringList out;
        for (QAction *a : menu->actions())
            out << (a->isSeparator() ? QStringLiteral("-")
                                     : a->objectName() + QLatin1Char(' ') + a->text());
        return out;
    };
    const QList<QAction *> menus = w()->menuBar()->actions();
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[0]->text(), QStringLiteral("文件(&F)"));
    EXPECT_EQ(menus[1]->text(), QStringLiteral("图像大小筛选(&L)"));
    EXPECT_EQ(entries(w()->fileMenu()),
              (QStringList{"MunDelPic 删除", "MunAllselect 全选", "Addin 将文件加入壁纸列表", "-",
                           "MunStart 开始搜索", "MunClose 关闭"}));
    EXPECT_EQ(entries(w()->filterMenu()),
              (QStringList{"MunPicHMin 定义图像高的最小值", "MunPicWMin 定义图像宽的最小值", "-",
                           "MunStartChooseselected 开始筛选选定的文",
                           "MunStartChooseall 开始筛选所有文件"}));
}

TEST_F(SearchWindowTest, SearchListsFullPathsAndCountsThem)
{
    tree.picture(QStringLiteral("a.jpg"), {40, 30});
    tree.picture(QStringLiteral("sub/b.JPG"), {40, 30});
    tree.file(QStringLiteral("c.txt"));
    // The folder is given with a final separator; the listed paths still join with a single one.
    searchFor(QStringLiteral("*.jpg"), tree.root() + QLatin1Char('/'));
    EXPECT_EQ(w()->results().paths(), (QStringList{at("a.jpg"), at("sub/b.JPG")}));
    EXPECT_EQ(w()->resultView()->model()->rowCount(), 2);
    EXPECT_EQ(w()->status()->text(), QStringLiteral("完成，共搜索到文件2个"));
    EXPECT_TRUE(w()->startButton()->isEnabled());

    // The start button runs the same command.
    w()->patternBox()->setText(QStringLiteral("*.txt"));
    w()->startButton()->click();
    ASSERT_TRUE(settled());
    EXPECT_EQ(w()->results().paths(), QStringList{at("c.txt")});
}

TEST_F(SearchWindowTest, SearchAndFilterLeaveTheEventLoopRunning)
{
    tree.picture(QStringLiteral("a.jpg"), {40, 30});
    tree.picture(QStringLiteral("sub/b.jpg"), {900, 700});
    w()->patternBox()->setText(QStringLiteral("*.jpg"));
    w()->folderBox()->setText(tree.root());
    w()->dispatch(QStringLiteral("MunStart"));
    // The command returned with the walk still to come; what is given meanwhile waits for it.
    EXPECT_FALSE(w()->startButton()->isEnabled());
    w()->dispatch(QStringLiteral("MunClose"));
    EXPECT_TRUE(waitFor([this] { return w()->startButton()->isEnabled(); }));
    EXPECT_EQ(mainShown, 0);
    EXPECT_EQ(w()->results().paths(), (QStringList{at("a.jpg"), at("sub/b.jpg")}));
    EXPECT_EQ(w()->status()->text(), QStringLiteral("完成，共搜索到文件2个"));

    // A minimum height of 100: a.jpg at 30 pixels high is removed and sub/b.jpg at 700 stays.
    launcher.limits().minHeight = 100;
    w()->dispatch(QStringLiteral("MunStartChooseall"));
    ASSERT_NE(w()->ownProgressWindow(), nullptr);
    EXPECT_TRUE(w()->ownProgressWindow()->isVisible());
    // While the filter runs, the window's own progress window is shown and the result view is
    // hidden.
    EXPECT_FALSE(w()->resultView()->isVisible());
    EXPECT_TRUE(waitFor([this] { return w()->resultView()->isVisible(); }));
    EXPECT_FALSE(w()->ownProgressWindow()->isVisible());
    EXPECT_EQ(w()->results().paths(), QStringList{at("sub/b.jpg")});
}

TEST_F(SearchWindowTest, MissingInputAndUnreadableFolderAreReported)
{
    // An empty pattern is refused with a message, and the status keeps its opening prompt.
    searchFor(QString(), tree.root());
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("请填写文件名和路径名！")});
    EXPECT_EQ(w()->status()->text(), QStringLiteral("请填写文件名和搜索文件夹"));

    prompter.shown.clear();
    // A missing folder: the search starts and fails with the error message, and start is enabled
    // again afterwards.
    searchFor(QStringLiteral("*.jpg"), at("does not exist"));
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].text, QStringLiteral("查找中出现错误！"));
    EXPECT_EQ(prompter.shown[0].title, QStringLiteral("错误"));
    EXPECT_EQ(prompter.shown[0].icon, Prompter::Icon::Critical);
    EXPECT_TRUE(w()->startButton()->isEnabled());
}

TEST_F(SearchWindowTest, ClickPreviewsOneResultAndCountsSeveral)
{
    scenery(at("one.png"), {320, 200}, QColor(90, 160, 230));
    // Empty files whose names match *.png but that hold no picture.
    tree.file(QStringLiteral("two.png"));
    tree.file(QStringLiteral("three.png"));
    searchFor(QStringLiteral("*.png"), tree.root());
    const int row = w()->results().paths().indexOf(at("one.png"));
    ASSERT_GE(row, 0);

    clickRow(row);
    ASSERT_TRUE(previewSettled());
    EXPECT_TRUE(w()->preview()->imageBox()->isVisible());
    EXPECT_EQ(w()->preview()->imageBox()->pictureWidth(), 320);
    // After a single click the status starts with the file label followed by the full path.
    EXPECT_TRUE(w()->status()->text().startsWith(QStringLiteral("文件：") + at("one.png")))
        << w()->status()->text().toStdString();

    // Ctrl-clicks add the other two rows; with three selected the status gives the count and the
    // preview keeps the 320-pixel picture.
    for (int r = 0; r < 3; ++r)
        if (r != row)
            clickRow(r, Qt::ControlModifier);
    EXPECT_EQ(w()->status()->text(), QStringLiteral("选中3个项目"));
    EXPECT_EQ(w()->preview()->imageBox()->pictureWidth(), 320); // the preview stays
}

TEST_F(SearchWindowTest, RightPressPopsUpTheFileMenu)
{
    tree.file(QStringLiteral("a.jpg"));
    searchFor(QStringLiteral("*.jpg"), tree.root());
    QListView *view = w()->resultView();
    // Mapped into window coordinates because the press and release go to the window handle, not to
    // the viewport widget.
    const QPoint inWindow = view->viewport()->mapTo(w(), rowRect(0).center());
    QTest::mousePress(w()->windowHandle(), Qt::RightButton, Qt::NoModifier, inWindow);
    QTest::mouseRelease(w()->windowHandle(), Qt::RightButton, Qt::NoModifier, inWindow);
    EXPECT_TRUE(waitFor([&] { return w()->fileMenu()->isVisible(); }));
    w()->fileMenu()->hide();
}

TEST_F(SearchWindowTest, ResultCommandsRemoveSelectAndAddThroughTheAddRule)
{
    for (const char *f : {"a.jpg", "m.avi", "b.bmp", "c.png"})
        tree.file(QString::fromUtf8(f));
    w()->results().append({at("a.jpg"), at("m.avi"), at("b.bmp"), at("c.png")});

    AppState state;
    // In slideshow mode the add rule takes pictures only, so m.avi is replaced in list1 by the
    // message 只能加入图片文件.
    state.listMode = ListKind::Slideshow; // the slideshow list takes pictures only
    QStringListModel list1;
    QItemSelectionModel list1Selection(&list1);
    WallpaperLists lists(state, list1, list1Selection, prompter);
    // qOverload picks the overload of addToList that takes a string list.
    QObject::connect(&launcher, &SearchLauncher::addToWallpaperListRequested, &lists,
                     qOverload<const QStringList &>(&WallpaperLists::addToList));

    for (int r : {0, 1, 2})
        w()->results().selection().select(w()->results().model().index(r, 0),
                                          QItemSelectionModel::Select);
    w()->dispatch(QStringLiteral("Addin"));
    EXPECT_EQ(list1.stringList(),
              (QStringList{at("a.jpg"), QStringLiteral("只能加入图片文件"), at("b.bmp")}));
    // The slideshow list in the state holds the same entries as list1.
    EXPECT_EQ(state.slideList, list1.stringList());

    w()->dispatch(QStringLiteral("MunDelPic"));
    // Delete removed the three selected rows a.jpg, m.avi and b.bmp, leaving c.png.
    EXPECT_EQ(w()->results().paths(), QStringList{at("c.png")});
    w()->results().append({at("a.jpg")});
    w()->dispatch(QStringLiteral("MunAllselect"));
    EXPECT_EQ(w()->results().selectedCount(), 2);
    const QString status = w()->status()->text();
    // An unknown command name changes neither the rows nor the status.
    w()->dispatch(QStringLiteral("NoSuchTool"));
    EXPECT_EQ(w()->results().count(), 2);
    EXPECT_EQ(w()->status()->text(), status); // none of these commands touches the status
}

TEST_F(SearchWindowTest, FilterLeavesTheBigPicturesAndShowsTheOneMeasuredLast)
{
    scenery(at("small.png"), {400, 300}, Qt::blue);
    scenery(at("wide.png"), {900, 300}, Qt::cyan);
    // A .png file holding text, so it has no size that can be measured.
    tree.file(QStringLiteral("readme.png"), "text");
    w()->results().append({at("small.png"), at("wide.png"), at("readme.png")});
    const QString status = w()->status()->text();

    // The scripted answer 800 to the width prompt becomes the launcher's minimum width.
    prompter.inputs = {QStringLiteral("800")};
    w()->dispatch(QStringLiteral("MunPicWMin"));
    EXPECT_EQ(launcher.limits().minWidth, 800);
    w()->dispatch(QStringLiteral("MunStartChooseall"));
    ASSERT_TRUE(settled());
    ASSERT_TRUE(previewSettled());

    // small.png at 400 wide is below 800 and goes; wide.png at 900 stays; readme.png stays because
    // no size could be read from it.
    EXPECT_EQ(w()->results().paths(), (QStringList{at("wide.png"), at("readme.png")}));
    EXPECT_TRUE(w()->resultView()->isVisible());
    ImageBox *box = w()->preview()->imageBox();
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->pictureWidth(), 400); // the first row was measured last, then removed
    // Fitted into the preview area.
    EXPECT_LE(box->width(), w()->preview()->width());
    ASSERT_NE(w()->ownProgressWindow(), nullptr);
    EXPECT_FALSE(w()->ownProgressWindow()->isVisible());
    // The own progress window reached 100 percent and hid again, and the status text was left as
    // it was.
    EXPECT_EQ(w()->ownProgressWindow()->percent(), 100);
    EXPECT_EQ(w()->status()->text(), status);
}

TEST_F(SearchWindowTest, FilterReportsToTheProgressWindowItIsGiven)
{
    // The batch window takes the place of the own progress window once it exists.
    class Recording : public FilterProgress
    {
    public:
        QStringList captions;
        bool closed = false;
        void setCaption(const QString &c) override { captions << c; }
        void showWindow() override {}
        void setPercent(double) override {}
        void hideEffectControls() override {}
        void repaintNow() override {}
        void closeWindow() override { closed = true; }
    } batch;
    // Given before the filter starts, so the window reports to batch and never creates its own
    // progress window.
    launcher.setProgressWindow(&batch);
    scenery(at("small.png"), {40, 30}, Qt::blue);
    w()->results().append({at("small.png")});
    launcher.limits().minHeight = 100;
    w()->dispatch(QStringLiteral("MunStartChooseall"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(batch.captions, (QStringList{"筛选中", "筛选中..."}));
    EXPECT_TRUE(batch.closed);
    EXPECT_EQ(w()->ownProgressWindow(), nullptr);
    // The 40 by 30 picture is below the minimum height of 100 and is removed, leaving no rows.
    EXPECT_EQ(w()->results().count(), 0);
}

TEST_F(SearchWindowTest, IsBorderlessInAResizableSkinnedFrame)
{
    EXPECT_TRUE(w()->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(w()->frame()->isFixedSingle());
    EXPECT_EQ(w()->windowTitle(), QStringLiteral("搜索"));
    // The menus and lists lie on the frame, inside its borders.
    EXPECT_EQ(w()->toolArea()->parentWidget(), w()->frame());
    EXPECT_TRUE(w()->frame()->innerRect().contains(w()->toolArea()->geometry()));
}

TEST_F(SearchWindowTest, TitleButtonsMinimiseToggleMaximiseAndHide)
{
    SkinnedFrame *frame = w()->frame();
    QTest::mouseClick(frame->maximizeButton(), Qt::LeftButton);
    EXPECT_TRUE(w()->windowState() & Qt::WindowMaximized);
    // Maximised reads 3 with the tooltip 还原; restored reads 1 with the tooltip 最大化.
    EXPECT_EQ(frame->maximizeValue(), 3);
    EXPECT_EQ(frame->maximizeButton()->toolTip(), QStringLiteral("还原"));
    QTest::mouseClick(frame->maximizeButton(), Qt::LeftButton);
    EXPECT_FALSE(w()->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(frame->maximizeValue(), 1);
    EXPECT_EQ(frame->maximizeButton()->toolTip(), QStringLiteral("最大化"));

    QTest::mouseClick(frame->minimizeButton(), Qt::LeftButton);
    EXPECT_TRUE(w()->windowState() & Qt::WindowMinimized);
    // Toggling maximise while minimised leaves the window not maximised.
    frame->toggleMaximize(); // nothing while minimised
    EXPECT_FALSE(w()->windowState() & Qt::WindowMaximized);
    launcher.show(); // the command brings it back
    EXPECT_FALSE(w()->windowState() & Qt::WindowMinimized);

    w()->patternBox()->setText(QStringLiteral("*.jpg"));
    // The close button only hides: after deferred deletes the window is still loaded with its
    // texts, and no main window was requested.
    QTest::mouseClick(frame->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(w()->isVisible());
    flushDeletes();
    ASSERT_NE(w(), nullptr); // hidden, still loaded with its texts
    EXPECT_EQ(w()->patternBox()->text(), QStringLiteral("*.jpg"));
    EXPECT_EQ(mainShown, 0);
}

TEST_F(SearchWindowTest, CloseCommandUnloadsButTheLimitsStay)
{
    // The scripted answer 480 sets the minimum height through the prompt; the limits outlive the
    // window and are still 480 after it is reloaded.
    prompter.inputs = {QStringLiteral("480")};
    w()->dispatch(QStringLiteral("MunPicHMin"));
    tree.file(QStringLiteral("a.jpg"));
    searchFor(QStringLiteral("*.jpg"), tree.root());

    w()->dispatch(QStringLiteral("MunClose"));
    flushDeletes();
    // The close command unloads the window, so w() reads null once deferred deletes have run, and
    // the main window is requested once.
    EXPECT_EQ(w(), nullptr);
    EXPECT_EQ(mainShown, 1);

    launcher.show();
    ASSERT_NE(w(), nullptr);
    EXPECT_TRUE(w()->patternBox()->text().isEmpty());
    EXPECT_TRUE(w()->folderBox()->text().isEmpty());
    EXPECT_EQ(w()->results().count(), 0);
    EXPECT_EQ(w()->status()->text(), QStringLiteral("请填写文件名和搜索文件夹"));
    EXPECT_EQ(w()->limits().minHeight, 480);
}

TEST_F(SearchWindowTest, LayoutFollowsTheDesignInTwips)
{
    // The designed size is 9240 by 6705 twips.
    ASSERT_EQ(w()->size(), QSize(px(9240), px(6705)));
    QWidget *area = w()->toolArea();
    // The tool area is inset 120 twips on the left, the right and the bottom, and 480 from the
    // top, hence width minus 240 and height minus 600.
    EXPECT_EQ(area->geometry(),
              QRect(px(120), px(480), w()->width() - px(240), w()->height() - px(600)));
    // The column is the designed one at least, and wide enough to read a folder's path in.
    const int column = std::max(px(2000), area->width() * 3 / 10);
    const QPoint listAt = w()->resultView()->mapTo(area, QPoint());
    // The list begins after the column and the splitter handle and runs to the right edge of the
    // area, ending where the status line begins.
    EXPECT_EQ(listAt.x(), column + w()->splitter()->handleWidth());
    EXPECT_EQ(listAt.x() + w()->resultView()->width(), area->width());
    EXPECT_EQ(w()->status()->geometry().bottom(), area->height() - 1);
    EXPECT_EQ(w()->status()->width(), area->width());
    EXPECT_EQ(listAt.y() + w()->resultView()->height(), w()->status()->y());
    const QPoint previewAt = w()->preview()->mapTo(area, QPoint());
    // The preview starts 2760 twips down the area, ends where the status line begins, and is as
    // wide as the column.
    EXPECT_EQ(previewAt.y(), px(2760));
    EXPECT_EQ(previewAt.y() + w()->preview()->height(), w()->status()->y());
    EXPECT_EQ(w()->preview()->width(), column);
    const QString path = QStringLiteral("/home/user/图片/壁纸/2026");
    // A long path with Chinese names plus 12 pixels of margin must fit inside the folder box.
    EXPECT_GT(w()->folderBox()->width(),
              w()->folderBox()->fontMetrics().horizontalAdvance(path) + 12)
        << "the folder box is " << w()->folderBox()->width() << " pixels wide";

    // Moving the splitter widens the preview and narrows the list.
    w()->splitter()->setSizes({px(3000), area->width() - px(3000)});
    EXPECT_EQ(w()->preview()->width(), px(3000));
    EXPECT_EQ(w()->resultView()->mapTo(area, QPoint()).x(),
              px(3000) + w()->splitter()->handleWidth());
}

TEST_F(SearchWindowTest, TooSmallWindowTakesSixThousandByFiveThousand)
{
    // A size below the minimum is answered with 6000 by 5000 twips; waitFor is used because the
    // new size arrives after the resize call returns.
    w()->resize(150, 120);
    const QSize designed(px(6000), px(5000));
    EXPECT_TRUE(waitFor([&] { return w()->size() == designed; }))
        << w()->width() << "x" << w()->height();
}

TEST_F(SearchWindowTest, ShowsResultsAndAPreviewedPicture)
{
    scenery(at("风景/湖边.jpg"), {800, 500}, QColor(70, 140, 220));
    scenery(at("风景/山顶.jpg"), {600, 600}, QColor(200, 120, 80));
    // The 1024 by 640 picture is wider than the preview, so it is scaled to the preview's width.
    scenery(at("假期/海滩.JPG"), {1024, 640}, QColor(30, 180, 220));
    scenery(at("假期/2023/日落.jpg"), {640, 480}, QColor(240, 120, 60));
    tree.file(QStringLiteral("假期/清单.txt"));
    searchFor(QStringLiteral("*.jpg"), tree.root());
    ASSERT_EQ(w()->results().count(), 4);
    const int row = w()->results().paths().indexOf(at("假期/海滩.JPG"));
    clickRow(row);
    ASSERT_TRUE(previewSettled());
    ImageBox *box = w()->preview()->imageBox();
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->pictureWidth(), 1024);
    EXPECT_EQ(box->width(), w()->preview()->width()); // fitted by width
    // The status gives the picture's size as width*height.
    EXPECT_TRUE(w()->status()->text().contains(QStringLiteral("1024*640")));

    // What the X server shows, not what the widgets would paint; the grab is asked on the same
    // connection after the paint, so the server answers with the painted window. The frame's
    // own pending updates go first, lest they land after the grab.
    QCoreApplication::processEvents();
    // Paints at once, before the grab is asked for.
    w()->repaint();
    const QImage shot =
        w()->screen()->grabWindow(0, w()->x(), w()->y(), w()->width(), w()->height()).toImage();
    ASSERT_EQ(shot.size(), w()->size());
    // The middle of the previewed picture is on the screen in its colours.
    const QPoint inBox = box->mapTo(w(), box->rect().center());
    const QColor seen = shot.pixelColor(inBox);
    // Halfway down, the gradient mixes (30,180,220) with (250,220,160) to about (140,200,190); the
    // sun and the green strip lie away from the centre, so green is above red there.
    EXPECT_GT(seen.green(), seen.red()) << seen.name().toStdString();
    // When this environment variable names a file, the grab is saved there so it can be looked at.
    const QString target = qEnvironmentVariable("VELISTO_SEARCH_SHOT");
    if (!target.isEmpty()) {
        EXPECT_TRUE(shot.save(target));
    }
}
