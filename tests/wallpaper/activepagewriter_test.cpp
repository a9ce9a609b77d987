/*
 * Golden-file tests for ActivePageWriter. Each case starts from a fresh PageFixture and changes
 * its settings or state. It then writes with a ScriptedPrompter that records messages and a
 * FixedDraw that fixes the random movie pick. The result, the messages and the written page and
 * script bytes are compared with files in the golden folder. Further tests check CR LF line ends,
 * the movie picked for a draw, where the slideshow package is copied, and that failures leave the
 * files already on disk untouched.
 */
#include "pagefixture.h"
#include "tests/support/scriptedprompter.h"
#include "wallpaper/activepagewriter.h"

#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

namespace
{

using Result = ActivePageWriter::Result;

// One row of GoldenPages; result defaults to Written, and an empty message means the prompter must
// record nothing.
struct GoldenCase {
    const char *name; // golden/<name>.htm and, when a script is written, golden/<name>.js
    float x;          // the draw that picks the movie
    std::function<void(PageFixture &)> change;
    Result result = Result::Written;
    QString message; // the one message shown, if any
};

QString goldenPath(const char *name, const char *suffix)
{
    // VELISTO_GOLDEN_DIR is a string literal joined to the pattern at compile time, so name
    // "scheme4_flash" with suffix "htm" gives <golden dir>/scheme4_flash.htm.
    return QStringLiteral(VELISTO_GOLDEN_DIR "/%1.%2")
        .arg(QLatin1String(name), QLatin1String(suffix));
}

// Compares with the golden file; VELISTO_UPDATE_GOLDEN=1 writes it instead, for review.
void expectGolden(const char *name, const char *suffix, const QByteArray &actual)
{
    const QString path = goldenPath(name, suffix);
    // An unset or non-numeric variable reads as 0, so only exactly 1 switches to writing; the case
    // then passes without comparing anything.
    if (qEnvironmentVariableIntValue("VELISTO_UPDATE_GOLDEN") == 1) {
        QFile f(path);
        // An ASSERT in this void helper returns from the helper alone, and the calling test goes
        // on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(actual);
        return;
    }
    const QByteArray expected = PageFixture::read(path);
    // An empty golden file is treated as missing, so every golden file must hold at least one
    // byte.
    ASSERT_FALSE(expected.isEmpty()) << "no golden file " << path.toStdString();
    // Compared as std::string so that a mismatch prints both texts.
    EXPECT_EQ(actual.toStdString(), expected.toStdString()) << name << "." << suffix;
}

const QString music = QStringLiteral("C:\\Music\\bg.mp3");

const GoldenCase cases[] = {
    // Movie on the whole screen under music, slideshow in the region.
    {"scheme0_music",
     0.9f,
     [](PageFixture &f) {
         f.settings.scheme = Scheme::MovieWithSlideshowRegion;
         f.settings.movieBackMusic = music;
     },
     Result::Written,
     {}},
    // Slideshow on the whole screen, a Flash movie in the region.
    {"scheme1_flash_region",
     0.0f,
     [](PageFixture &f) { f.settings.scheme = Scheme::SlideshowWithMovieRegion; },
     Result::Written,
     {}},
    // Static picture with a media player in the region; no slideshow needed, none written.
    {"scheme2_no_slides",
     0.9f,
     [](PageFixture &f) {
         f.settings.scheme = Scheme::PictureWithMovieRegion;
         f.settings.movieTrack = 2;
         // Clearing the slides still ends in Written: this scheme writes no slideshow, so an empty
         // slide list does not stop it.
         f.state.slideList.clear();
     },
     Result::Written,
     {}},
    {"scheme3_no_movies",
     0.5f,
     [](PageFixture &f) {
         f.settings.scheme = Scheme::PictureWithSlideshowRegion;
         // Likewise, an empty movie list does not stop this scheme.
         f.state.movieList.clear();
     },
     Result::Written,
     {}},
    {"scheme4_flash",
     0.2f,
     [](PageFixture &f) { f.settings.scheme = Scheme::Movie; },
     Result::Written,
     {}},
    // One picture, fractional interval, unmatched transition, grey check box.
    {"scheme5_one_slide",
     0.0f,
     [](PageFixture &f) {
         f.settings.scheme = Scheme::Slideshow;
         f.state.slideList = QStringList{QStringLiteral("C:\\My Pictures\\a.jpg")};
         f.settings.delayTime = QStringLiteral("2.5");
         f.settings.tranMethod = -1;
         f.settings.randomBegin = 2;
     },
     Result::Written,
     {}},
    {"no_scheme_music",
     0.0f,
     [](PageFixture &f) {
         f.settings.scheme = Scheme::None;
         f.settings.movieBackMusic = music;
     },
     Result::Written,
     {}},
    {"scheme4_empty", 0.0f,
     [](PageFixture &f) {
         f.settings.scheme = Scheme::Movie;
         // The empty-list cases still compare the page on disk with a golden file, which therefore
         // records what the fixture leaves there when writing stops.
         f.state.movieList.clear();
     },
     Result::EmptyList, QStringLiteral("动画文件文件总数为零！")},
    {"scheme0_empty", 0.0f,
     [](PageFixture &f) {
         f.settings.scheme = Scheme::MovieWithSlideshowRegion;
         // Only the slides are cleared here, yet this scheme stops with EmptyList, because it
         // needs both lists.
         f.state.slideList.clear();
     },
     Result::EmptyList, QStringLiteral("动画文件或活动壁纸文件总数为零！")},
    {"scheme2_empty", 0.0f,
     [](PageFixture &f) {
         f.settings.scheme = Scheme::PictureWithMovieRegion;
         f.state.movieList.clear();
     },
     Result::EmptyList, QStringLiteral("动画文件总数为零！")},
    {"scheme5_empty", 0.0f,
     [](PageFixture &f) {
         f.settings.scheme = Scheme::Slideshow;
         f.state.slideList.clear();
     },
     Result::EmptyList, QStringLiteral("活动壁纸文件总数为零！")},
    // The region dragged partly off the screen picture: values written as they come.
    {"scheme0_region_off_screen",
     0.0f,
     [](PageFixture &f) {
         f.settings.scheme = Scheme::MovieWithSlideshowRegion;
         // Left -600 and bottom 2200 both lie outside the fixture's screen picture.
         f.settings.region = QRectF(-600, 1500, 3000, 700);
     },
     Result::Written,
     {}},
    {"scheme1_region_off_screen",
     0.0f,
     [](PageFixture &f) {
         f.settings.scheme = Scheme::SlideshowWithMovieRegion;
         f.settings.region = QRectF(-600, 1500, 3000, 700);
     },
     Result::Written,
     {}},
    // Paths that would end a string or an attribute, with Chinese text in the code page.
    {"scheme3_unsafe_paths",
     0.0f,
     [](PageFixture &f) {
         f.settings.scheme = Scheme::PictureWithSlideshowRegion;
         f.settings.screenQuietPic = QStringLiteral("/home/u/\"><script>x()</script>.jpg");
         f.settings.movieBackMusic = QStringLiteral("/home/u/Tom & Jerry/歌\n.mp3");
         // Quote, backslash, CR LF and U+2028, which JavaScript also takes as a line end inside a
         // string literal.
         f.state.slideList = QStringList{QStringLiteral("/home/u/a\".jpg"),
                                         QStringLiteral("/home/u/b\\\r\n\u2028.jpg"),
                                         QStringLiteral("/home/u/<壁纸>&c.jpg")};
     },
     Result::Written,
     {}},
    {"scheme2_unsafe_movie",
     0.0f,
     [](PageFixture &f) {
         f.settings.scheme = Scheme::PictureWithMovieRegion;
         f.state.movieList = QStringList{QStringLiteral("/m/\"onload=\"x()\" a&b<c>.avi")};
     },
     Result::Written,
     {}},
    {"scheme4_unsafe_flash",
     0.0f,
     [](PageFixture &f) {
         f.settings.scheme = Scheme::Movie;
         f.state.movieList = QStringList{QStringLiteral("/m/\"><b>&\n.swf")};
     },
     Result::Written,
     {}},
};

TEST(ActivePageWriterTest, GoldenPages)
{
    for (const GoldenCase &c : cases) {
        SCOPED_TRACE(c.name);
        PageFixture f;
        // The change runs before the writer is built from f.state, so the writer sees the changed
        // lists.
        c.change(f);
        ScriptedPrompter prompter;
        ActivePageWriter writer(f.state, prompter);
        // Fixing the draw makes the picked movie, and so the page bytes, repeatable.
        FixedDraw x(c.x);
        writer.setRandom(x);
        EXPECT_EQ(writer.write(f.settings), c.result);
        EXPECT_EQ(prompter.messages(),
                  c.message.isEmpty() ? QStringList() : QStringList{c.message});
        expectGolden(c.name, "htm", PageFixture::read(f.pagePath()));
        // Only the four schemes with a slideshow write a script, and a case ending in EmptyList
        // must leave none.
        const bool scriptExpected =
            c.result == Result::Written && f.settings.scheme != Scheme::PictureWithMovieRegion &&
            f.settings.scheme != Scheme::Movie && f.settings.scheme != Scheme::None;
        // An ASSERT here ends the whole test, so the remaining cases do not run once a script
        // appears where none should, or is missing where one should be.
        ASSERT_EQ(QFile::exists(f.scriptPath()), scriptExpected);
        if (scriptExpected)
            expectGolden(c.name, "js", PageFixture::read(f.scriptPath()));
    }
}

// Every line ends in CR LF, and no bare LF or CR is left from a path inside a line.
TEST(ActivePageWriterTest, LinesEndInCrLfOnly)
{
    PageFixture f;
    f.settings.scheme = Scheme::PictureWithSlideshowRegion;
    f.settings.movieBackMusic = QStringLiteral("/a\nb.mp3");
    // A CR LF inside a slide path and an LF inside the music path must not survive as line breaks;
    // this scheme writes both the page and the script.
    f.state.slideList << QStringLiteral("/x\r\ny.jpg");
    ScriptedPrompter prompter;
    ActivePageWriter writer(f.state, prompter);
    ASSERT_EQ(writer.write(f.settings), Result::Written);
    for (const QString &path : {f.pagePath(), f.scriptPath()}) {
        const QByteArray bytes = PageFixture::read(path);
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        // Together these two counts forbid any lone LF or CR: for "a\r\nb\n" there are 2 LF but
        // only 1 CR LF, so the check fails.
        EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n")) << path.toStdString();
        EXPECT_EQ(bytes.count('\r'), bytes.count("\r\n")) << path.toStdString();
    }
}

// The movie is drawn as floor(n * x) + 1 of the list.
TEST(ActivePageWriterTest, MoviePickFollowsTheDraw)
{
    // With the fixture's two movies, 0.49 gives floor(0.98)+1 = 1 and 0.5 gives floor(1.0)+1 = 2.
    // 0.99999994f is the largest float below 1, so floor(1.9999999)+1 stays 2, within the list.
    const struct {
        float x;
        const char *movie;
    } draws[] = {{0.0f, "C:/Movies/a.SWF"},
                 {0.49f, "C:/Movies/a.SWF"},
                 {0.5f, "C:/Movies/b.avi"},
                 {0.99999994f, "C:/Movies/b.avi"}};
    for (const auto &d : draws) {
        PageFixture f;
        f.settings.scheme = Scheme::Movie;
        ScriptedPrompter prompter;
        ActivePageWriter writer(f.state, prompter);
        FixedDraw x(d.x);
        writer.setRandom(x);
        ASSERT_EQ(writer.write(f.settings), Result::Written);
        // The page is expected to name the movie with forward slashes.
        EXPECT_TRUE(PageFixture::read(f.pagePath()).contains(d.movie)) << d.x;
    }
}

// The page always finds the program's slideshow package beside it, replacing an older copy; pages
// without a slideshow do without one when the program folder has none.
TEST(ActivePageWriterTest, SlideshowPackageLiesBesideThePage)
{
    const struct {
        Scheme scheme;
        bool packageInProgramFolder;
        Result result;
        bool packageBesidePage;
    } cases[] = {
        {Scheme::Slideshow, true, Result::Written, true},
        {Scheme::PictureWithSlideshowRegion, true, Result::Written, true},
        {Scheme::Movie, true, Result::Written, true},
        {Scheme::None, true, Result::Written, true},
        {Scheme::Movie, false, Result::Written, false},
        {Scheme::Slideshow, false, Result::Failed, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.scheme));
        SCOPED_TRACE(c.packageInProgramFolder);
        PageFixture f;
        {
            // A stale copy beside the page lets the check tell a fresh copy apart from no copy at
            // all.
            QFile stale(f.packagePath());
            ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
            stale.write("stale");
        }
        if (!c.packageInProgramFolder) {
            // The package's source is Files.js in the program folder.
            ASSERT_TRUE(QFile::remove(f.state.appDir + "Files.js"));
        }
        f.settings.scheme = c.scheme;
        ScriptedPrompter prompter;
        ActivePageWriter writer(f.state, prompter);
        EXPECT_EQ(writer.write(f.settings), c.result);
        // When no copy is made, the stale bytes must be left as they were.
        EXPECT_EQ(PageFixture::read(f.packagePath()),
                  c.packageBesidePage ? PageFixture::packageBytes() : QByteArray("stale"));
    }
}

// Nothing can be written, or the slideshow markup is missing: a message, and the page and
// script already on disk stay as they were.
TEST(ActivePageWriterTest, FailuresLeaveTheOldFiles)
{
    const struct {
        const char *what;
        std::function<void(PageFixture &)> spoil;
        QString message;
    } cases[] = {
        {"markup file missing",
         [](PageFixture &f) { QFile::remove(f.state.appDir + "ActiveDesktop.txt"); },
         ActivePageWriter::missingSlideBodyMessage()},
        {"markup file empty",
         [](PageFixture &f) {
             QFile file(f.state.appDir + "ActiveDesktop.txt");
             // Opening with Truncate and closing leaves the file at zero bytes, which must count
             // as missing markup, just as a missing file does.
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
         },
         ActivePageWriter::missingSlideBodyMessage()},
        {"page cannot be replaced",
         [](PageFixture &f) {
             QFile::remove(f.pagePath());
             // A directory with a child, put in place of the page, means the page cannot be
             // written over.
             QDir().mkpath(f.pagePath() + "/blocked");
         },
         QString()},
        {"slideshow package missing",
         [](PageFixture &f) { QFile::remove(f.state.appDir + "Files.js"); },
         ActivePageWriter::missingPackageMessage()},
        {"slideshow package cannot be replaced",
         [](PageFixture &f) {
             QFile::remove(f.packagePath());
             QDir().mkpath(f.packagePath() + "/blocked");
         },
         QString()},
        {"script cannot be replaced",
         [](PageFixture &f) {
             QFile::remove(f.scriptPath());
             QDir().mkpath(f.scriptPath() + "/blocked");
         },
         QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PageFixture f;
        f.settings.scheme = Scheme::Slideshow;
        // The old contents let the check below see that nothing was replaced.
        for (const QString &path : {f.pagePath(), f.scriptPath()}) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("old\r\n");
        }
        c.spoil(f);
        ScriptedPrompter prompter;
        ActivePageWriter writer(f.state, prompter);
        EXPECT_EQ(writer.write(f.settings), Result::Failed);
        // Each failure shows exactly one message; where the expected message is empty, only its
        // presence is checked, not its text.
        ASSERT_EQ(prompter.messages().size(), 1);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(prompter.messages().front(), c.message);
        }
        for (const QString &path : {f.pagePath(), f.scriptPath()}) {
            // In the blocked cases the path is a directory, which has no content to compare.
            if (QFileInfo(path).isFile()) {
                EXPECT_EQ(PageFixture::read(path), QByteArray("old\r\n")) << path.toStdString();
            }
        }
    }
}

} // namespace
