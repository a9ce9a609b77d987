/*
 * Tests EffectFrame, which applies numbered effects and keeps one level of undo, a modified flag
 * and progress sent to a sink. RecordingSink stores each percentage in call order so a test can
 * compare the whole sequence. Later tests cover the negative, which also writes its result as
 * Invert.bmp in the folder given to the frame or to effects::negative.
 */
#include "imaging/effects/effectframe.h"
#include "imaging/effects/pictureeffects.h"
#include "testpictures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <vector>

using velisto::EffectFrame;

namespace
{

struct RecordingSink : velisto::ProgressSink {
    std::vector<int> shown;
    void showProgress(int percent) override { shown.push_back(percent); }
};

} // namespace

TEST(EffectFrame, EffectKeepsThePictureBeforeItForUndo)
{
    EffectFrame frame;
    EXPECT_TRUE(frame.undoPicture().isNull());
    EXPECT_FALSE(frame.pictureModified());

    const QImage first = TestPictures::random(8, 6, 1);
    // Effect 6 must match effects::darken, and the undo picture is the input, not the result.
    const QImage second = frame.apply(6, first);
    EXPECT_EQ(second, velisto::effects::darken(first));
    EXPECT_EQ(frame.undoPicture(), first);
    EXPECT_TRUE(frame.pictureModified());

    // One level: the next effect replaces the undo picture.
    const QImage third = frame.apply(16, second);
    EXPECT_EQ(frame.undoPicture(), second);
    EXPECT_NE(third, second);
}

TEST(EffectFrame, FlipKeepsUndoButNotModified)
{
    EffectFrame frame;
    const QImage picture = TestPictures::random(5, 5, 2);
    // keepForUndo stores a picture without setting the modified flag.
    frame.keepForUndo(picture);
    EXPECT_EQ(frame.undoPicture(), picture);
    EXPECT_FALSE(frame.pictureModified());

    // Opening another file clears the flag but keeps the undo picture.
    frame.apply(5, picture);
    // The undo picture after the effect is its input, which here is picture itself.
    frame.setPictureModified(false);
    EXPECT_FALSE(frame.pictureModified());
    EXPECT_EQ(frame.undoPicture(), picture);
}

TEST(EffectFrame, BarGrowsThenEndsEmpty)
{
    RecordingSink sink;
    EffectFrame frame({}, &sink);
    frame.apply(15, TestPictures::random(5, 3, 3));
    // Columns 0..5 of a picture 5 wide: 0, 25, 50, 75, 100, then the frame empties the bar.
    EXPECT_EQ(sink.shown, (std::vector<int>{0, 25, 50, 75, 100, 0}));

    // Diffusion of a picture too small for its loop only empties the bar.
    sink.shown.clear();
    frame.apply(3, TestPictures::random(4, 4, 4));
    EXPECT_EQ(sink.shown, std::vector<int>{0});
}

TEST(EffectFrame, NumberOutsideTheListLeavesEverythingAsItWas)
{
    RecordingSink sink;
    EffectFrame frame({}, &sink);
    const QImage picture = TestPictures::random(4, 4, 5);
    // Number 17 returns the input unchanged and touches neither the undo picture, the flag nor the
    // sink.
    EXPECT_EQ(frame.apply(17, picture), picture);
    EXPECT_TRUE(frame.undoPicture().isNull());
    EXPECT_FALSE(frame.pictureModified());
    EXPECT_TRUE(sink.shown.empty());
}

TEST(EffectFrame, OnePixelAndEmptyPicturesComplete)
{
    EffectFrame frame;
    // The same frame is reused for every number from 1 to count, so each effect must keep a 1 × 1
    // size and return null for a null input.
    for (int n = 1; n <= velisto::effects::count; ++n) {
        const QImage dot = TestPictures::filled(1, 1, qRgb(100, 150, 200));
        EXPECT_EQ(frame.apply(n, dot).size(), QSize(1, 1)) << n;
        EXPECT_TRUE(frame.apply(n, QImage()).isNull()) << n;
    }
}

TEST(Negative, LeavesTheNegativeInInvertBmp)
{
    QTemporaryDir appDir;
    ASSERT_TRUE(appDir.isValid());
    RecordingSink sink;
    // The folder is given with a trailing slash here and without one to negative below; both must
    // lead to Invert.bmp inside it.
    EffectFrame frame(appDir.path() + "/", &sink);
    const QImage picture = TestPictures::random(7, 5, 6);

    const QImage result = frame.apply(14, picture);

    // Each channel becomes 255 minus its value.
    const QImage expected = TestPictures::made(7, 5, [&](int x, int y) {
        const QRgb p = TestPictures::at(picture, x, y);
        return qRgb(255 - qRed(p), 255 - qGreen(p), 255 - qBlue(p));
    });
    EXPECT_EQ(result, expected);
    const QImage file = QImageReader(QDir(appDir.path()).filePath("Invert.bmp"))
                            .read()
                            .convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(file, expected);
    EXPECT_TRUE(frame.pictureModified());
    EXPECT_EQ(frame.undoPicture(), picture);
    // The negative does not use the bar.
    EXPECT_TRUE(sink.shown.empty());
}

TEST(Negative, OverwritesAnExistingFile)
{
    QTemporaryDir appDir;
    ASSERT_TRUE(appDir.isValid());
    const QString path = QDir(appDir.path()).filePath("Invert.bmp");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("not a picture");
    }
    const QImage picture = TestPictures::filled(3, 3, qRgb(0, 128, 255));
    // The write replaces the text already in the file; (0, 128, 255) inverts to (255, 127, 0).
    velisto::effects::negative(picture, appDir.path());
    EXPECT_EQ(QImageReader(path).read().convertToFormat(QImage::Format_RGB32),
              TestPictures::filled(3, 3, qRgb(255, 127, 0)));
}

TEST(Negative, FolderThatCannotBeWrittenStillGivesTheNegative)
{
    const QImage picture = TestPictures::filled(3, 2, qRgb(10, 20, 30));
    // The folder does not exist, so the file cannot be written, yet (10, 20, 30) still comes back
    // as (245, 235, 225).
    const QImage result =
        velisto::effects::negative(picture, QStringLiteral("/nonexistent/velisto/folder/"));
    EXPECT_EQ(result, TestPictures::filled(3, 2, qRgb(245, 235, 225)));
}
