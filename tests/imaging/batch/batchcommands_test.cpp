// The batch window and the conversion commands as the main window runs them, on real files.
#include "testfiles.h"

#include "chrome/skinnedbutton.h"
#include "chrome/skinnedframe.h"
#include "core/appstate.h"
#include "core/base/twips.h"
#include "imaging/batch/batchcommands.h"
#include "imaging/batch/batchwindow.h"
#include "imaging/batch/conversionsettingsboxes.h"
#include "imaging/imagebox.h"
#include "imaging/progressstrip.h"
#include "imaging/viewer/picview.h"
#include "tests/imaging/viewer/scriptedsavedialog.h"
#include "tests/support/scriptedprompter.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

using namespace testfiles;

namespace
{

// Builds the real viewer, batch window, size boxes and commands, and replaces the main window with
// lambdas that record each call in the fields below, so the tests can check exactly what a command
// asked of it.
class BatchCommandsTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    AppState state;
    ScriptedPrompter prompter;
    ScriptedSaveDialog saveDialog;
    QWidget options;
    // The boxes and labels are children of options and are deleted with it. Because options is
    // declared first, it exists when they are created. It is destroyed after sizes and commands,
    // since later members are destroyed first.
    QLineEdit *text1 = new QLineEdit(QStringLiteral("80"), &options);
    QLineEdit *text2 = new QLineEdit(QStringLiteral("0"), &options);
    QLineEdit *cpw = new QLineEdit(&options);
    QLabel *lcw = new QLabel(QStringLiteral("图像宽"), &options);
    QLineEdit *cph = new QLineEdit(&options);
    QLabel *lch = new QLabel(QStringLiteral("图像高"), &options);
    ImageBox mainBox;
    std::unique_ptr<PicView> viewer;
    std::unique_ptr<BatchWindow> window;
    std::unique_ptr<ConversionSettingsBoxes> sizes;
    std::unique_ptr<BatchCommands> commands;

    // The selection is read each time a command asks, so a test can change it between opening the
    // window and pressing start.
    QStringList selection;
    QStringList added;
    bool previewShown = true;
    int fits = 0;
    int refreshes = 0;
    int mainShows = 0;
    int raises = 0;

    // The trailing slash makes appDir a directory prefix. The viewer, window and sizes must exist
    // before BatchCommands, which takes them by reference.
    void SetUp() override
    {
        state.appDir = dir.path() + QLatin1Char('/');
        viewer = std::make_unique<PicView>(state, prompter, &saveDialog);
        window = std::make_unique<BatchWindow>();
        sizes =
            std::make_unique<ConversionSettingsBoxes>(text1, text2, cpw, lcw, cph, lch, prompter);
        // Counts every request the size boxes make to bring the main window forward.
        QObject::connect(sizes.get(), &ConversionSettingsBoxes::mainWindowRequested,
                         [this] { ++raises; });
        BatchCommands::MainWindowLink link;
        link.selectedFiles = [this] { return selection; };
        link.addToList = [this](const QString &p) { added << p; };
        link.imageBox = &mainBox;
        link.setPreviewShown = [this](bool shown) { previewShown = shown; };
        link.fitPreview = [this] { ++fits; };
        link.refreshFileView = [this] { ++refreshes; };
        link.show = [this] { ++mainShows; };
        commands = std::make_unique<BatchCommands>(prompter, *viewer, *window, *sizes, link);
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    // Saves a solid picture as BMP or PNG depending on the name's extension. A save failure is
    // recorded but the path is still returned.
    QString picture(const QString &name, QRgb colour, int w = 16, int h = 12)
    {
        const QString p = path(name);
        EXPECT_TRUE(solid(colour, w, h).save(p, name.endsWith(".bmp") ? "BMP" : "PNG"));
        return p;
    }

    // Sends a focus-out event straight to the box without moving focus. The reason matters because
    // the boxes ignore some reasons, as the settings test shows.
    static void leave(QLineEdit *box, Qt::FocusReason reason = Qt::TabFocusReason)
    {
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(box, &out);
    }

    // For a 1 x 1 picture this reads pixel (0,0).
    static QColor centre(const QString &file)
    {
        const QImage img(file);
        return img.pixelColor(img.width() / 2, img.height() / 2);
    }
};

} // namespace

TEST_F(BatchCommandsTest, OpeningWithoutASelectionSaysSo)
{
    commands->openBatchWindow();
    // With nothing selected, only the message appears, under the title Velisto, and neither window
    // is shown.
    EXPECT_EQ(prompter.messages(), QStringList{BatchCommands::noSelectionForEffects()});
    EXPECT_EQ(prompter.shown.first().title, QStringLiteral("Velisto"));
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(viewer->isVisible());
}

TEST_F(BatchCommandsTest, TheWindowIsBorderlessInAFixedFrameWithOnlyItsCloseButton)
{
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(window->frame()->isFixedSingle());
    EXPECT_EQ(window->frame()->titleButtons(),
              SkinnedFrame::TitleButtons(SkinnedFrame::CloseButton));
    EXPECT_EQ(window->caption(), QStringLiteral("Velisto"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Velisto"));
    EXPECT_EQ(window->startButton()->caption(), QStringLiteral("开 始"));
}

TEST_F(BatchCommandsTest, OpeningShowsTheViewerAndTheEffectList)
{
    selection = {picture("a.png", qRgb(1, 2, 3))};
    commands->openBatchWindow();
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->caption(), BatchWindow::effectsCaption());
    // The list has 16 effects. The first, 浮雕, is preselected, and 黑白 is at index 15.
    EXPECT_EQ(window->effectList()->count(), 16);
    EXPECT_EQ(window->effectList()->currentText(), QStringLiteral("浮雕"));
    EXPECT_EQ(window->effectList()->itemText(15), QStringLiteral("黑白"));
    EXPECT_TRUE(window->startButton()->isVisible());
    EXPECT_TRUE(window->startButton()->isEnabled());
    EXPECT_FALSE(window->progressBar()->isVisible());
}

// Gives the effect text to type, the colour of the source pictures and the expected result.
// Results are compared within 4 per channel because JPEG encoding shifts colours.
struct EffectCase {
    const char *chosen;
    QRgb source;
    QRgb result;
};

class BatchEffectTest : public BatchCommandsTest, public ::testing::WithParamInterface<EffectCase>
{
};

TEST_P(BatchEffectTest, EachFileGetsTheEffectAndANew2CopyBesideIt)
{
    const EffectCase &c = GetParam();
    // Covers a BMP, a 1 x 1 PNG and a file with no extension. Each target replaces the extension
    // with .NEW2.jpg, and the file with no extension simply gets the suffix added.
    selection = {picture("a.bmp", c.source), picture("b.png", c.source, 1, 1),
                 picture("noext", c.source)};
    commands->openBatchWindow();
    // Typing sets the combo's text without choosing an item, so the effect is picked by its name.
    window->effectList()->setEditText(QString::fromUtf8(c.chosen));
    QTest::mouseClick(window->startButton(), Qt::LeftButton);

    const QStringList targets = {path("a.NEW2.jpg"), path("b.NEW2.jpg"), path("noext.NEW2.jpg")};
    EXPECT_EQ(added, targets);
    for (const QString &t : targets) {
        ASSERT_TRUE(isJpeg(t)) << t.toStdString();
        const QColor got = centre(t), want = QColor::fromRgb(c.result);
        EXPECT_NEAR(got.red(), want.red(), 4) << t.toStdString();
        EXPECT_NEAR(got.green(), want.green(), 4);
        EXPECT_NEAR(got.blue(), want.blue(), 4);
    }
    // Effects keep the picture's size, here 16 x 12.
    EXPECT_EQ(sizeOf(targets[0]), QSize(16, 12));
    EXPECT_TRUE(prompter.messages().isEmpty());
    // Done: the window goes, the main window comes back.
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->startButton()->isEnabled());
    EXPECT_FALSE(viewer->isVisible());
    // The main window is shown again and its file view refreshed exactly once per run.
    EXPECT_EQ(mainShows, 1);
    EXPECT_EQ(refreshes, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Effects, BatchEffectTest,
    ::testing::Values(EffectCase{"一团漆黑", qRgb(255, 128, 16), qRgb(254, 64, 1)},
                      EffectCase{"金碧辉煌", qRgb(200, 100, 50), qRgb(20, 4, 0)},
                      EffectCase{"灰度", qRgb(100, 150, 200), qRgb(140, 140, 140)},
                      // Typed text names no effect: the pictures are written as they are.
                      EffectCase{"不是滤镜", qRgb(100, 150, 200), qRgb(100, 150, 200)}));

// The run stops at the first file that is no picture. Files before it are written and listed,
// later ones are not, and one failure message appears. The main preview is left shown and fitted
// once.
TEST_F(BatchCommandsTest, AFileThatIsNoPictureStopsTheRunAfterThoseBeforeIt)
{
    const QString movie = path("clip.avi");
    ASSERT_TRUE(writeBytes(movie, movieBytes()));
    selection = {picture("a.png", qRgb(255, 128, 16)), movie, picture("c.png", qRgb(1, 1, 1))};
    commands->openBatchWindow();
    window->effectList()->setCurrentIndex(10);
    QTest::mouseClick(window->startButton(), Qt::LeftButton);
    EXPECT_EQ(added, QStringList{path("a.NEW2.jpg")});
    EXPECT_TRUE(isJpeg(path("a.NEW2.jpg")));
    EXPECT_FALSE(QFile::exists(path("c.NEW2.jpg")));
    EXPECT_EQ(prompter.messages(), QStringList{BatchCommands::batchFailedMessage()});
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(viewer->isVisible());
    EXPECT_EQ(fits, 1);
    EXPECT_TRUE(previewShown);
    // The window can start a run again.
    commands->openBatchWindow();
    EXPECT_TRUE(window->startButton()->isEnabled());
}

TEST_F(BatchCommandsTest, ASelectionGoneBeforeTheStartIsReported)
{
    selection = {picture("a.png", qRgb(1, 2, 3))};
    commands->openBatchWindow();
    // Clearing the selection after opening makes the start press find nothing. The resize message
    // is shown with the settings title and a critical icon, and the file view is still refreshed
    // once.
    selection.clear();
    QTest::mouseClick(window->startButton(), Qt::LeftButton);
    EXPECT_EQ(prompter.messages(), QStringList{BatchCommands::noSelectionForResize()});
    EXPECT_EQ(prompter.shown.first().title, BatchCommands::settingsTitle());
    EXPECT_EQ(prompter.shown.first().icon, Prompter::Icon::Critical);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(viewer->isVisible());
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(added.isEmpty());
}

TEST_F(BatchCommandsTest, TheWindowServesAsAProgressWindow)
{
    // As a progress window it shows only the caption and the bar, with no effect list or start
    // button.
    window->showProgressWindow(QStringLiteral("筛选中"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->caption(), QStringLiteral("筛选中"));
    EXPECT_FALSE(window->effectList()->isVisible());
    EXPECT_FALSE(window->startButton()->isVisible());
    // The bar grows by a unit of the window's inner width in twips \ 100: 6375 twips inside
    // give 63, so a full bar is 6300 twips and a third 2100.
    const int unit = int(std::nearbyint(Twips::fromPixels(window->width()))) / 100;
    // The exact unit of 63 holds only at 15 twips per pixel, which is 96 dpi. At other densities
    // only the proportions below are checked.
    if (Twips::perPixel() == 15) {
        EXPECT_EQ(unit, 63);
    }
    window->setProgress(100.0 / 3);
    EXPECT_DOUBLE_EQ(window->progressBar()->barWidthTwips(), unit * 100.0 / 3);
    // Progress over 100 is held at a full bar, unit × 100.
    window->setProgress(150);
    EXPECT_DOUBLE_EQ(window->progressBar()->barWidthTwips(), unit * 100.0);
    // Unloading hides the window and resets the bar to 0.
    window->unload();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->progressBar()->value(), 0);

    // Filtering the selected results leaves the list and the button as they were.
    window->prepareForEffects();
    window->setCaption(QStringLiteral("筛选中"));
    window->showWindow();
    EXPECT_TRUE(window->progressBar()->isVisible());
    EXPECT_TRUE(window->effectList()->isVisible());
    window->setEffectControlsVisible(false);
    EXPECT_FALSE(window->startButton()->isVisible());
}

TEST_F(BatchCommandsTest, ConvertWritesNew3CopiesWithTheOptionsPagesSettings)
{
    selection = {picture("a.bmp", qRgb(200, 30, 30), 40, 30), picture("b.png", qRgb(30, 200, 30))};
    // The quality is taken from the main image box's JPEG settings, given as text.
    mainBox.jpeg().quality = QStringLiteral("90");
    commands->convertToJpeg();
    // Conversion writes .NEW3.jpg copies at the source size. The last picture converted, the
    // 16-pixel-wide b.png, stays in the main box, which is shown and fitted once.
    EXPECT_EQ(added, QStringList({path("a.NEW3.jpg"), path("b.NEW3.jpg")}));
    EXPECT_EQ(sizeOf(path("a.NEW3.jpg")), QSize(40, 30));
    EXPECT_NEAR(centre(path("a.NEW3.jpg")).red(), 200, 4);
    EXPECT_TRUE(prompter.messages().isEmpty());
    // The last picture stays in the main image box, shown and fitted.
    EXPECT_EQ(mainBox.pictureWidth(), 16);
    EXPECT_TRUE(previewShown);
    EXPECT_EQ(fits, 1);
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(BatchCommandsTest, ConvertWithoutASelectionOrWithABadFile)
{
    // Without a selection, convert shows its own message and never fits the preview.
    commands->convertToJpeg();
    EXPECT_EQ(prompter.messages(), QStringList{BatchCommands::noSelectionForJpeg()});
    EXPECT_TRUE(previewShown);
    EXPECT_EQ(fits, 0);

    const QString empty = path("empty.jpg");
    ASSERT_TRUE(writeBytes(empty, {}));
    // An empty file in the middle of the list stops the conversion after a.png. The failure
    // message is the last one shown, and c.png gets no copy.
    selection = {picture("a.png", qRgb(1, 2, 3)), empty, picture("c.png", qRgb(1, 2, 3))};
    commands->convertToJpeg();
    EXPECT_EQ(prompter.messages().last(), BatchCommands::conversionFailedMessage());
    EXPECT_EQ(added, QStringList{path("a.NEW3.jpg")});
    EXPECT_FALSE(QFile::exists(path("c.NEW3.jpg")));
    EXPECT_TRUE(previewShown);
    EXPECT_EQ(fits, 1);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(BatchCommandsTest, ResizeUsesTheBoxThatIsInUse)
{
    const QString source = path("p.jpg");
    // A 1024 x 768 JPEG source. Scaling keeps the 4:3 ratio: height 384 gives width 384 × 1024 /
    // 768 = 512.
    ASSERT_TRUE(writeBytes(source, jpegOf(solid(qRgb(90, 90, 200), 1024, 768))));
    selection = {source};
    cph->setText(QStringLiteral("384"));
    commands->resizePictures();
    EXPECT_EQ(sizeOf(path("p.NEW1.jpg")), QSize(512, 384));
    EXPECT_EQ(added, QStringList{path("p.NEW1.jpg")});

    // Restored with text in both: the height wins.
    cpw->setText(QStringLiteral("100"));
    cph->setText(QStringLiteral("96"));
    // With both boxes filled, the height of 96 is used, so the width becomes 96 × 4 / 3 = 128.
    commands->resizePictures();
    EXPECT_EQ(sizeOf(path("p.NEW1.jpg")), QSize(128, 96));

    cph->clear();
    // With only the width of 100 left, the height is 100 × 3 / 4 = 75.
    commands->resizePictures();
    EXPECT_EQ(sizeOf(path("p.NEW1.jpg")), QSize(100, 75));
    EXPECT_TRUE(prompter.messages().isEmpty());
    // After resizing, the main box holds the source at its own size, not the resized copy.
    EXPECT_EQ(mainBox.pictureWidth(), 1024); // the box reports the picture's own size
}

struct SizeCase {
    const char *name;
    const char *width;
    const char *height;
};

class ResizeSizeTest : public BatchCommandsTest, public ::testing::WithParamInterface<SizeCase>
{
};

// Every unusable size shows the no-size message with the settings title and a critical icon, and
// leaves the directory holding only the source.
TEST_P(ResizeSizeTest, NoUsableSizeReadsAndWritesNothing)
{
    selection = {picture("a.png", qRgb(1, 2, 3))};
    cpw->setText(QString::fromUtf8(GetParam().width));
    cph->setText(QString::fromUtf8(GetParam().height));
    commands->resizePictures();
    EXPECT_EQ(prompter.messages(), QStringList{BatchCommands::noSizeMessage()});
    EXPECT_EQ(prompter.shown.first().title, BatchCommands::settingsTitle());
    EXPECT_EQ(prompter.shown.first().icon, Prompter::Icon::Critical);
    EXPECT_TRUE(added.isEmpty());
    EXPECT_TRUE(previewShown);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.png"});
}

// Covers empty boxes, zero, a negative width, letters and 1e9. Each case's name field becomes its
// test name.
INSTANTIATE_TEST_SUITE_P(Sizes, ResizeSizeTest,
                         ::testing::Values(SizeCase{"NoneGiven", "", ""}, SizeCase{"Zero", "", "0"},
                                           SizeCase{"Negative", "-40", ""},
                                           SizeCase{"Letters", "", "abc"},
                                           SizeCase{"Huge", "", "1e9"}),
                         [](const ::testing::TestParamInfo<SizeCase> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(BatchCommandsTest, ResizeWithoutASelection)
{
    cph->setText(QStringLiteral("100"));
    commands->resizePictures();
    EXPECT_EQ(prompter.messages(), QStringList{BatchCommands::noSelectionForResize()});
    EXPECT_EQ(prompter.shown.first().title, BatchCommands::settingsTitle());
    EXPECT_TRUE(previewShown);
    // Unlike convert with no selection, resize with no selection still fits the preview and
    // refreshes the file view once.
    EXPECT_EQ(fits, 1);
    EXPECT_EQ(refreshes, 1);
}

TEST_F(BatchCommandsTest, SettingsBoxesFollowTheirRulesOnLeaving)
{
    // Leaving text1 with 150 turns it into 70, while 55.5 is kept as typed.
    text1->setText(QStringLiteral("150"));
    leave(text1);
    EXPECT_EQ(text1->text(), QStringLiteral("70"));
    text1->setText(QStringLiteral("55.5"));
    leave(text1);
    EXPECT_EQ(text1->text(), QStringLiteral("55.5"));
    text2->setText(QStringLiteral("abc"));
    // A popup focus reason leaves the text untouched. Leaving by Tab turns "abc" into 0.
    leave(text2, Qt::PopupFocusReason); // opening a menu is not leaving
    EXPECT_EQ(text2->text(), QStringLiteral("abc"));
    leave(text2);
    EXPECT_EQ(text2->text(), QStringLiteral("0"));

    cpw->setText(QStringLiteral("12.7"));
    leave(cpw);
    EXPECT_EQ(cpw->text(), QStringLiteral("12.7"));
    EXPECT_TRUE(prompter.messages().isEmpty());
    // A width of 40000 is cleared. A critical error titled " 错误", with a leading space, is shown,
    // and the main window is asked forward once.
    cpw->setText(QStringLiteral("40000"));
    leave(cpw);
    EXPECT_EQ(cpw->text(), QString());
    EXPECT_EQ(prompter.messages(), QStringList{ConversionRules::sizeRejectedMessage()});
    EXPECT_EQ(prompter.shown.first().title, QStringLiteral(" 错误"));
    EXPECT_EQ(prompter.shown.first().icon, Prompter::Icon::Critical);
    EXPECT_EQ(raises, 1);
}

TEST_F(BatchCommandsTest, OnlyOneSizeBoxIsInUse)
{
    // Typing into one size box disables the other box and its label, and clearing it enables them
    // again. When both hold text, the height box stays enabled and the width box is disabled,
    // which matches resize using the height.
    cpw->setText(QStringLiteral("100"));
    EXPECT_TRUE(cpw->isEnabled());
    EXPECT_FALSE(cph->isEnabled());
    EXPECT_FALSE(lch->isEnabled());
    cpw->clear();
    EXPECT_TRUE(cph->isEnabled());
    EXPECT_TRUE(lcw->isEnabled());
    cpw->setText(QStringLiteral("100"));
    cph->setText(QStringLiteral("50"));
    EXPECT_FALSE(cpw->isEnabled());
    EXPECT_FALSE(lcw->isEnabled());
    EXPECT_TRUE(cph->isEnabled());
}

TEST_F(BatchCommandsTest, APictureTenThousandPixelsASideAndOneOfOnePixel)
{
    // At one byte per pixel this grey picture takes 10⁸ bytes. It is released before the run so
    // the test does not hold it while the effect works.
    QImage big(10000, 10000, QImage::Format_Grayscale8);
    big.fill(210);
    const QString bigFile = path("big.jpg");
    ASSERT_TRUE(writeBytes(bigFile, jpegOf(big, 50)));
    big = QImage();
    selection = {bigFile, picture("dot.png", qRgb(250, 250, 250), 1, 1)};
    commands->openBatchWindow();
    // The comment's numbers say grey 210 turns white under 黑白, so the result is checked only
    // through the dot and the sizes.
    window->effectList()->setCurrentIndex(15); // 黑白: 210 is white, 199 would be black
    QTest::mouseClick(window->startButton(), Qt::LeftButton);
    EXPECT_TRUE(prompter.messages().isEmpty());
    EXPECT_EQ(added, QStringList({path("big.NEW2.jpg"), path("dot.NEW2.jpg")}));
    EXPECT_EQ(sizeOf(path("big.NEW2.jpg")), QSize(10000, 10000));
    EXPECT_EQ(sizeOf(path("dot.NEW2.jpg")), QSize(1, 1));
    // The near-white 1 × 1 picture must stay white, above 250, after black-and-white.
    EXPECT_GT(centre(path("dot.NEW2.jpg")).red(), 250);
}
