/*
 * Tests WallpaperLists over List1: adding paths to the current mode's list, refusal rows and their
 * timed purge, switching modes, removing and stepping through selections, clicks, and copying the
 * current file. Every change to List1's rows is mirrored into AppState's stored list for that
 * mode. A refused path is stored only as a refusal text, which the purge later removes from both.
 * Prompts go to the scripted prompter, and preview, status and viewer requests arrive as signals
 * the fixture records.
 */
#include "listsfixture.h"

#include "lists/addrule.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

namespace
{

// These equal the texts AddRule::refusal gives for the picture lists and for the Movie list.
const QString Refused = QStringLiteral("只能加入图片文件");
const QString MovieRefused = QStringLiteral("只能加入动画文件");

class WallpaperListsTest : public ListsFixture
{
};

} // namespace

TEST_F(WallpaperListsTest, AddAppendsToListAndStoredListOfTheMode)
{
    state.listMode = ListKind::Static;
    state.slideList = {QStringLiteral("/keep.jpg")};
    lists.addToList(QStringLiteral("/a.tiff"));
    lists.addToList(QStringList{QStringLiteral("/b.png"), QStringLiteral("/a.tiff")});

    const QStringList expected{"/a.tiff", "/b.png", "/a.tiff"};
    EXPECT_EQ(rows(), expected) << "no duplicate check";
    EXPECT_EQ(state.staticList, expected);
    EXPECT_EQ(state.slideList, QStringList{"/keep.jpg"});
    // With every path accepted, no refusal timer is started, and the slideshow list is left alone
    // while Static is the mode.
    EXPECT_FALSE(lists.refusalTimerActive());
}

TEST_F(WallpaperListsTest, RefusedFileShowsItsMessageUntilTheTimerPurgesIt)
{
    state.listMode = ListKind::Movie;
    lists.addToList(QStringList{"/m/a.avi", "/m/b.jpg"});
    // The refused path keeps its position, shown as a refusal row.
    ASSERT_EQ(rows(), (QStringList{"/m/a.avi", MovieRefused}));
    EXPECT_EQ(state.movieList, rows()) << "the refusal row is stored until the purge";
    EXPECT_FALSE(state.movieList.contains("/m/b.jpg")) << "a refused path is never stored";
    EXPECT_TRUE(lists.refusalTimerActive());

    // A row is selected before the purge so the check afterwards can show that the selection was
    // cleared.
    select({0}, 0);
    waitForRemoval();
    EXPECT_EQ(rows(), QStringList{"/m/a.avi"});
    EXPECT_EQ(state.movieList, QStringList{"/m/a.avi"});
    EXPECT_TRUE(selectedRows().isEmpty());
    EXPECT_FALSE(lists.refusalTimerActive());
}

// A CR or LF in a path refuses it even when its extension would pass, and a single message is
// shown for the whole add, however many paths were refused.
TEST_F(WallpaperListsTest, PathsWithALineBreakAreRefusedWhenAddedAndSaySo)
{
    const struct {
        ListKind list;
        QStringList paths;
        QStringList rows;
    } cases[] = {
        {ListKind::Static,
         {"/a.jpg", "/two\nlines.jpg", "/p/cr\r.png"},
         {"/a.jpg", Refused, Refused}},
        {ListKind::Slideshow, {"/new\nfolder/b.gif"}, {Refused}},
        {ListKind::Movie, {"/m/a\r\nb.avi", "/m/c.swf"}, {MovieRefused, "/m/c.swf"}},
    };
    // Each case resets List1, the stored list and the prompt log, so one case cannot affect the
    // next.
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.list));
        state.listMode = c.list;
        list1.setStringList({});
        state.list(c.list).clear();
        prompter.shown.clear();
        lists.addToList(c.paths);
        EXPECT_EQ(rows(), c.rows);
        EXPECT_EQ(state.list(c.list), c.rows) << "a refused path is never stored";
        EXPECT_EQ(prompter.messages(), QStringList{WallpaperLists::lineBreakRefusedMessage()})
            << "one message for the whole add";
        EXPECT_TRUE(WallpaperLists::lineBreakRefusedMessage().contains(u"换行符"));
        EXPECT_TRUE(lists.refusalTimerActive());
        waitForRemoval();
        EXPECT_FALSE(lists.hasPendingRefusals()) << "the refusal rows go the usual way";
    }
    prompter.shown.clear();
    state.listMode = ListKind::Static;
    lists.addToList(QStringLiteral("/fine.jpg"));
    EXPECT_TRUE(prompter.messages().isEmpty()) << "no message without a line break";
}

TEST_F(WallpaperListsTest, PurgeRemovesEveryRefusalRowAndClearsTheSelection)
{
    state.listMode = ListKind::Slideshow;
    // In slideshow mode /x.avi and /y.PNG are refused, which puts refusal rows at 1 and 3. The
    // purge drops them and clears the whole selection, including the kept rows 0 and 2.
    lists.addToList(QStringList{"/a.jpg", "/x.avi", "/b.gif", "/y.PNG", "/c.bmp"});
    select({0, 2, 3}, 3);
    lists.purgeRejected();
    EXPECT_EQ(rows(), (QStringList{"/a.jpg", "/b.gif", "/c.bmp"}));
    EXPECT_EQ(state.slideList, rows());
    EXPECT_TRUE(selectedRows().isEmpty());
    // Purging directly also stops the pending timer.
    EXPECT_FALSE(lists.refusalTimerActive());
}

TEST_F(WallpaperListsTest, SwitchingListsPurgesPendingRefusalsFirst)
{
    state.listMode = ListKind::Slideshow;
    state.movieList = {QStringLiteral("/m/a.swf")};
    lists.addToList(QStringList{"/a.jpg", "/m/b.avi"});
    ASSERT_TRUE(lists.hasPendingRefusals());

    // The switch first purges the pending refusal and stops its timer, then fills List1 from the
    // stored Movie list.
    lists.showListOfMode(ListKind::Movie);
    EXPECT_EQ(state.slideList, QStringList{"/a.jpg"}) << "no refusal row kept for set.ini";
    EXPECT_EQ(state.listMode, ListKind::Movie);
    EXPECT_EQ(rows(), QStringList{"/m/a.swf"});
    EXPECT_FALSE(lists.refusalTimerActive());
}

TEST_F(WallpaperListsTest, SwitchingFromAnEmptyListBoxKeepsTheStoredList)
{
    // At start-up List1 is still empty while the settings name another mode.
    state.listMode = ListKind::Static;
    state.staticList = {QStringLiteral("/s/1.jpg"), QStringLiteral("/s/2.jpg")};
    state.slideList = {QStringLiteral("/s/3.jpg")};
    // The empty List1 does not overwrite the stored static list, even though Static is the mode
    // being left.
    lists.showListOfMode(ListKind::Slideshow);
    EXPECT_EQ(state.staticList, (QStringList{"/s/1.jpg", "/s/2.jpg"}));
    EXPECT_EQ(rows(), QStringList{"/s/3.jpg"});

    // A value outside the three kinds is ignored.
    lists.showListOfMode(ListKind(7));
    EXPECT_EQ(state.listMode, ListKind::Slideshow) << "no such list";
}

TEST_F(WallpaperListsTest, RefusalRowsFromAnOlderSettingsFileArePurgedWhenShown)
{
    state.staticList = {QStringLiteral("/s/1.jpg"), Refused};
    // Showing a list that already holds a refusal text starts the purge timer.
    lists.showListOfMode(ListKind::Static);
    EXPECT_TRUE(lists.refusalTimerActive());
    waitForRemoval();
    EXPECT_EQ(state.staticList, QStringList{"/s/1.jpg"});
}

TEST_F(WallpaperListsTest, AddingStopsAtTheLargestCount)
{
    state.listMode = ListKind::Slideshow;
    QStringList many;
    for (int i = 0; i < WallpaperLists::MaxRows - 1; ++i)
        many << QStringLiteral("/p/%1.jpg").arg(i);
    // Starting one row short of MaxRows, only /last.jpg fits. The two paths after it are dropped
    // and one list-full message is shown.
    lists.replaceWith(many);
    lists.addToList(QStringList{"/last.jpg", "/over.jpg", "/over2.jpg"});

    EXPECT_EQ(list1.rowCount(), WallpaperLists::MaxRows);
    EXPECT_EQ(rows().last(), "/last.jpg");
    EXPECT_EQ(state.slideList.size(), WallpaperLists::MaxRows);
    EXPECT_EQ(prompter.messages(), QStringList{WallpaperLists::listFullMessage()});
}

namespace
{

struct RemovalCase {
    const char *name;
    int rowCount;
    QList<int> selected;
    QList<int> kept;
};

class RemoveSelectedTest : public ListsFixture, public ::testing::WithParamInterface<RemovalCase>
{
};

// Returns the rows of one parity below n; for example, everyOther(5, 1) gives 1 and 3.
QList<int> everyOther(int n, int parity)
{
    QList<int> out;
    for (int i = parity; i < n; i += 2)
        out << i;
    return out;
}

} // namespace

TEST_P(RemoveSelectedTest, KeepsTheOtherRowsInOrderAndStoresThem)
{
    const RemovalCase c = GetParam();
    state.listMode = ListKind::Static;
    QStringList initial;
    for (int i = 0; i < c.rowCount; ++i)
        initial << QStringLiteral("/p/%1.jpg").arg(i);
    lists.replaceWith(initial);
    // Focus goes on the last selected row, or nowhere when nothing is selected.
    select(c.selected, c.selected.isEmpty() ? -1 : c.selected.last());

    lists.removeSelected();
    QStringList expected;
    for (int i : c.kept)
        expected << initial.at(i);
    EXPECT_EQ(rows(), expected);
    EXPECT_EQ(state.staticList, expected);
}

// manyRuns selects the 150 even rows of 300, which makes 150 separate runs, and removing them must
// leave the odd rows in their order.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveSelectedTest,
    ::testing::Values(RemovalCase{"nothing", 3, {}, {0, 1, 2}}, RemovalCase{"one", 3, {1}, {0, 2}},
                      RemovalCase{"run", 5, {1, 2, 3}, {0, 4}},
                      RemovalCase{"scattered", 6, {0, 2, 5}, {1, 3, 4}},
                      RemovalCase{"all", 4, {0, 1, 2, 3}, {}},
                      RemovalCase{"manyRuns", 300, everyOther(300, 0), everyOther(300, 1)}),
    [](const auto &info) { return std::string(info.param.name); });

namespace
{

// One step from a given selection and focus, with the rows selected afterwards, any end message,
// the row previewed and any status text.
struct StepCase {
    const char *name;
    int rowCount;
    QList<int> selected;
    int focus;
    bool next;
    QList<int> selectedAfter;
    const char *message; // empty when none
    int previewedRow;    // -1 when none
    const char *status;  // empty when none
};

class StepTest : public ListsFixture, public ::testing::WithParamInterface<StepCase>
{
};

} // namespace

TEST_P(StepTest, MovesTheSelectionOrReportsTheEnd)
{
    const StepCase c = GetParam();
    QStringList initial;
    for (int i = 0; i < c.rowCount; ++i)
        initial << QStringLiteral("/p/%1.jpg").arg(i);
    lists.replaceWith(initial);
    select(c.selected, c.focus);

    c.next ? lists.selectNext() : lists.selectPrevious();

    EXPECT_EQ(selectedRows(), c.selectedAfter);
    const QString message = QString::fromUtf8(c.message);
    EXPECT_EQ(prompter.messages(), message.isEmpty() ? QStringList() : QStringList{message});
    if (c.previewedRow >= 0) {
        EXPECT_EQ(previews, QStringList{initial.at(c.previewedRow)});
        // A preview also sets the viewer index to the previewed row.
        EXPECT_EQ(state.viewerIndex, c.previewedRow);
    } else {
        EXPECT_TRUE(previews.isEmpty());
    }
    const QString status = QString::fromUtf8(c.status);
    EXPECT_EQ(statuses, status.isEmpty() ? QStringList() : QStringList{status});
}

// A step moves from the focused row, not from the selection: with row 1 selected but no focus,
// next reports the end and keeps row 1. Reaching either end clears the selection and previews
// nothing. When other rows stay selected, only the focused row's selection moves, so rows 0 and 2
// end up selected and a count status replaces the preview.
INSTANTIATE_TEST_SUITE_P(
    Cases, StepTest,
    ::testing::Values(
        StepCase{"nextFromFirst", 3, {0}, 0, true, {1}, "", 1, ""},
        StepCase{"nextOnLast", 3, {2}, 2, true, {}, "到达列表尾！", -1, ""},
        StepCase{"nextOnEmpty", 0, {}, -1, true, {}, "到达列表尾！", -1, ""},
        StepCase{"nextWithoutFocus", 3, {1}, -1, true, {1}, "到达列表尾！", -1, ""},
        StepCase{"previousFromLast", 3, {2}, 2, false, {1}, "", 1, ""},
        StepCase{"previousOnFirst", 3, {0}, 0, false, {}, "到达列表头！", -1, ""},
        StepCase{"previousOnEmpty", 0, {}, -1, false, {}, "到达列表头！", -1, ""},
        StepCase{"nextKeepsOtherRows", 4, {0, 1}, 1, true, {0, 2}, "", -1, "选中了2个项目"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(WallpaperListsTest, ClickPreviewsOneRowOrCountsSeveral)
{
    lists.replaceWith({"/a.jpg", "/b.jpg", "/c.jpg", "/d.jpg"});
    select({2}, 2);
    // A single selected row is previewed and becomes the viewer's index.
    lists.rowClicked();
    EXPECT_EQ(previews, QStringList{"/c.jpg"});
    EXPECT_EQ(state.viewerIndex, 2);

    select({0, 1, 3}, 3);
    // With several rows selected, a count status appears and no new preview is requested.
    lists.rowClicked();
    EXPECT_EQ(statuses, QStringList{"选中了3个项目"});
    EXPECT_EQ(previews.size(), 1);

    lists.selectAll();
    EXPECT_EQ(selectedRows(), (QList<int>{0, 1, 2, 3}));
}

TEST_F(WallpaperListsTest, DoubleClickOpensTheFocusedRowInTheViewer)
{
    QStringList opened;
    QObject::connect(&lists, &WallpaperLists::viewerRequested,
                     [&](const QString &p) { opened << p; });
    lists.replaceWith({"/a.jpg", "/b.jpg"});
    state.viewerFromFileList = true;
    select({1}, 1);
    lists.rowDoubleClicked();
    EXPECT_EQ(opened, QStringList{"/b.jpg"});
    EXPECT_FALSE(state.viewerFromFileList) << "the viewer steps through List1 now";
}

namespace
{

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Parent folders are created first, so nested sources such as 图片/长城.JPG can be written.
void put(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// One copy request; the typed name gets the source's extension appended to give the target.
struct CopyCase {
    const char *name;
    const char *source; // below the temporary folder
    const char *typed;  // the name typed in the dialog
    const char *target; // the copy expected, empty when the copy fails
};

class SaveCurrentFileAsTest : public ListsFixture, public ::testing::WithParamInterface<CopyCase>
{
protected:
    QTemporaryDir dir;
    QString at(const char *relative) const { return dir.filePath(QString::fromUtf8(relative)); }
};

} // namespace

TEST_P(SaveCurrentFileAsTest, CopiesUnderTheTypedNameWithTheSourceExtension)
{
    const CopyCase c = GetParam();
    const QHash<QString, QByteArray> files{{"a.jpg", "picture a"},
                                           {"my.pics/photo", "photo without extension"},
                                           {"图片/长城.JPG", "great wall"},
                                           {"old.jpg", "to be overwritten"}};
    for (auto f = files.cbegin(); f != files.cend(); ++f)
        put(dir.filePath(f.key()), f.value());
    // With this flag set, saveCurrentFileAs copies the path it is given instead of List1's focused
    // row.
    state.viewerFromFileList = true; // the file list's item may be of any kind
    prompter.inputs.push_back(at(c.typed));

    lists.saveCurrentFileAs(at(c.source));

    // An empty target marks a case where the copy must fail and show copyFailedMessage.
    if (*c.target) {
        EXPECT_TRUE(prompter.messages().isEmpty());
        EXPECT_EQ(contentOf(at(c.target)), files.value(QString::fromUtf8(c.source)));
    } else {
        EXPECT_EQ(prompter.messages(), QStringList{WallpaperLists::copyFailedMessage()});
    }
    EXPECT_FALSE(QFile::exists(at("b.pics/photo"))) << "a dot in a folder is no extension";
}

// The source extension is appended even when the typed name already ends with it, and its case is
// kept, as in 新.JPG. Existing files are overwritten and copying a file onto itself succeeds. A
// source with no extension is copied under the bare typed name. A missing source or a missing
// target folder fails.
INSTANTIATE_TEST_SUITE_P(Cases, SaveCurrentFileAsTest,
                         ::testing::Values(CopyCase{"addsExtension", "a.jpg", "b", "b.jpg"},
                                           CopyCase{"extensionTwice", "a.jpg", "b.jpg",
                                                    "b.jpg.jpg"},
                                           CopyCase{"overwrites", "a.jpg", "old", "old.jpg"},
                                           CopyCase{"ontoItself", "a.jpg", "a", "a.jpg"},
                                           CopyCase{"chinese", "图片/长城.JPG", "新", "新.JPG"},
                                           CopyCase{"noExtension", "my.pics/photo", "b", "b"},
                                           CopyCase{"missingSource", "gone.jpg", "b", ""},
                                           CopyCase{"missingFolder", "a.jpg", "nowhere/b", ""}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(WallpaperListsTest, SaveCurrentFileAsTakesList1sFocusedRowUnlessTheViewerCameFromFiles)
{
    QTemporaryDir dir;
    put(dir.filePath("list.gif"), "from List1");
    put(dir.filePath("file.bmp"), "from the file list");
    lists.replaceWith({dir.filePath("list.gif")});
    select({0}, 0);

    // With the flag cleared, List1's focused row is copied and the given path is ignored.
    state.viewerFromFileList = false;
    prompter.inputs.push_back(std::nullopt);
    lists.saveCurrentFileAs(dir.filePath("file.bmp"));
    EXPECT_TRUE(prompter.messages().isEmpty()) << "cancelling is silent";

    prompter.inputs.push_back(dir.filePath("copy"));
    lists.saveCurrentFileAs(dir.filePath("file.bmp"));
    // The copy takes .gif from the List1 row, not .bmp from the argument.
    EXPECT_EQ(contentOf(dir.filePath("copy.gif")), "from List1");

    state.viewerFromFileList = true;
    prompter.inputs.push_back(dir.filePath("other"));
    // With the flag set but an empty path there is nothing to copy, so the failure message
    // appears.
    lists.saveCurrentFileAs(QString());
    EXPECT_EQ(prompter.messages(), QStringList{WallpaperLists::copyFailedMessage()})
        << "no file list selection";
    // Only the two sources and copy.gif exist, so the failed request wrote no file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);
}
