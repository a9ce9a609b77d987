// The preview routine with real files: a picture, a movie GStreamer plays, a page, a missing file.
#include "browse/mediaplayerview.h"
#include "browse/previewpane.h"
#include "browse/webbrowserview.h"
#include "core/base/twips.h"
#include "imaging/imagebox.h"
#include "tests/desktophost/mediatestfiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

class PreviewTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString status = QStringLiteral("before");

    QString path(const char *name) const
    {
        return dir.path() + QLatin1Char('/') + QLatin1String(name);
    }

    std::unique_ptr<PreviewPane> pane(PreviewPane::Kind kind, QSizeF bound = {1e6, 1e6})
    {
        auto p = std::make_unique<PreviewPane>(kind);
        p->resize(400, 300);
        p->setStatus = [this](const QString &t) { status = t; };
        p->boundingBox = [bound] { return bound; };
        p->show();
        return p;
    }

    void writeFile(const char *name, const QByteArray &bytes) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

} // namespace

TEST_F(PreviewTest, PictureShowsInTheImageBoxWithItsOwnSize)
{
    // A picture with a misleading extension is still a picture.
    QImage img(300, 200, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    ASSERT_TRUE(img.save(path("photo.Dat"), "PNG"));
    auto p = pane(PreviewPane::Kind::Main);
    p->open(path("photo.Dat"));
    EXPECT_TRUE(p->imageBox()->isVisible());
    EXPECT_FALSE(p->player()->isVisible());
    EXPECT_FALSE(p->browser()->isVisible());
    EXPECT_EQ(p->imageBox()->pictureWidth(), 300);
    EXPECT_TRUE(status.contains(QStringLiteral("300*200      图片类型：Dat,")))
        << status.toStdString();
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
    p->open(path("wide.png"));
    EXPECT_EQ(p->imageBox()->sizingMode(), ImageBox::HeightFollows);
    EXPECT_EQ(p->imageBox()->size(), QSize(100, 67));

    // Smaller than the box: natural size.
    auto q = pane(PreviewPane::Kind::Main, QSizeF(1000 * perPx, 1000 * perPx));
    q->open(path("wide.png"));
    EXPECT_EQ(q->imageBox()->sizingMode(), ImageBox::NaturalSize);
    EXPECT_EQ(q->imageBox()->size(), QSize(300, 200));
}

TEST_F(PreviewTest, LargeJpegIsDecodedSmallButDescribedAtFullSize)
{
    QImage img(6000, 4000, QImage::Format_RGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(path("big.jpg"), "JPEG", 50));
    auto p = pane(PreviewPane::Kind::Main, QSizeF(6000, 6000));
    p->open(path("big.jpg"));
    EXPECT_EQ(p->imageBox()->pictureWidth(), 6000);
    EXPECT_LT(p->imageBox()->picture().width(), 6000) << "decoded at the size the screen needs";
    EXPECT_TRUE(status.contains(QLatin1String("6000*4000")));
}

TEST_F(PreviewTest, MovieGoesToThePlayer)
{
    const int rc = QProcess::execute(
        QStringLiteral("gst-launch-1.0"),
        {QStringLiteral("-q"), QStringLiteral("videotestsrc"), QStringLiteral("num-buffers=10"),
         QStringLiteral("!"), QStringLiteral("video/x-raw,width=64,height=48,framerate=10/1"),
         QStringLiteral("!"), QStringLiteral("jpegenc"), QStringLiteral("!"),
         QStringLiteral("avimux"), QStringLiteral("!"), QStringLiteral("filesink"),
         QStringLiteral("location=") + path("clip.AVI")});
    ASSERT_EQ(rc, 0);
    auto p = pane(PreviewPane::Kind::Main);
    p->open(path("clip.AVI"));
    EXPECT_TRUE(p->player()->isVisible());
    EXPECT_FALSE(p->imageBox()->isVisible());
    EXPECT_EQ(p->player()->fileName(), path("clip.AVI"));
    EXPECT_TRUE(status.contains(QStringLiteral("文件类型：AVI,"))) << status.toStdString();
}

TEST_F(PreviewTest, PagesAndOtherFilesGoToTheBrowser)
{
    writeFile("page.html", "<html><body>hello</body></html>");
    writeFile("notes.bin", "neither picture nor movie");
    auto p = pane(PreviewPane::Kind::Main);
    p->open(path("page.html"));
    EXPECT_TRUE(p->browser()->isVisible());
    EXPECT_FALSE(p->player()->isVisible());
    EXPECT_EQ(p->browser()->address(), path("page.html"));
    EXPECT_TRUE(p->player()->fileName().isEmpty());

    // Not in the browser's list: the page does not stay under this file's description.
    p->open(path("notes.bin"));
    EXPECT_FALSE(p->browser()->isVisible());
    EXPECT_TRUE(p->imageBox()->isVisible());
    EXPECT_FALSE(p->imageBox()->hasPicture());
    EXPECT_TRUE(status.contains(QStringLiteral("文件类型：bin,")));
}

TEST_F(PreviewTest, EveryWindowsPreviewEmptiesWhenAFileCannotBeShown)
{
    QImage img(30, 20, QImage::Format_RGB32);
    img.fill(Qt::yellow);
    ASSERT_TRUE(img.save(path("shown.png")));
    writeFile("empty.jpg", QByteArray());
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    for (const auto kind :
         {PreviewPane::Kind::Main, PreviewPane::Kind::Viewer, PreviewPane::Kind::Search}) {
        for (const char *name : {"empty.jpg", "folder"}) {
            auto p = pane(kind);
            p->open(path("shown.png"));
            ASSERT_TRUE(p->imageBox()->hasPicture());
            p->open(path(name));
            EXPECT_TRUE(p->imageBox()->isVisible()) << name;
            EXPECT_FALSE(p->imageBox()->hasPicture()) << name << " keeps the picture before it";
            EXPECT_FALSE(p->browser()->isVisible()) << name;
            EXPECT_FALSE(p->player()->isVisible()) << name;
            EXPECT_TRUE(status.startsWith(QStringLiteral("文件：") + path(name) +
                                          QStringLiteral("    大小：0KB     文件类型：")))
                << status.toStdString();
        }
    }
}

TEST_F(PreviewTest, EveryWindowsPlayerTakesAMovieAfterAFileItCouldNotPlay)
{
    const QString movie = MediaTestFiles::make(dir.path(), QStringLiteral("movie.webm"));
    ASSERT_FALSE(movie.isEmpty());
    writeFile("notes.txt", "some words");
    writeFile("empty.jpg", QByteArray());
    for (const auto kind :
         {PreviewPane::Kind::Main, PreviewPane::Kind::Viewer, PreviewPane::Kind::Search}) {
        auto p = pane(kind);
        for (const char *name : {"notes.txt", "empty.jpg"}) {
            p->open(path(name));
            p->open(movie);
            EXPECT_EQ(p->player()->fileName(), movie) << "after " << name;
            EXPECT_TRUE(p->player()->isVisible()) << "after " << name;
            EXPECT_FALSE(p->browser()->isVisible()) << "after " << name;
        }
    }
}

TEST_F(PreviewTest, MissingFileShowsTheWindowsOwnPageAndKeepsTheStatus)
{
    const std::pair<PreviewPane::Kind, const char *> cases[] = {
        {PreviewPane::Kind::Main, "About:文件不存在"},
        {PreviewPane::Kind::Search, "About:文件不存在"},
        {PreviewPane::Kind::Viewer, "About:已到达列表头或尾！"},
    };
    for (const auto &[kind, page] : cases) {
        status = QStringLiteral("kept");
        auto p = pane(kind);
        p->open(path("gone.jpg"));
        EXPECT_TRUE(p->browser()->isVisible());
        EXPECT_FALSE(p->imageBox()->isVisible());
        EXPECT_EQ(p->browser()->address(), QString::fromUtf8(page));
        EXPECT_EQ(status, QStringLiteral("kept"));
    }
}
