// The preview routine with real files: a picture, a movie GStreamer plays, a page, a missing file;
// a large picture read while the window goes on, and files asked for while another is still read.
#include "browse/mediaplayerview.h"
#include "browse/previewpane.h"
#include "browse/webbrowserview.h"
#include "core/base/twips.h"
#include "imaging/imagebox.h"
#include "tests/desktophost/mediatestfiles.h"
#include "tests/support/largepicture.h"
#include "tests/support/loopticks.h"
#include "tests/support/waitfor.h"

#include "hugepictures.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace
{

// PreviewTest gives each test a fresh temporary directory, and status catches the last text the
// pane reports, starting as "before" so that a test can tell whether the pane ever set it.
class PreviewTest : public ::testing::Test
{
protected:
    // QTemporaryDir removes the directory and everything in it when the fixture is destroyed after
    // each test.
    QTemporaryDir dir;
    QString status = QStringLiteral("before");

    QString path(const char *name) const
    {
        // Names are joined under the temporary directory with a forward slash; the file need not
        // exist, since the missing-file cases use names that are never written.
        return dir.path() + QLatin1Char('/') + QLatin1String(name);
    }

    // Builds a shown pane of the given kind wired to this fixture: setStatus writes into status
    // and boundingBox returns bound, whose default is large enough that the tests using it expect
    // pictures at their own size.
    std::unique_ptr<PreviewPane> pane(PreviewPane::Kind kind, QSizeF bound = {1e6, 1e6})
    {
        auto p = std::make_unique<PreviewPane>(kind);
        p->resize(400, 300);
        // The lambda captures this, so the pane must not outlive the fixture; each test's
        // unique_ptr is a local of the test body and is destroyed before the fixture's members.
        p->setStatus = [this](const QString &t) { status = t; };
        // bound is captured by value, so a caller cannot change it afterwards; the growth test
        // replaces this callback with one that captures by reference.
        p->boundingBox = [bound] { return bound; };
        // Showing the pane makes its children's isVisible reflect which one the pane chose, since
        // a child of a hidden widget never reports visible.
        p->show();
        return p;
    }

    void writeFile(const char *name, const QByteArray &bytes) const
    {
        QFile f(path(name));
        // ASSERT_TRUE in a void helper returns only from writeFile, not from the calling test, so
        // a failed open is recorded but the test goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The write is unchecked; an empty array leaves a zero-length file, which the empty-file
        // cases rely on.
        f.write(bytes);
    }

    // Opens a file and waits until its outcome is on show.
    static void openAndWait(PreviewPane &p, const QString &file)
    {
        p.open(file);
        // The condition is polled with a limit of 30000, and the file name is added to the failure
        // message so a timeout says which open hung.
        ASSERT_TRUE(waitFor([&p] { return !p.isReading(); }, 30000)) << file.toStdString();
    }
};

// Turns a pane kind into a word for failure messages; the "?" after the switch covers a value
// outside the three enumerators.
const char *kindName(PreviewPane::Kind kind)
{
    switch (kind) {
    case PreviewPane::Kind::Main:
        return "main";
    case PreviewPane::Kind::Viewer:
        return "viewer";
    case PreviewPane::Kind::Search:
        return "search";
    }
    return "?";
}

} // namespace

TEST_F(PreviewTest, PictureShowsInTheImageBoxWithItsOwnSize)
{
    // A picture with a misleading extension is still a picture.
    QImage img(300, 200, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    // The picture is saved as PNG under an upper-case .Dat name, so the pane has to recognise it
    // from its contents; the status then shows the extension as written, "Dat".
    ASSERT_TRUE(img.save(path("photo.Dat"), "PNG"));
    auto p = pane(PreviewPane::Kind::Main);
    openAndWait(*p, path("photo.Dat"));
    EXPECT_TRUE(p->imageBox()->isVisible());
    EXPECT_FALSE(p->player()->isVisible());
    EXPECT_FALSE(p->browser()->isVisible());
    // 300 is the file's own width, unscaled under the fixture's large default bound.
    EXPECT_EQ(p->imageBox()->pictureWidth(), 300);
    EXPECT_TRUE(status.contains(QStringLiteral("300*200      图片类型：Dat,")))
        << status.toStdString();
    // The status begins with its fixed label and then the full path.
    EXPECT_TRUE(status.startsWith(QStringLiteral("文件：") + path("photo.Dat")));
}

TEST_F(PreviewTest, FitShrinksByTheSideThatOverflowsMore)
{
    // Three times too wide and two times too high: fitted by width.
    const double perPx = Twips::perPixel();
    QImage img(300, 200, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(path("wide.png")));
    auto p = pane(PreviewPane::Kind::Main, QSizeF(100 * perPx, 100 * perPx));
    openAndWait(*p, path("wide.png"));
    // 300 / 100 = 3 exceeds 200 / 100 = 2, so the width is fitted: 300 becomes 100, and the height
    // follows as 200 * 100 / 300 = 66.7, rounded to 67.
    EXPECT_EQ(p->imageBox()->sizingMode(), ImageBox::HeightFollows);
    EXPECT_EQ(p->imageBox()->size(), QSize(100, 67));

    // Smaller than the box: natural size.
    auto q = pane(PreviewPane::Kind::Main, QSizeF(1000 * perPx, 1000 * perPx));
    openAndWait(*q, path("wide.png"));
    EXPECT_EQ(q->imageBox()->sizingMode(), ImageBox::NaturalSize);
    EXPECT_EQ(q->imageBox()->size(), QSize(300, 200));
}

TEST_F(PreviewTest, LargeJpegIsDecodedSmallButDescribedAtFullSize)
{
    QImage img(6000, 4000, QImage::Format_RGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(path("big.jpg"), "JPEG", 50));
    // Unlike the other tests, this bound is given in boundingBox units without perPx.
    auto p = pane(PreviewPane::Kind::Main, QSizeF(6000, 6000));
    openAndWait(*p, path("big.jpg"));
    EXPECT_EQ(p->imageBox()->pictureWidth(), 6000);
    // picture() is the decoded image, while pictureWidth keeps the file's 6000; the two differ
    // only when the decode was reduced.
    EXPECT_LT(p->imageBox()->picture().width(), 6000) << "decoded at the size the screen needs";
    EXPECT_TRUE(status.contains(QLatin1String("6000*4000")));
}

TEST_F(PreviewTest, APictureDecodedForASmallAreaIsReadAgainWhenTheAreaGrows)
{
    const double perPx = Twips::perPixel();
    QImage img(2000, 1000, QImage::Format_RGB32);
    img.fill(Qt::darkMagenta);
    ASSERT_TRUE(img.save(path("wide.jpg"), "JPEG"));
    // 200 by 100 pixels has the picture's own 2:1 ratio, so the fitted box fills it exactly.
    QSizeF bound(200 * perPx, 100 * perPx);
    auto p = pane(PreviewPane::Kind::Main);
    // This replaces the fixture's by-value callback with one that captures bound by reference, so
    // assigning bound later changes what the pane reads.
    p->boundingBox = [&bound] { return bound; };
    openAndWait(*p, path("wide.jpg"));
    ASSERT_EQ(p->imageBox()->size(), QSize(200, 100));
    // 250 leaves a margin, but the decoded width must stay near the 200-pixel box rather than the
    // file's 2000.
    EXPECT_LE(p->imageBox()->picture().width(), 250) << "decoded for the small area";

    // A marker: if the second read rewrote the status, the check at the end would fail.
    status = QStringLiteral("untouched");
    bound = QSizeF(1000 * perPx, 500 * perPx);
    // bound is changed before the resize, so a refit prompted by the new pane size reads 1000 by
    // 500 pixels.
    p->resize(1100, 600);
    // The larger decode comes in later, so the test waits on the decoded width reaching the box
    // width rather than on isReading.
    ASSERT_TRUE(waitFor([&] { return p->imageBox()->picture().width() >= 1000; }, 30000))
        << "still decoded at " << p->imageBox()->picture().width();
    EXPECT_EQ(p->imageBox()->size(), QSize(1000, 500));
    // The described width stays at the file's 2000 even though the decoded image was replaced.
    EXPECT_EQ(p->imageBox()->pictureWidth(), 2000);
    EXPECT_EQ(status, QStringLiteral("untouched")) << "the description stays";
}

TEST_F(PreviewTest, MovieGoesToThePlayer)
{
    // QProcess::execute blocks until gst-launch-1.0 ends and returns its exit code; the pipeline
    // writes ten JPEG-encoded 64 by 48 test frames, muxed as AVI, to clip.AVI.
    const int rc = QProcess::execute(
        QStringLiteral("gst-launch-1.0"),
        {QStringLiteral("-q"), QStringLiteral("videotestsrc"), QStringLiteral("num-buffers=10"),
         QStringLiteral("!"), QStringLiteral("video/x-raw,width=64,height=48,framerate=10/1"),
         QStringLiteral("!"), QStringLiteral("jpegenc"), QStringLiteral("!"),
         QStringLiteral("avimux"), QStringLiteral("!"), QStringLiteral("filesink"),
         QStringLiteral("location=") + path("clip.AVI")});
    // Any nonzero code, including the negative ones QProcess gives when the program cannot start
    // or crashes, stops the test here.
    ASSERT_EQ(rc, 0);
    auto p = pane(PreviewPane::Kind::Main);
    openAndWait(*p, path("clip.AVI"));
    EXPECT_TRUE(p->player()->isVisible());
    EXPECT_FALSE(p->imageBox()->isVisible());
    // The player keeps the path exactly as given, upper-case extension included.
    EXPECT_EQ(p->player()->fileName(), path("clip.AVI"));
    // For a movie the status labels the type with the extension as written, AVI.
    EXPECT_TRUE(status.contains(QStringLiteral("文件类型：AVI,"))) << status.toStdString();
}

TEST_F(PreviewTest, PagesAndOtherFilesGoToTheBrowser)
{
    // An HTML page, and a binary file that holds neither a picture nor a movie.
    writeFile("page.html", "<html><body>hello</body></html>");
    writeFile("notes.bin", "neither picture nor movie");
    auto p = pane(PreviewPane::Kind::Main);
    openAndWait(*p, path("page.html"));
    EXPECT_TRUE(p->browser()->isVisible());
    EXPECT_FALSE(p->player()->isVisible());
    EXPECT_EQ(p->browser()->address(), path("page.html"));
    // With a page shown, the player holds no file.
    EXPECT_TRUE(p->player()->fileName().isEmpty());

    // Not in the browser's list: the page does not stay under this file's description.
    openAndWait(*p, path("notes.bin"));
    EXPECT_FALSE(p->browser()->isVisible());
    // A file that cannot be shown falls back to the image box, left empty, instead of keeping the
    // browser up.
    EXPECT_TRUE(p->imageBox()->isVisible());
    EXPECT_FALSE(p->imageBox()->hasPicture());
    EXPECT_TRUE(status.contains(QStringLiteral("文件类型：bin,")));
}

TEST_F(PreviewTest, EveryWindowsPreviewEmptiesWhenAFileCannotBeShown)
{
    QImage img(30, 20, QImage::Format_RGB32);
    img.fill(Qt::yellow);
    ASSERT_TRUE(img.save(path("shown.png")));
    // A zero-byte file named as a JPEG and a directory: both are paths that can be opened but give
    // no picture.
    writeFile("empty.jpg", QByteArray());
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    // Each kind meets each name on a fresh pane that first shows a real picture, so a pane that
    // merely kept the old picture fails at hasPicture.
    for (const auto kind :
         {PreviewPane::Kind::Main, PreviewPane::Kind::Viewer, PreviewPane::Kind::Search}) {
        for (const char *name : {"empty.jpg", "folder"}) {
            auto p = pane(kind);
            openAndWait(*p, path("shown.png"));
            ASSERT_TRUE(p->imageBox()->hasPicture());
            openAndWait(*p, path(name));
            EXPECT_TRUE(p->imageBox()->isVisible()) << name;
            EXPECT_FALSE(p->imageBox()->hasPicture()) << name << " keeps the picture before it";
            EXPECT_FALSE(p->browser()->isVisible()) << name;
            EXPECT_FALSE(p->player()->isVisible()) << name;
            // For the empty file and the folder alike, the status reports a size of 0KB followed
            // by the type label.
            EXPECT_TRUE(status.startsWith(QStringLiteral("文件：") + path(name) +
                                          QStringLiteral("    大小：0KB     文件类型：")))
                << status.toStdString();
        }
    }
}

TEST_F(PreviewTest, EveryWindowsPlayerTakesAMovieAfterAFileItCouldNotPlay)
{
    // An empty path means no movie could be made, and the test stops at the next line.
    const QString movie = MediaTestFiles::make(dir.path(), QStringLiteral("movie.webm"));
    ASSERT_FALSE(movie.isEmpty());
    writeFile("notes.txt", "some words");
    writeFile("empty.jpg", QByteArray());
    for (const auto kind :
         {PreviewPane::Kind::Main, PreviewPane::Kind::Viewer, PreviewPane::Kind::Search}) {
        // One pane per kind serves both names, so in the second round empty.jpg is opened while
        // the movie from the first round is still loaded.
        auto p = pane(kind);
        for (const char *name : {"notes.txt", "empty.jpg"}) {
            openAndWait(*p, path(name));
            openAndWait(*p, movie);
            // The player must take the movie whatever the file before it left behind.
            EXPECT_EQ(p->player()->fileName(), movie) << "after " << name;
            EXPECT_TRUE(p->player()->isVisible()) << "after " << name;
            EXPECT_FALSE(p->browser()->isVisible()) << "after " << name;
        }
    }
}

TEST_F(PreviewTest, MissingFileShowsTheWindowsOwnPageAndKeepsTheStatus)
{
    // The page address each kind shows for a missing file; Main and Search share one, and Viewer
    // has its own.
    const std::pair<PreviewPane::Kind, const char *> cases[] = {
        {PreviewPane::Kind::Main, "About:文件不存在"},
        {PreviewPane::Kind::Search, "About:文件不存在"},
        {PreviewPane::Kind::Viewer, "About:已到达列表头或尾！"},
    };
    for (const auto &[kind, page] : cases) {
        // Reset each round, because a missing file must leave the status exactly as it was.
        status = QStringLiteral("kept");
        auto p = pane(kind);
        // gone.jpg is never written.
        openAndWait(*p, path("gone.jpg"));
        EXPECT_TRUE(p->browser()->isVisible());
        EXPECT_FALSE(p->imageBox()->isVisible());
        EXPECT_EQ(p->browser()->address(), QString::fromUtf8(page));
        EXPECT_EQ(status, QStringLiteral("kept"));
    }
}

TEST_F(PreviewTest, ALargePictureIsReadWhileTheEventLoopGoesOn)
{
    // largePicture returns an empty path when the picture could not be made, and the test stops
    // there.
    const QString large = largePicture();
    ASSERT_FALSE(large.isEmpty()) << "gm could not make the picture";
    for (const auto kind : {PreviewPane::Kind::Main, PreviewPane::Kind::Viewer}) {
        auto p = pane(kind);
        // atSignal() reads negative until the pane's shown signal fires, and afterwards gives the
        // count of timer ticks seen by then.
        const LoopTicks ticks(p.get(), &PreviewPane::shown);
        // open is called without openAndWait, because the wait below is on the signal and not on
        // isReading.
        p->open(large);
        ASSERT_TRUE(waitFor([&] { return ticks.atSignal() >= 0; }, 60000)) << kindName(kind);
        // The call came back at once and the timer kept going while the picture was decoded.
        EXPECT_GE(ticks.atSignal(), 3) << kindName(kind);
        EXPECT_TRUE(p->imageBox()->hasPicture()) << kindName(kind);
        // 10000 is the width of the file largePicture makes, matching the 10000*10000 the status
        // must show.
        EXPECT_EQ(p->imageBox()->pictureWidth(), 10000) << kindName(kind);
        EXPECT_TRUE(status.contains(QStringLiteral("10000*10000"))) << status.toStdString();
    }
}

// One row per later file: name labels the instantiated test and its failures, and outcome picks
// the checks that run.
struct LaterFileCase {
    const char *name;
    const char *file; // asked for while the large picture before it is still being read
    enum Outcome { Picture, MissingPage, Empty } outcome;
};

// The fixture combined with gtest's parameter interface, so GetParam yields the current
// LaterFileCase.
class PreviewLaterFileTest : public PreviewTest, public ::testing::WithParamInterface<LaterFileCase>
{
};

TEST_P(PreviewLaterFileTest, TheLaterFileShowsAndNothingOfTheEarlierOneEver)
{
    const LaterFileCase &c = GetParam();
    const QString large = largePicture();
    ASSERT_FALSE(large.isEmpty()) << "gm could not make the picture";
    QImage before(40, 40, QImage::Format_RGB32);
    before.fill(Qt::green);
    ASSERT_TRUE(before.save(path("before.png")));
    QImage small(30, 20, QImage::Format_RGB32);
    small.fill(Qt::blue);
    ASSERT_TRUE(small.save(path("small.png")));
    // A zero-byte file, as in the empty-file tests.
    writeFile("unreadable.jpg", QByteArray());

    for (const auto kind :
         {PreviewPane::Kind::Main, PreviewPane::Kind::Viewer, PreviewPane::Kind::Search}) {
        const std::string which = std::string(c.name) + " in the " + kindName(kind) + " window";
        auto p = pane(kind);
        // A small picture shown first gives a known state, and its status is what the missing case
        // must leave unchanged.
        openAndWait(*p, path("before.png"));
        const QString statusBefore = status;

        // Both at once: the large picture is still being read when the other file is asked for.
        p->open(large);
        // Opened straight after the large picture, with no wait in between.
        p->open(path(c.file));
        // isReading turns false once the later file is done; the large decode may still be running
        // on the thread pool.
        ASSERT_TRUE(waitFor([&] { return !p->isReading(); }, 30000)) << which;
        // The large picture comes last; it must not take the place of what is shown.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();

        ImageBox *box = p->imageBox();
        // 10000 is only the large picture's width, so seeing it here means the earlier file
        // replaced the later one.
        EXPECT_NE(box->pictureWidth(), 10000) << which;
        EXPECT_FALSE(status.contains(large)) << which;
        switch (c.outcome) {
        case LaterFileCase::Picture:
            EXPECT_TRUE(box->isVisible()) << which;
            EXPECT_EQ(box->pictureWidth(), 30) << which;
            // The pixel tells the blue 30 by 20 picture from the green 40 by 40 one shown before
            // it.
            EXPECT_EQ(box->picture().pixel(0, 0), small.pixel(0, 0)) << which;
            EXPECT_TRUE(status.startsWith(QStringLiteral("文件：") + path(c.file))) << which;
            break;
        case LaterFileCase::MissingPage:
            EXPECT_FALSE(box->isVisible()) << which;
            EXPECT_TRUE(p->browser()->isVisible()) << which;
            // missingText(kind) is the address this pane kind shows for a missing file.
            EXPECT_EQ(p->browser()->address(), PreviewPane::missingText(kind)) << which;
            // The status stays as before.png left it, with nothing written for the large picture.
            EXPECT_EQ(status, statusBefore) << which;
            break;
        case LaterFileCase::Empty:
            EXPECT_TRUE(box->isVisible()) << which;
            EXPECT_FALSE(box->hasPicture()) << which << " keeps a picture before it";
            EXPECT_FALSE(p->browser()->isVisible()) << which;
            EXPECT_TRUE(status.startsWith(QStringLiteral("文件：") + path(c.file) +
                                          QStringLiteral("    大小：0KB     文件类型：")))
                << which << ": " << status.toStdString();
            break;
        }
    }
}

// The name generator makes each test's name end with its case's name field, e.g.
// Files/PreviewLaterFileTest.TheLaterFileShowsAndNothingOfTheEarlierOneEver/Picture.
INSTANTIATE_TEST_SUITE_P(
    Files, PreviewLaterFileTest,
    ::testing::Values(LaterFileCase{"Picture", "small.png", LaterFileCase::Picture},
                      LaterFileCase{"Missing", "gone.png", LaterFileCase::MissingPage},
                      LaterFileCase{"Unreadable", "unreadable.jpg", LaterFileCase::Empty}),
    [](const ::testing::TestParamInfo<LaterFileCase> &info) {
        return std::string(info.param.name);
    });

TEST_F(PreviewTest, APictureTooLargeToReadIsReportedAndNeverPlayed)
{
    const QString movie = MediaTestFiles::make(dir.path(), QStringLiteral("movie.webm"));
    ASSERT_FALSE(movie.isEmpty());
    const struct {
        const char *name;
        QByteArray bytes;
        // The size each file declares, which the status must report even though no pixels are
        // shown.
        QSize claimed;
    } cases[] = {
        {"tiny.gif", HugePictures::tinyGif(), HugePictures::tinyGifSize()},
        {"huge.png", HugePictures::blackPng(QSize(16000, 16000)), QSize(16000, 16000)},
    };
    for (const auto &c : cases) {
        const QString file = HugePictures::write(dir.path(), QLatin1String(c.name), c.bytes);
        for (const auto kind :
             {PreviewPane::Kind::Main, PreviewPane::Kind::Viewer, PreviewPane::Kind::Search}) {
            auto p = pane(kind);
            // A movie is loaded first, so the check below proves the player was emptied rather
            // than never used.
            openAndWait(*p, movie);
            ASSERT_EQ(p->player()->fileName(), movie);
            openAndWait(*p, file);
            EXPECT_TRUE(p->player()->fileName().isEmpty()) << c.name << " went to the player";
            EXPECT_FALSE(p->player()->isVisible()) << c.name;
            EXPECT_FALSE(p->browser()->isVisible()) << c.name;
            EXPECT_FALSE(p->imageBox()->hasPicture()) << c.name;
            // The arg calls fill %1 and %2 in turn, giving 16000*16000 for the PNG; the KB in
            // front ties the match to the text right after the file size.
            const QString size = QStringLiteral("KB     %1*%2      图片类型：")
                                     .arg(c.claimed.width())
                                     .arg(c.claimed.height());
            EXPECT_TRUE(status.contains(size)) << status.toStdString();
            // The status ends with a fixed suffix for pictures too large to show.
            EXPECT_TRUE(status.endsWith(QStringLiteral("    图片太大，不予显示")))
                << status.toStdString();
        }
    }
}

TEST_F(PreviewTest, AMovieThatDoesNotStartInTimeIsReportedAndTheNextOnePlays)
{
    const QString movie = MediaTestFiles::make(dir.path(), QStringLiteral("movie.webm"));
    const QString other = MediaTestFiles::make(dir.path(), QStringLiteral("movie.avi"));
    ASSERT_FALSE(movie.isEmpty());
    ASSERT_FALSE(other.isEmpty());
    auto p = pane(PreviewPane::Kind::Main);
    // No movie opens within a millisecond.
    p->player()->setStartTimeout(1);
    // The movie that timed out is not kept: the player holds no file and is hidden.
    openAndWait(*p, movie);
    EXPECT_TRUE(p->player()->fileName().isEmpty());
    EXPECT_FALSE(p->player()->isVisible());
    EXPECT_TRUE(status.startsWith(QStringLiteral("文件：") + movie)) << status.toStdString();
    EXPECT_TRUE(status.endsWith(QStringLiteral("    影片未能开始播放"))) << status.toStdString();

    // The MediaPlayerView default is restored, so the second movie has the normal time to start
    // and must then play.
    p->player()->setStartTimeout(MediaPlayerView::StartTimeoutMs);
    openAndWait(*p, other);
    EXPECT_EQ(p->player()->fileName(), other);
    EXPECT_TRUE(p->player()->isVisible());
    EXPECT_TRUE(waitFor([&] { return p->player()->isPlaying(); }, 10000));
    // The failure suffix from the first movie must not linger in the status.
    EXPECT_FALSE(status.endsWith(QStringLiteral("    影片未能开始播放"))) << status.toStdString();
}
