// The main window's preview as a user meets it: the real program's parts on a desktop with
// openbox, the real pointer clicking through a folder of real files: pictures, movies GStreamer
// plays, pages, a folder and files that are none of these.
#include "app/assembly.h"
#include "app/lifecycle.h"
#include "app/mainwindow.h"
#include "browse/browsepanel.h"
#include "browse/filedescription.h"
#include "browse/fileview.h"
#include "browse/mediaplayerview.h"
#include "browse/previewpane.h"
#include "browse/webbrowserview.h"
#include "core/appstate.h"
#include "imaging/imagebox.h"
#include "imaging/pictureloader.h"
#include "media/mediapipeline.h"
#include "tests/desktophost/mediatestfiles.h"
#include "tests/support/largepicture.h"
#include "tests/support/pointer.h"
#include "tests/support/privatehome.h"
#include "tests/support/scriptedprompter.h"
#include "tests/support/waitfor.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace
{

// Movies take a moment to encode: they are made once for all the tests.
QTemporaryDir &movieFolder()
{
    static QTemporaryDir dir;
    return dir;
}

const char *const Movies[] = {"movie.avi", "movie.mp4", "movie.webm"};

class BrowsePreview : public ::testing::Test
{
public:
    PrivateHome home;
    QString appDir = home.path() + QStringLiteral("/app/");
    QString files = home.path() + QStringLiteral("/files");
    AppState state;
    ScriptedPrompter prompter;
    std::unique_ptr<Assembly> program;

    static void SetUpTestSuite()
    {
        for (const char *name : Movies)
            MediaTestFiles::make(movieFolder().path(), QLatin1String(name));
    }

    void SetUp() override
    {
        QDir().mkpath(appDir);
        QDir().mkpath(files + QStringLiteral("/sub"));
        for (const char *name : Movies)
            ASSERT_TRUE(
                QFile::copy(QDir(movieFolder().path()).filePath(QLatin1String(name)), at(name)))
                << name << " could not be made";
        QImage photo(120, 90, QImage::Format_RGB32);
        photo.fill(Qt::darkGreen);
        ASSERT_TRUE(photo.save(at("picture.png")));
        PrivateHome::write(at("notes.txt"), "a few words");
        PrivateHome::write(at("notes.log"), "words in a file no part shows");
        PrivateHome::write(at("empty.jpg"), QByteArray());
        // A JPEG that breaks off after its first marker.
        PrivateHome::write(at("damaged.jpg"), QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF", 11));
        // A TGA that only says what it would hold.
        PrivateHome::write(at("picture.tga"), QByteArray(18, '\0'));
        PrivateHome::write(at("page.html"), "<html><body>a page</body></html>");
        PrivateHome::write(at("sub/inside.txt"), "below");

        state.appDir = appDir;
        state.windowsDir = home.path() + QStringLiteral("/windows");
        program = std::make_unique<Assembly>(state, prompter);
        program->lifecycle().start();
        MainWindow &w = program->window();
        w.show();
        w.raise();
        w.activateWindow();
        ASSERT_TRUE(waitFor([&w] { return w.isActiveWindow(); }, 10000));
        browse()->fileView()->setViewStyle(FileView::Report);
        ASSERT_TRUE(browse()->fileView()->setCurrentFolder(files));
        prompter.shown.clear();
        // The user looks at the window for a moment before the first click: long enough for the
        // web view the program makes when idle after start.
        ASSERT_TRUE(waitFor([this] { return preview()->browser()->engine() != nullptr; }, 10000));
    }

    void TearDown() override { program.reset(); }

    QString at(const char *name) const { return files + QLatin1Char('/') + QLatin1String(name); }
    BrowsePanel *browse() { return program->window().browsePanel(); }
    PreviewPane *preview() { return browse()->preview(); }
    QString status() { return program->window().status()->text(); }

    QAbstractItemView *items()
    {
        for (QAbstractItemView *v : browse()->fileView()->findChildren<QAbstractItemView *>())
            if (v->isVisible())
                return v;
        return nullptr;
    }

    // Where the user points to reach a file of the list.
    QPoint itemOnScreen(const QString &name)
    {
        QAbstractItemView *view = items();
        if (!view)
            return {};
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            const QModelIndex index = view->model()->index(row, 0);
            if (index.data().toString() != name)
                continue;
            view->scrollTo(index);
            QCoreApplication::sendPostedEvents();
            const QPoint centre = view->visualRect(index).center();
            if (view->indexAt(centre) != index || !view->viewport()->rect().contains(centre))
                return {};
            return view->viewport()->mapToGlobal(centre);
        }
        return {};
    }

    // Clicks a file of the list and waits until the status line has taken it and the preview
    // shows its outcome (a movie's player answers after the description is written).
    void click(const char *name)
    {
        const QPoint p = itemOnScreen(QLatin1String(name));
        ASSERT_FALSE(p.isNull()) << name << " is not in the list";
        ASSERT_TRUE(Pointer::moveTo(p));
        ASSERT_TRUE(Pointer::click());
        const QString path = at(name);
        ASSERT_TRUE(
            waitFor([&] { return status().contains(path) && !preview()->isReading(); }, 10000))
            << "clicking " << name << " left the status at " << status().toStdString();
    }

    // The movie is on show and its pictures run.
    bool plays(const char *name)
    {
        MediaPlayerView *player = preview()->player();
        return waitFor(
            [&] {
                return player->isVisible() && player->fileName() == at(name) &&
                       player->isPlaying() && player->player()->position() > 0;
            },
            10000);
    }
};

} // namespace

TEST_F(BrowsePreview, EveryMoviePlaysWhateverWasClickedBefore)
{
    const char *const others[] = {"notes.txt", "empty.jpg", "picture.tga", "picture.png"};
    for (const char *movie : Movies) {
        click(movie);
        EXPECT_TRUE(plays(movie)) << movie << " first";
        for (const char *other : others) {
            click(other);
            click(movie);
            EXPECT_TRUE(plays(movie)) << movie << " after " << other;
            EXPECT_FALSE(preview()->browser()->isVisible()) << movie << " after " << other;
            EXPECT_TRUE(status().contains(QStringLiteral("文件类型：") +
                                          FileDescription::extension(at(movie)) + QLatin1Char(',')))
                << status().toStdString();
        }
    }
}

TEST_F(BrowsePreview, APreviewThatFailsLeavesTheAreaEmpty)
{
    // What the user clicked before: a picture in the image box, a page in the browser, a movie.
    const char *const before[] = {"picture.png", "page.html", "movie.avi"};
    const char *const failing[] = {"empty.jpg", "damaged.jpg", "notes.log", "picture.tga"};
    for (const char *name : failing)
        ASSERT_EQ(PictureLoader::load(at(name)).status, PictureLoader::Status::NotAPicture) << name;
    for (const char *previous : before) {
        for (const char *name : failing) {
            click(previous);
            click(name);
            const std::string which = std::string(name) + " after " + previous;
            EXPECT_TRUE(preview()->imageBox()->isVisible()) << which;
            EXPECT_FALSE(preview()->imageBox()->hasPicture()) << which;
            EXPECT_FALSE(preview()->browser()->isVisible()) << which;
            EXPECT_FALSE(preview()->player()->isVisible()) << which;
            EXPECT_FALSE(preview()->player()->isPlaying()) << which;
            EXPECT_TRUE(status().startsWith(QStringLiteral("文件：") + at(name) +
                                            QStringLiteral("    大小：0KB     文件类型：")))
                << which << ": " << status().toStdString();
        }
    }
}

TEST_F(BrowsePreview, AFolderIsDescribedAsAFolder)
{
    const char *const before[] = {"picture.png", "page.html", "movie.avi"};
    const QString folder = at("sub");
    // A path's type is the text after its last dot, wherever it lies: the temporary folder's
    // name may hold one, and the folder's own path is its type only when none does.
    const QString type = FileDescription::extension(folder);
    for (const char *previous : before) {
        click(previous);
        click("sub");
        EXPECT_EQ(status().section(QStringLiteral("    创建日期:"), 0, 0),
                  QStringLiteral("文件：") + folder +
                      QStringLiteral("    大小：0KB     文件类型：") + type + QLatin1Char(','))
            << "after " << previous << ": " << status().toStdString();
        EXPECT_FALSE(preview()->browser()->isVisible()) << "no 文件不存在 after " << previous;
        EXPECT_TRUE(preview()->imageBox()->isVisible()) << previous;
        EXPECT_FALSE(preview()->imageBox()->hasPicture()) << previous;
        EXPECT_FALSE(preview()->player()->isVisible()) << previous;
    }
}

TEST_F(BrowsePreview, TheFirstDoubleClickOnAFolderEntersIt)
{
    const QPoint p = itemOnScreen(QStringLiteral("sub"));
    ASSERT_FALSE(p.isNull());
    ASSERT_TRUE(Pointer::moveTo(p));
    ASSERT_TRUE(Pointer::doubleClick());
    EXPECT_TRUE(waitFor([&] { return browse()->fileView()->currentFolder() == at("sub"); }, 10000))
        << "still in " << browse()->fileView()->currentFolder().toStdString();
    EXPECT_FALSE(preview()->browser()->isVisible());
}

TEST_F(BrowsePreview, EnteringAFolderCountsOnlyTheFolderDoubleClicked)
{
    // Whatever was chosen before, the double click's first click leaves the folder alone chosen.
    for (const char *before : {"", "picture.png"}) {
        ASSERT_TRUE(browse()->fileView()->setCurrentFolder(files));
        if (*before)
            click(before);
        const QPoint p = itemOnScreen(QStringLiteral("sub"));
        ASSERT_FALSE(p.isNull());
        ASSERT_TRUE(Pointer::moveTo(p));
        ASSERT_TRUE(Pointer::doubleClick());
        ASSERT_TRUE(
            waitFor([&] { return browse()->fileView()->currentFolder() == at("sub"); }, 10000))
            << "after " << before;
        EXPECT_TRUE(waitFor([&] { return status() == QStringLiteral("选中：1个项目"); }))
            << "after " << before << ": " << status().toStdString();
        EXPECT_EQ(browse()->fileView()->selectedCount(), 0) << "after " << before;
    }
}

// A second file chosen with Ctrl while the first is still being read: the count is the last word
// in the status line, whenever the first file's reading ends.
TEST_F(BrowsePreview, AFileAddedToTheChoiceWhileTheFirstIsReadIsCounted)
{
    ASSERT_FALSE(largePicture().isEmpty()) << "gm could not make the picture";
    ASSERT_TRUE(QFile::copy(largePicture(), at("large.jpg")));
    ASSERT_TRUE(browse()->fileView()->setCurrentFolder(files));
    ASSERT_TRUE(waitFor([&] { return !itemOnScreen(QStringLiteral("large.jpg")).isNull(); }));
    const QPoint large = itemOnScreen(QStringLiteral("large.jpg"));
    const QPoint second = itemOnScreen(QStringLiteral("picture.png"));
    ASSERT_FALSE(second.isNull());
    ASSERT_TRUE(Pointer::moveTo(large));
    ASSERT_TRUE(Pointer::click());
    ASSERT_TRUE(Pointer::run({QStringLiteral("keydown"), QStringLiteral("ctrl")}));
    ASSERT_TRUE(Pointer::moveTo(second));
    ASSERT_TRUE(Pointer::click());
    ASSERT_TRUE(Pointer::run({QStringLiteral("keyup"), QStringLiteral("ctrl")}));
    ASSERT_TRUE(waitFor([&] { return !preview()->isReading(); }, 30000));
    EXPECT_TRUE(waitFor([&] { return status().startsWith(QStringLiteral("选中：2个项目")); }))
        << status().toStdString();
    EXPECT_EQ(browse()->fileView()->selectedCount(), 2);
}

TEST_F(BrowsePreview, TheWebViewIsReadyOnceTheProgramIsIdleAfterStart)
{
    EXPECT_TRUE(waitFor([&] { return preview()->browser()->engine() != nullptr; }, 5000));
    // A page then shows at its first click.
    click("page.html");
    EXPECT_TRUE(preview()->browser()->isVisible());
    EXPECT_EQ(preview()->browser()->address(), at("page.html"));
}
