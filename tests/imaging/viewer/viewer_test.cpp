// The viewer window driven through its commands on real picture files, with scripted dialogs
// and SANE's test device for scanning.
#include "scriptedsavedialog.h"

#include "browse/previewpane.h"
#include "browse/webbrowserview.h"
#include "chrome/skinnedframe.h"
#include "chrome/titlebutton.h"
#include "core/appstate.h"
#include "imaging/imagebox.h"
#include "imaging/progressstrip.h"
#include "imaging/viewer/picview.h"
#include "imaging/viewer/viewercontroller.h"
#include "tests/platform/scanner/sanetestconfig.h"
#include "tests/support/largepicture.h"
#include "tests/support/loopticks.h"
#include "tests/support/scriptedprompter.h"
#include "tests/support/waitfor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace
{

// Every pixel different, so that any move of a pixel shows.
QImage gradient(int w = 6, int h = 4)
{
    // Format_RGB32 matches what shown() converts to, so pictures compare pixel by pixel. With the
    // default 6 x 4, red runs 0..200 in steps of 40 and green 0..180 in steps of 60, so each pixel
    // differs. For example, (5, 3) is qRgb(200, 180, 100).
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x * 40, y * 60, 100));
    return img;
}

// A single colour fills the picture, so any pixel reads the same. Effects can then be checked
// against one expected colour, and flips change nothing visible.
QImage solid(QRgb colour, int w = 8, int h = 6)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

// QImage equality also needs the same format, so pictures read back from the box are brought to
// RGB32 before they are compared.
QImage rgb32(const QImage &img)
{
    return img.convertToFormat(QImage::Format_RGB32);
}

class ViewerTest : public ::testing::Test
{
protected:
    // Each test gets its own temporary directory, which is removed with the fixture. Every picture
    // a test writes goes here, so counting its files shows what a save or copy left behind.
    QTemporaryDir dir;
    AppState state;
    // Answers questions and text inputs from queues filled by the test, and records what was
    // shown. Tests read its messages() and shown lists afterwards.
    ScriptedPrompter prompter;
    // Its choose() throws std::logic_error when no answer is queued. A test that does not expect a
    // save dialog therefore leaves answers empty.
    ScriptedSaveDialog saveDialog;
    // The folder list and the wallpaper list the controller walks. Their selection models reach
    // the controller through setLists in SetUp.
    QStringListModel folder;
    QItemSelectionModel folderSelection{&folder};
    QStringListModel wallpapers;
    QItemSelectionModel wallpaperSelection{&wallpapers};
    // Collects every path the controller hands to addToList, in order.
    QStringList added;
    std::unique_ptr<PicView> viewer;
    // Starts true, because the main window is on show before the viewer opens. The hide and show
    // hooks below flip it.
    bool mainShown = true;
    // Stays empty until the viewer asks the main window to show its picture or page. The back test
    // asserts that it was set.
    std::optional<bool> mainPicture;

    void SetUp() override
    {
        // Points the program's directory at the temporary directory, ending in a slash.
        state.appDir = dir.path() + QLatin1Char('/');
        viewer = std::make_unique<PicView>(state, prompter, &saveDialog);
        // Both selection models must be in place before any open or step command, because the
        // controller reads rows from them.
        viewer->controller().setLists(&folderSelection, &wallpaperSelection);
        // These hooks replace the main window's real behaviour with recorded values, so no main
        // window is needed.
        viewer->controller().addToList = [this](const QString &p) { added << p; };
        viewer->mainWindow.show = [this] { mainShown = true; };
        viewer->mainWindow.hide = [this] { mainShown = false; };
        viewer->mainWindow.showPicture = [this](bool picture) { mainPicture = picture; };
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    // A failed save marks the test as failed but still returns the path, so the caller goes on
    // with a missing file.
    QString write(const QString &name, const QImage &img, const char *format = "PNG")
    {
        const QString p = path(name);
        EXPECT_TRUE(img.save(p, format));
        return p;
    }

    // The file list's folder holds these files; the viewer opens the one at row and shows it.
    void openFromFolder(const QStringList &paths, int row)
    {
        // An ASSERT inside a void helper returns only from the helper. The calling test keeps
        // running after a timeout and fails on its own checks.
        startFromFolder(paths, row);
        ASSERT_TRUE(settled());
    }

    // The same without waiting for the picture.
    void startFromFolder(const QStringList &paths, int row)
    {
        // The order copies what the main window does: list, selection, the file-list flag, then
        // the row, narrowed to qint16, and only then openFromMain.
        folder.setStringList(paths);
        folderSelection.setCurrentIndex(folder.index(row, 0), QItemSelectionModel::ClearAndSelect);
        state.viewerFromFileList = true;
        state.viewerIndex = qint16(row);
        viewer->openFromMain(paths.at(row));
    }

    // Waits until the file opened last is on show.
    bool settled() const
    {
        // Polls until the preview pane stops reading, for up to 60 seconds.
        return waitFor([this] { return !viewer->preview()->isReading(); }, 60000);
    }

    // Runs a command that opens another file and waits until it is on show.
    void step(const char *tool)
    {
        // The tool name is streamed into the failure message, so a timeout names the command that
        // caused it.
        viewer->dispatch(QLatin1String(tool));
        ASSERT_TRUE(settled()) << tool;
    }

    // The picture currently in the image box, brought to RGB32 for exact comparison.
    QImage shown() const { return rgb32(viewer->imageBox()->picture()); }
};

} // namespace

TEST_F(ViewerTest, OpeningFromTheFileListHidesTheMainWindowAndShowsThePicture)
{
    const QString a = write("a.png", gradient());
    // Set beforehand so the test can see that opening from the file list clears it.
    state.pictureModified = true;
    openFromFolder({a}, 0);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_FALSE(mainShown);
    EXPECT_FALSE(state.pictureModified);
    EXPECT_EQ(shown(), gradient());
    // The status line starts with its label followed by the full path of the file on show.
    EXPECT_TRUE(viewer->status()->text().startsWith(QStringLiteral("文件：") + a));
}

TEST_F(ViewerTest, SitsInAResizableSkinnedFrameWhoseCloseGoesBackToTheMainWindow)
{
    openFromFolder({write("a.png", gradient())}, 0);
    // The viewer draws its own frame, so the system frame is turned off, and the skinned frame is
    // not fixed-size, so it can be resized.
    EXPECT_TRUE(viewer->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(viewer->frame()->isFixedSingle());
    EXPECT_EQ(viewer->frame()->caption(), QStringLiteral("文件查看"));
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("文件查看"));
    EXPECT_TRUE(viewer->frame()->innerRect().contains(
        viewer->menuBar()->geometry().translated(viewer->menuBar()->parentWidget()->pos())));

    // Closing through the frame hides the viewer and brings back the main window through the show
    // hook.
    Q_EMIT viewer->frame()->closeClicked();
    EXPECT_FALSE(viewer->isVisible());
    EXPECT_TRUE(mainShown);
}

TEST_F(ViewerTest, MaximiseButtonRestoresAndMaximisesButNotAMinimisedWindow)
{
    // The picture is not looked at: no waiting for it, since the X server here has no window
    // manager to keep a window maximised once its events are handled.
    startFromFolder({write("a.png", gradient())}, 0);
    SkinnedFrame *frame = viewer->frame();
    // The viewer opens maximised. The frame's value and tooltip are checked against that state.
    ASSERT_TRUE(viewer->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(frame->maximizeValue(), 3);
    EXPECT_EQ(frame->maximizeButton()->toolTip(), QStringLiteral("还原"));

    // The first click restores the window, and the second maximises it again.
    Q_EMIT frame->maximizeClicked();
    EXPECT_FALSE(viewer->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(frame->maximizeValue(), 1);
    EXPECT_EQ(frame->maximizeButton()->toolTip(), QStringLiteral("最大化"));
    Q_EMIT frame->maximizeClicked();
    EXPECT_TRUE(viewer->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(frame->maximizeValue(), 3);

    // When minimised, the click changes nothing: both the minimised and maximised flags are kept.
    viewer->showMinimized();
    Q_EMIT frame->maximizeClicked();
    EXPECT_EQ(viewer->windowState(), Qt::WindowMinimized | Qt::WindowMaximized);
}

TEST_F(ViewerTest, OpeningFromTheMainImageBoxShowsTheCurrentRowOfTheWallpaperList)
{
    const QString a = write("a.png", solid(qRgb(1, 2, 3)));
    const QString b = write("b.png", gradient());
    // The wallpaper list's current row is 1, so opening with an empty path should show b's
    // gradient and set viewerIndex to 1.
    wallpapers.setStringList({a, b});
    wallpaperSelection.setCurrentIndex(wallpapers.index(1, 0), QItemSelectionModel::Select);
    state.viewerFromFileList = false;
    state.pictureModified = true;
    // An empty path tells openFromMain to take the picture from the current list row rather than
    // from a file name.
    viewer->openFromMain(QString());
    ASSERT_TRUE(settled());
    EXPECT_EQ(state.viewerIndex, 1);
    EXPECT_EQ(shown(), gradient());
    EXPECT_FALSE(state.pictureModified);
    EXPECT_FALSE(mainShown);
}

TEST_F(ViewerTest, OpeningFromTheWallpaperListLeavesTheMainWindow)
{
    const QString a = write("a.png", gradient());
    // Coming from the wallpaper list, the main window stays visible and the modified flag is left
    // as it was, unlike opening from the file list.
    state.viewerFromFileList = false;
    state.pictureModified = true;
    viewer->openFromMain(a);
    ASSERT_TRUE(settled());
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(mainShown);
    EXPECT_TRUE(state.pictureModified);
    EXPECT_EQ(shown(), gradient());
}

// One flip command, one of the two undo commands, and whether the mirror is left-right.
struct FlipCase {
    const char *tool;
    const char *undo;
    bool horizontal;
};

class ViewerFlipTest : public ViewerTest, public ::testing::WithParamInterface<FlipCase>
{
};

TEST_P(ViewerFlipTest, FlipMirrorsAndEitherUndoBringsTheOriginalBack)
{
    const FlipCase c = GetParam();
    const QImage original = gradient();
    openFromFolder({write("a.png", original)}, 0);
    // A zoom other than 1 is set first, so the test can see that the flip resets the zoom to 1.
    viewer->imageBox()->setZoom(2);
    viewer->dispatch(QLatin1String(c.tool));
    const QImage flipped = shown();
    ASSERT_EQ(flipped.size(), original.size());
    for (int y = 0; y < original.height(); ++y)
        for (int x = 0; x < original.width(); ++x) {
            // A left-right flip moves (x, y) to (width-1-x, y), and an up-down flip moves it to
            // (x, height-1-y). For example, in the 6 x 4 gradient, (0, 0) lands on (5, 0) or (0,
            // 3).
            const int fx = c.horizontal ? original.width() - 1 - x : x;
            const int fy = c.horizontal ? y : original.height() - 1 - y;
            ASSERT_EQ(flipped.pixel(fx, fy), original.pixel(x, y)) << x << "," << y;
        }
    EXPECT_EQ(viewer->imageBox()->zoom(), 1);
    // A flip is no change of the picture in the list's sense.
    EXPECT_FALSE(state.pictureModified);

    // Undo is sent twice: the second undo must leave the original in place rather than flip it
    // back again.
    viewer->dispatch(QLatin1String(c.undo));
    EXPECT_EQ(shown(), original);
    viewer->dispatch(QLatin1String(c.undo));
    EXPECT_EQ(shown(), original);
}

// Each flip is paired with each undo command, giving four cases.
INSTANTIATE_TEST_SUITE_P(Flips, ViewerFlipTest,
                         ::testing::Values(FlipCase{"munLeftRight", "munUndoF", true},
                                           FlipCase{"munLeftRight", "munUndoL", true},
                                           FlipCase{"munUpDown", "munUndoF", false},
                                           FlipCase{"munUpDown", "munUndoL", false}));

TEST_F(ViewerTest, EffectRecomputesEveryPixelAndBothUndosGoBack)
{
    // 一团漆黑 of (255, 128, 16) is (254, 64, 1); 金碧辉煌 of (200, 100, 50) is (20, 4, 0).
    openFromFolder(
        {write("a.png", solid(qRgb(255, 128, 16))), write("b.png", solid(qRgb(200, 100, 50)))}, 0);
    // Zoom 4 is set first, so the test can see that an effect resets it to 1.
    viewer->imageBox()->setZoom(4);
    viewer->dispatch(QStringLiteral("PicEdit11"));
    EXPECT_EQ(shown(), solid(qRgb(254, 64, 1)));
    EXPECT_TRUE(state.pictureModified);
    EXPECT_EQ(viewer->imageBox()->zoom(), 1);
    EXPECT_EQ(viewer->progressBar()->value(), 0); // the bar ends empty

    // Both undo commands restore the unchanged picture, and neither clears the modified flag.
    viewer->dispatch(QStringLiteral("munUndoL"));
    EXPECT_EQ(shown(), solid(qRgb(255, 128, 16)));
    EXPECT_TRUE(state.pictureModified); // undo leaves the flag
    viewer->dispatch(QStringLiteral("munUndoF"));
    EXPECT_EQ(shown(), solid(qRgb(255, 128, 16)));

    // munNext is dispatched without waiting. The effect is applied to b's picture even while b may
    // still be being read, so the result is b's colour.
    viewer->dispatch(QStringLiteral("munNext"));
    viewer->dispatch(QStringLiteral("PicEdit12"));
    EXPECT_EQ(shown(), solid(qRgb(20, 4, 0)));
}

TEST_F(ViewerTest, UndoAfterSteppingOnBringsBackThePreviousFilesPicture)
{
    const QImage a = gradient();
    openFromFolder({write("a.png", a), write("b.png", solid(qRgb(9, 9, 9)))}, 0);
    // After an effect, moving to the next file clears the modified flag. The undo history still
    // holds a's picture from before the effect, and munUndoL brings it back over b.
    viewer->dispatch(QStringLiteral("PicEdit16"));
    step("munNext");
    EXPECT_FALSE(state.pictureModified);
    EXPECT_EQ(shown(), solid(qRgb(9, 9, 9)));
    viewer->dispatch(QStringLiteral("munUndoL"));
    EXPECT_EQ(shown(), a);
}

TEST_F(ViewerTest, UndoBeforeAnyEffectKeepsThePicture)
{
    openFromFolder({write("a.png", gradient())}, 0);
    // With no effect applied yet, both undo commands leave the picture as it was.
    viewer->dispatch(QStringLiteral("munUndoL"));
    viewer->dispatch(QStringLiteral("munUndoF"));
    EXPECT_EQ(shown(), gradient());
}

TEST_F(ViewerTest, FixedZoomSteps)
{
    openFromFolder({write("a.png", gradient())}, 0);
    const double zooms[] = {0.25, 0.5, 1, 2, 4};
    // zoomSteps lists the tools from smallest to largest zoom, matching the zooms array and the
    // percent labels checked below.
    const QStringList tools = ViewerController::zoomSteps();
    ASSERT_EQ(tools.size(), 5);
    for (int i = 0; i < 5; ++i) {
        viewer->dispatch(tools.at(i));
        EXPECT_EQ(viewer->imageBox()->zoom(), zooms[i]) << tools.at(i).toStdString();
        EXPECT_EQ(viewer->action(tools.at(i))->text(),
                  QStringList({"25%", "50%", "100%", "200%", "400%"}).at(i));
    }
}

// The queued text inputs, the answers to the retry question, the zoom expected afterwards, and how
// many times the retry question should appear.
struct TypedZoomCase {
    const char *name;
    std::vector<std::optional<QString>> typed;
    std::vector<Prompter::Answer> answers;
    double zoom;
    int questions; // "填写内容非法！是否重填？" shown
};

class ViewerTypedZoomTest : public ViewerTest, public ::testing::WithParamInterface<TypedZoomCase>
{
};

TEST_P(ViewerTypedZoomTest, TypedFactor)
{
    const TypedZoomCase &c = GetParam();
    openFromFolder({write("a.png", gradient(60, 40))}, 0);
    // A start zoom of 1.5 differs from every accepted value, so any refused or cancelled input
    // shows up as 1.5 being kept.
    viewer->imageBox()->setZoom(1.5);
    for (const auto &t : c.typed)
        prompter.inputs.push_back(t);
    for (Prompter::Answer a : c.answers)
        prompter.answers.push_back(a);
    viewer->dispatch(QStringLiteral("munZiZoom"));
    EXPECT_DOUBLE_EQ(viewer->imageBox()->zoom(), c.zoom);
    EXPECT_EQ(prompter.messages().count(ViewerController::zoomRetryQuestion()), c.questions);
    EXPECT_EQ(prompter.messages().size(), c.questions);
    // Every queued input must be used up, so each case reads exactly as many values as it lists.
    EXPECT_TRUE(prompter.inputs.empty());
    // Each shown item is either the error question, with its title, icon and retry/cancel buttons,
    // or the zoom input prompt.
    for (const auto &s : prompter.shown)
        if (s.kind == ScriptedPrompter::Shown::Kind::Message) {
            EXPECT_EQ(s.title, QStringLiteral("错误"));
            EXPECT_EQ(s.icon, Prompter::Icon::Critical);
            EXPECT_EQ(s.buttons, Prompter::Buttons::RetryCancel);
        } else {
            EXPECT_EQ(s.title, ViewerController::zoomTitle());
            EXPECT_EQ(s.text, ViewerController::zoomPrompt());
        }
}

// Traced cases: "-1" is refused and asks once; Retry then reads "3", which is applied. Letters,
// empty text, a cancelled input and "0" keep 1.5 without asking. Where a second value is also
// refused after Retry, the cases expect only one question and the zoom stays at 1.5. "1e39" lies
// past the range of a single-precision float.
INSTANTIATE_TEST_SUITE_P(
    Answers, ViewerTypedZoomTest,
    ::testing::Values(
        TypedZoomCase{"Half", {QStringLiteral("0.5")}, {}, 0.5, 0},
        TypedZoomCase{"Letters", {QStringLiteral("abc")}, {}, 1.5, 0},
        TypedZoomCase{"Empty", {QString()}, {}, 1.5, 0},
        TypedZoomCase{"Cancelled", {std::nullopt}, {}, 1.5, 0},
        TypedZoomCase{"Zero", {QStringLiteral("0")}, {}, 1.5, 0},
        TypedZoomCase{"NegativeThenRetry",
                      {QStringLiteral("-1"), QStringLiteral("3")},
                      {Prompter::Answer::Retry},
                      3,
                      1},
        TypedZoomCase{
            "HugeThenCancel", {QStringLiteral("1e9")}, {Prompter::Answer::Cancel}, 1.5, 1},
        TypedZoomCase{"RefusedTwice",
                      {QStringLiteral("-1"), QStringLiteral("1e9")},
                      {Prompter::Answer::Retry},
                      1.5,
                      1},
        TypedZoomCase{"PastSingleRangeThenLetters",
                      {QStringLiteral("1e39"), QStringLiteral("abc")},
                      {Prompter::Answer::Retry},
                      1.5,
                      1}),
    [](const ::testing::TestParamInfo<TypedZoomCase> &info) {
        return std::string(info.param.name);
    });

TEST_F(ViewerTest, NextAndPreviousWalkTheListAndPastTheEndShowTheEndPage)
{
    const QString a = write("a.png", solid(qRgb(1, 1, 1)));
    const QString b = write("b.png", solid(qRgb(2, 2, 2)));
    openFromFolder({a, b}, 0);
    step("munNext");
    EXPECT_EQ(state.viewerIndex, 1);
    EXPECT_EQ(shown(), solid(qRgb(2, 2, 2)));

    // Set before stepping past the end, to check that reaching the end page also clears the flag.
    state.pictureModified = true;
    step("munNext");
    // With two files, index 2 is one past the last row. The image box is hidden, and the browser
    // shows the end page's About address.
    EXPECT_EQ(state.viewerIndex, 2);
    EXPECT_FALSE(state.pictureModified);
    EXPECT_FALSE(viewer->imageBox()->isVisible());
    EXPECT_TRUE(viewer->preview()->browser()->isVisible());
    EXPECT_EQ(viewer->preview()->browser()->address(), QStringLiteral("About:已到达列表头或尾！"));

    // munLast steps back from the end page to row 1 and shows the picture again.
    step("munLast");
    EXPECT_EQ(state.viewerIndex, 1);
    EXPECT_TRUE(viewer->imageBox()->isVisible());
    EXPECT_EQ(shown(), solid(qRgb(2, 2, 2)));

    // The wallpaper list when the viewer came from there.
    const QString c = write("c.png", solid(qRgb(3, 3, 3)));
    // With viewerFromFileList false, the steps walk the wallpaper list instead. From row 0 (c),
    // munNext shows row 1, which is a's colour.
    wallpapers.setStringList({c, a});
    state.viewerFromFileList = false;
    state.viewerIndex = 0;
    step("munNext");
    EXPECT_EQ(shown(), solid(qRgb(1, 1, 1)));
}

// filter indexes ViewerController::pictureFilters(), and magic is the expected start of the
// written file.
struct SaveCase {
    const char *name;
    int filter;
    const char *file;
    QByteArray magic;
};

class ViewerSaveTest : public ViewerTest, public ::testing::WithParamInterface<SaveCase>
{
};

TEST_P(ViewerSaveTest, SavesTheShownPictureUnderTheNameAsTyped)
{
    const SaveCase &c = GetParam();
    // A solid 32 x 24 picture flipped up-down looks unchanged, so the saved result can be compared
    // against the original colour.
    openFromFolder({write("a.png", solid(qRgb(40, 80, 120), 32, 24))}, 0);
    viewer->dispatch(QStringLiteral("munUpDown"));
    const QString target = path(QLatin1String(c.file));
    saveDialog.answers.push_back(PictureSaveDialog::Choice{target, c.filter});
    viewer->dispatch(QStringLiteral("munSaveP"));
    EXPECT_EQ(saveDialog.offered, ViewerController::pictureFilters());
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(3).startsWith(c.magic));
    // No extension is added to the typed name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    const QImage back = QImage(target);
    ASSERT_EQ(back.size(), QSize(32, 24));
    const QColor centre = back.pixelColor(16, 12);
    // JPEG is lossy, so the colour is checked within 3 rather than exactly.
    EXPECT_NEAR(centre.red(), 40, 3);
    EXPECT_NEAR(centre.blue(), 120, 3);
    EXPECT_TRUE(prompter.messages().isEmpty());
    // A save from the viewer clears the modified flag.
    EXPECT_FALSE(state.pictureModified);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ViewerSaveTest,
    ::testing::Values(SaveCase{"Bitmap", 0, "x.bmp", "BM"},
                      SaveCase{"JpegWithoutExtension", 1, "x", QByteArray("\xFF\xD8\xFF", 3)}),
    [](const ::testing::TestParamInfo<SaveCase> &info) { return std::string(info.param.name); });

TEST_F(ViewerTest, CancelledOrFailedSaveIsSilent)
{
    openFromFolder({write("a.png", gradient())}, 0);
    // The first dialog is cancelled. The second names a path in a folder that does not exist, so
    // the write fails. Neither shows any message.
    saveDialog.answers.push_back(std::nullopt);
    viewer->dispatch(QStringLiteral("munSaveP"));
    saveDialog.answers.push_back(PictureSaveDialog::Choice{path("no/such/folder/x.bmp"), 0});
    viewer->dispatch(QStringLiteral("munSaveP"));
    EXPECT_EQ(saveDialog.calls, 2);
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.png"});
}

// source is the file on show, chosen is the name typed in the input, and target is the file
// expected afterwards.
struct CopyCase {
    const char *source;
    const char *chosen;
    const char *target;
};

class ViewerCopyTest : public ViewerTest, public ::testing::WithParamInterface<CopyCase>
{
};

TEST_P(ViewerCopyTest, CopiesTheFilesOwnBytesUnderTheChosenNameAndItsExtension)
{
    const CopyCase &c = GetParam();
    // write() saves PNG whatever the name says, so a.jpg holds PNG bytes. The copy is compared
    // byte for byte, not as a picture.
    const QString source = write(QLatin1String(c.source), gradient());
    openFromFolder({source}, 0);
    viewer->dispatch(QStringLiteral("PicEdit5")); // the copy ignores what the viewer changed
    prompter.inputs.push_back(path(QLatin1String(c.chosen)));
    viewer->dispatch(QStringLiteral("miFSaveFile"));
    QFile in(source), out(path(QLatin1String(c.target)));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly)) << c.target;
    EXPECT_EQ(in.readAll(), out.readAll());
    EXPECT_TRUE(prompter.messages().isEmpty());
    EXPECT_EQ(prompter.shown.first().filter, ViewerController::copyFilter());
}

// The source's extension is always appended: "copy" becomes copy.jpg, and "copy.jpg" becomes
// copy.jpg.jpg. A source without an extension is copied under the bare name.
INSTANTIATE_TEST_SUITE_P(Names, ViewerCopyTest,
                         ::testing::Values(CopyCase{"a.jpg", "copy", "copy.jpg"},
                                           CopyCase{"a.jpg", "copy.jpg", "copy.jpg.jpg"},
                                           CopyCase{"noext", "copy", "copy"}));

TEST_F(ViewerTest, FailedCopyIsReportedAndCancelIsNot)
{
    openFromFolder({write("a.png", gradient())}, 0);
    // A cancelled input shows nothing. A copy into a missing folder reports copyFailedMessage
    // once.
    prompter.inputs.push_back(std::nullopt);
    viewer->dispatch(QStringLiteral("miFSaveFile"));
    EXPECT_TRUE(prompter.messages().isEmpty());
    prompter.inputs.push_back(path("no/such/folder/copy"));
    viewer->dispatch(QStringLiteral("miFSaveFile"));
    EXPECT_EQ(prompter.messages(), QStringList{ViewerController::copyFailedMessage()});
}

TEST_F(ViewerTest, AddingAnUnchangedOrFlippedPictureAddsTheListsFile)
{
    const QString a = write("a.png", gradient());
    openFromFolder({a}, 0);
    viewer->dispatch(QStringLiteral("miFAddList"));
    // A flip does not count as a change, so both adds hand over the list's own file without
    // opening the save dialog.
    viewer->dispatch(QStringLiteral("munLeftRight"));
    viewer->dispatch(QStringLiteral("miFAddList"));
    EXPECT_EQ(added, QStringList({a, a}));
    EXPECT_EQ(prompter.messages(),
              QStringList({ViewerController::addedMessage(), ViewerController::addedMessage()}));
    EXPECT_EQ(saveDialog.calls, 0);
}

TEST_F(ViewerTest, AddingAChangedPictureSavesItFirst)
{
    openFromFolder({write("a.png", solid(qRgb(255, 128, 16)))}, 0);
    viewer->dispatch(QStringLiteral("PicEdit11"));
    const QString saved = path("changed.jpg");
    // Filter 1 saves JPEG. The saved file's path, not the original's, goes to the list.
    saveDialog.answers.push_back(PictureSaveDialog::Choice{saved, 1});
    viewer->dispatch(QStringLiteral("miFAddList"));
    EXPECT_EQ(added, QStringList{saved});
    // (4, 3) lies near the middle of the 8 x 6 picture. The values are checked within 3 because
    // the file is JPEG.
    const QColor c = QImage(saved).pixelColor(4, 3);
    EXPECT_NEAR(c.red(), 254, 3);
    EXPECT_NEAR(c.green(), 64, 3);
    // Unlike munSaveP, saving on the way to adding the picture leaves the modified flag set.
    EXPECT_TRUE(state.pictureModified);
    EXPECT_EQ(prompter.messages(), QStringList{ViewerController::addedMessage()});

    // Cancelling the save adds nothing and says nothing.
    saveDialog.answers.push_back(std::nullopt);
    viewer->dispatch(QStringLiteral("miFAddList"));
    EXPECT_EQ(added.size(), 1);
    EXPECT_EQ(prompter.messages().size(), 1);
}

TEST_F(ViewerTest, ScanPutsThePictureOfTheFirstDeviceInTheBoxThroughTheClipboard)
{
    openFromFolder({write("a.png", gradient())}, 0);
    // The SANE test device is set to colour at 50 dpi over an area 80 by 100 in size.
    SaneTestConfig::useTestDevice({"mode Color", "depth 8", "test-picture \"Color pattern\"",
                                   "resolution 50", "br_x 80.0", "br_y 100.0"});
    viewer->dispatch(QStringLiteral("miFScan"));
    EXPECT_TRUE(prompter.messages().isEmpty());
    const QImage scanned = shown();
    // The size is converted to dots at 50 per inch: 80 / 25.4 * 50 gives about 157.5, and 100 /
    // 25.4 * 50 about 196.9, each allowed to be off by one.
    EXPECT_NEAR(scanned.width(), 80 / 25.4 * 50, 1.0);
    EXPECT_NEAR(scanned.height(), 100 / 25.4 * 50, 1.0);
    // The scan reaches the box through the clipboard, so the clipboard holds the same picture.
    EXPECT_EQ(rgb32(QGuiApplication::clipboard()->image()), scanned);
    EXPECT_TRUE(state.pictureModified);
    EXPECT_TRUE(viewer->imageBox()->isVisible());
}

TEST_F(ViewerTest, ScanWithoutDeviceOrWithAFailingDeviceKeepsThePicture)
{
    openFromFolder({write("a.png", gradient())}, 0);
    // First no device at all, then a device whose reads fail as jammed. Each shows the scan error
    // once, and the picture is left unchanged.
    SaneTestConfig::useNoDevice();
    viewer->dispatch(QStringLiteral("miFScan"));
    SaneTestConfig::useTestDevice({"mode Gray", "read-status-code \"SANE_STATUS_JAMMED\""});
    viewer->dispatch(QStringLiteral("miFScan"));
    EXPECT_EQ(prompter.messages(), QStringList(2, ViewerController::scanFailedMessage()));
    EXPECT_EQ(prompter.shown.first().title, QStringLiteral("错误"));
    EXPECT_EQ(prompter.shown.first().icon, Prompter::Icon::Critical);
    EXPECT_EQ(shown(), gradient());
    EXPECT_FALSE(state.pictureModified);
}

TEST_F(ViewerTest, BackShowsTheMainWindowWithItsPictureOrPage)
{
    const QString a = write("a.png", gradient());
    // Whether the current row counts as a page depends only on its suffix: "htm" or "HTM". So
    // "page.Htm" matches neither, and the main window is asked to show a picture for it.
    for (const char *current : {"page.htm", "page.HTM", "a.png", "page.Htm"}) {
        wallpapers.setStringList({QString::fromLatin1(current)});
        wallpaperSelection.setCurrentIndex(wallpapers.index(0, 0), QItemSelectionModel::Select);
        openFromFolder({a}, 0);
        viewer->dispatch(QStringLiteral("miFExit"));
        EXPECT_TRUE(mainShown);
        EXPECT_FALSE(viewer->isVisible());
        const bool page =
            QByteArray(current).endsWith("htm") || QByteArray(current).endsWith("HTM");
        ASSERT_TRUE(mainPicture.has_value());
        EXPECT_EQ(*mainPicture, !page) << current;
    }
}

TEST_F(ViewerTest, WindowShowsThePictureAfterAnEffectWithChineseMenus)
{
    // A small landscape; 浮雕 turns its flat sky into an even grey relief.
    QImage picture(480, 320, QImage::Format_RGB32);
    {
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        // The sky fills every corner. Point (10, 10) lies far from the sun at (370, 70) and above
        // the hills, which start at y 130, so it samples flat sky.
        p.fillRect(picture.rect(), QColor(0x6C, 0xB4, 0xEE));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFF, 0xD2, 0x3F));
        p.drawEllipse(QPoint(370, 70), 36, 36);
        p.setBrush(QColor(0x3F, 0x8E, 0x3A));
        p.drawPolygon(QPolygon({QPoint(0, 320), QPoint(0, 200), QPoint(140, 130), QPoint(300, 210),
                                QPoint(480, 150), QPoint(480, 320)}));
        p.setBrush(QColor(0xB5, 0x4A, 0x2F));
        p.drawRect(200, 220, 70, 50);
        p.drawPolygon(QPolygon({QPoint(190, 222), QPoint(235, 185), QPoint(280, 222)}));
    }
    openFromFolder({write("photo.png", picture)}, 0);
    // A normal, sized and placed window gives a fixed layout for the grab. processEvents lets it
    // repaint after the effect.
    viewer->showNormal();
    viewer->resize(760, 560);
    viewer->move(20, 20);
    viewer->dispatch(QStringLiteral("PicEdit1"));
    QApplication::processEvents();

    QStringList menus;
    for (QAction *a : viewer->menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, QStringList({"文件(&F)", "图像翻转(&T)", "图像缩放(&Z)", "趣味滤镜(&I)"}));
    EXPECT_EQ(viewer->action(QStringLiteral("PicEdit1"))->text(), QStringLiteral("浮雕"));

    // The window's own rendering is compared with the box's picture at the same point, so the
    // effect is known to be on screen and not only in memory.
    const QImage shot = viewer->grab().toImage();
    const QPoint inBox = viewer->imageBox()->mapTo(viewer.get(), QPoint(10, 10));
    const QColor c = shot.pixelColor(inBox);
    const QColor expected = shown().pixelColor(10, 10);
    // The relief is on screen: the sky is grey now.
    EXPECT_EQ(c, expected);
    // Flat sky has no edges, so the relief turns it into plain mid grey.
    EXPECT_EQ(expected, QColor(128, 128, 128));
    // The screenshot is taken only when this environment variable names an output file. Otherwise
    // the test ends here.
    const QByteArray out = qgetenv("VELISTO_VIEWER_SHOT");
    if (!out.isEmpty()) {
        // With the effect menu open, for a person to look at.
        QMenu *effects = viewer->menuBar()->findChild<QMenu *>(QStringLiteral("popEffect"));
        const QRect title = viewer->menuBar()->actionGeometry(effects->menuAction());
        effects->popup(viewer->menuBar()->mapToGlobal(title.bottomLeft()));
        // Several rounds of events give the popup menu time to appear before the screen is
        // grabbed.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        QScreen *screen = QGuiApplication::primaryScreen();
        // grabWindow(0) takes the whole screen, cropped to the viewer's frame with a 10-pixel
        // margin, so the open menu is included.
        screen->grabWindow(0)
            .copy(viewer->frameGeometry().adjusted(-10, -10, 10, 10))
            .save(QString::fromLocal8Bit(out));
        effects->close();
    }
}

namespace
{

// Each pixel tells where it lies in the picture.
QRgb placeColour(int x, int y)
{
    // Red and green carry x and y modulo 256, and blue carries their multiples of 256. For
    // example, (300, 70) gives (44, 70, 16). For the 2400 x 1800 picture, blue stays at or below
    // 151 and every pixel is unique.
    return qRgb(x % 256, y % 256, (x / 256) * 16 + y / 256);
}

TEST_F(ViewerTest, PictureLargerThanTheWindowIsDraggedToShowTheRest)
{
    QImage big(2400, 1800, QImage::Format_RGB32);
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x)
            big.setPixel(x, y, placeColour(x, y));
    openFromFolder({write("big.png", big)}, 0);
    ImageBox *box = viewer->imageBox();
    ASSERT_EQ(box->zoom(), 1);
    // The box must be narrower than the picture, or there would be nothing to drag to.
    ASSERT_LT(box->width(), big.width());
    EXPECT_EQ(box->grab().toImage().pixel(10, 10), placeColour(10, 10));

    // Dragging from (200, 200) to (100, 150) moves the view by (100, 50), so the box's pixel (10,
    // 10) shows picture pixel (110, 60).
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(200, 200));
    QTest::mouseMove(box, QPoint(100, 150));
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(100, 150));
    EXPECT_EQ(box->grab().toImage().pixel(10, 10), placeColour(110, 60));

    // Dragged far past the end: the picture's far corner stops at the box's.
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(box->width() - 1, box->height() - 1));
    QTest::mouseMove(box, QPoint(-4000, -4000));
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(-4000, -4000));
    const QImage shownNow = box->grab().toImage();
    EXPECT_EQ(shownNow.pixel(box->width() - 1, box->height() - 1),
              placeColour(big.width() - 1, big.height() - 1));

    // A new picture starts at its top left again.
    openFromFolder({write("big2.png", big)}, 0);
    EXPECT_EQ(viewer->imageBox()->grab().toImage().pixel(0, 0), placeColour(0, 0));
}

} // namespace

namespace
{

TEST_F(ViewerTest, ALargePictureIsReadWhileTheWindowGoesOn)
{
    // largePicture() returns an empty path when gm cannot make the file, and the test stops there.
    const QString large = largePicture();
    ASSERT_FALSE(large.isEmpty()) << "gm could not make the picture";
    openFromFolder({write("small.png", gradient()), large}, 0);

    // Counts event-loop ticks until PreviewPane::shown fires. atSignal() stays negative until
    // then.
    const LoopTicks ticks(viewer->preview(), &PreviewPane::shown);
    viewer->dispatch(QStringLiteral("munNext"));
    ASSERT_TRUE(waitFor([&] { return ticks.atSignal() >= 0; }, 60000));
    // At least 3 ticks before the signal means the loop kept turning while the file was read,
    // instead of blocking inside the command.
    EXPECT_GE(ticks.atSignal(), 3) << "the command came back at once and the timer kept going";
    EXPECT_EQ(viewer->imageBox()->pictureWidth(), 10000);
    // The viewer's picture is the full 10000 pixels wide, not a reduced preview.
    EXPECT_EQ(viewer->imageBox()->picture().width(), 10000) << "the viewer decodes it whole";
    EXPECT_TRUE(viewer->status()->text().startsWith(QStringLiteral("文件：") + large));
}

TEST_F(ViewerTest, SteppingOnWhileAFileIsReadShowsTheNextFileOnly)
{
    const QString large = largePicture();
    ASSERT_FALSE(large.isEmpty()) << "gm could not make the picture";
    const QString b = write("b.png", solid(qRgb(2, 2, 2)));
    // The large file is still being read when munNext is dispatched. step() then waits for b.
    startFromFolder({large, b}, 0);
    step("munNext");
    EXPECT_EQ(shown(), solid(qRgb(2, 2, 2)));

    // The large picture comes last and is thrown away.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), solid(qRgb(2, 2, 2)));
    EXPECT_TRUE(viewer->status()->text().startsWith(QStringLiteral("文件：") + b));
    EXPECT_EQ(state.viewerIndex, 1);
}

// The command to run, the picture of the file still being read, and the picture the command should
// produce from it.
struct PendingCommandCase {
    const char *tool;
    QImage picture; // of the file still being read
    QImage result;
};

class ViewerPendingCommandTest : public ViewerTest,
                                 public ::testing::WithParamInterface<PendingCommandCase>
{
};

TEST_P(ViewerPendingCommandTest, ACommandWhileAFileIsReadActsOnThatFilesPicture)
{
    const PendingCommandCase &c = GetParam();
    const QString next = write("next.png", c.picture);
    openFromFolder({write("a.png", solid(qRgb(9, 9, 9))), next}, 0);
    // Nothing runs the event loop in between: the next file is still being read when the
    // command comes.
    viewer->dispatch(QStringLiteral("munNext"));
    // munNext returned without running the event loop, so the next file is still being read when
    // the command arrives. This assert guards that precondition.
    ASSERT_TRUE(viewer->preview()->isReading());
    viewer->dispatch(QLatin1String(c.tool));

    // The command waits for the pending picture and acts on it, not on a's picture. The status
    // line names the new file.
    EXPECT_EQ(shown(), c.result) << c.tool;
    EXPECT_TRUE(viewer->status()->text().startsWith(QStringLiteral("文件：") + next))
        << viewer->status()->text().toStdString();
    // munUndoF goes back to the next file's picture as read, not to a's.
    viewer->dispatch(QStringLiteral("munUndoF"));
    EXPECT_EQ(shown(), c.picture) << c.tool;
}

// 一团漆黑 of (255, 128, 16) is (254, 64, 1).
INSTANTIATE_TEST_SUITE_P(
    Commands, ViewerPendingCommandTest,
    ::testing::Values(
        PendingCommandCase{"munLeftRight", gradient(7, 5), gradient(7, 5).mirrored(true, false)},
        PendingCommandCase{"munUpDown", gradient(7, 5), gradient(7, 5).mirrored(false, true)},
        PendingCommandCase{"PicEdit11", solid(qRgb(255, 128, 16)), solid(qRgb(254, 64, 1))}),
    [](const ::testing::TestParamInfo<PendingCommandCase> &info) {
        // Tool names are plain letters and digits, so they serve directly as test names.
        return std::string(info.param.tool);
    });

} // namespace
